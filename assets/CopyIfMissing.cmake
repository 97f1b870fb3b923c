# cmake -DFROM=<file> -DTO=<file> -P CopyIfMissing.cmake
# Copies FROM to TO only when TO does not exist yet, so that a file a user has
# replaced in the program folder survives every build.
if(NOT DEFINED FROM OR NOT DEFINED TO)
  message(FATAL_ERROR "CopyIfMissing.cmake needs -DFROM=<file> and -DTO=<file>")
endif()
if(NOT EXISTS "${TO}")
  get_filename_component(FOLDER "${TO}" DIRECTORY)
  file(MAKE_DIRECTORY "${FOLDER}")
  file(COPY_FILE "${FROM}" "${TO}.part")
  file(RENAME "${TO}.part" "${TO}")
endif()
