# cmake -DBUILD_DIR=<build> -DAPP_ID=<id> -DPREFIX=<folder> -P CheckInstall.cmake
# Installs the build into PREFIX and checks that every piece is where the
# desktop and the program look for it, and that the build folder's own
# library is not among them.
cmake_minimum_required(VERSION 3.25)
foreach(VAR BUILD_DIR APP_ID PREFIX)
  if(NOT DEFINED ${VAR})
    message(FATAL_ERROR "CheckInstall.cmake needs -D${VAR}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE RESULT OUTPUT_QUIET)
if(NOT RESULT EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${RESULT}")
endif()

set(PROGRAM ${PREFIX}/lib/xiaoshizi)
set(PROBLEMS)
foreach(FILE
    ${PROGRAM}/xiaoshizi
    ${PROGRAM}/Readme.doc ${PROGRAM}/StartPage.html ${PROGRAM}/OfflineSearch.html
    ${PROGRAM}/Background/Bkgnd_Main.bmp ${PROGRAM}/Background/Bkgnd_Player_LeftTop.bmp
    ${PROGRAM}/Images/Play_Btn_play1.bmp ${PROGRAM}/Images/Resource_State_Studing.Ico
    ${PROGRAM}/Template/KinloDB.db
    "${PROGRAM}/Template/Resource Images/{00000000-0000-0000-0000-000000000000}.bmp"
    "${PROGRAM}/Template/Voice Files/Testing Question - Man.wav"
    "${PROGRAM}/Template/Voice Files/Answer Is Right.wav"
    "${PROGRAM}/Template/Voice Files/Answer Is Wrong.wav"
    ${PREFIX}/share/applications/${APP_ID}.desktop
    ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml
    ${PREFIX}/share/icons/hicolor/scalable/apps/xiaoshizi.svg)
  if(NOT EXISTS "${FILE}")
    list(APPEND PROBLEMS "missing: ${FILE}")
  endif()
endforeach()
foreach(SIZE 16 24 32 48 64 128 256)
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/${SIZE}x${SIZE}/apps/xiaoshizi.png)
    list(APPEND PROBLEMS "missing: the ${SIZE} px icon")
  endif()
endforeach()

# The starter words: 20 pictures and the default picture, their voices and the quiz sounds.
file(GLOB PICTURES "${PROGRAM}/Template/Resource Images/*")
file(GLOB VOICES "${PROGRAM}/Template/Voice Files/*")
list(LENGTH PICTURES PICTURE_COUNT)
list(LENGTH VOICES VOICE_COUNT)
if(NOT PICTURE_COUNT EQUAL 21 OR NOT VOICE_COUNT EQUAL 23)
  list(APPEND PROBLEMS "the template holds ${PICTURE_COUNT} pictures and ${VOICE_COUNT} voices, not 21 and 23")
endif()

# The command is a relative link to the executable.
if(NOT IS_SYMLINK ${PREFIX}/bin/xiaoshizi)
  list(APPEND PROBLEMS "bin/xiaoshizi is not a link")
else()
  file(READ_SYMLINK ${PREFIX}/bin/xiaoshizi TARGET)
  file(REAL_PATH ${PREFIX}/bin/xiaoshizi RESOLVED)
  file(REAL_PATH ${PROGRAM}/xiaoshizi EXPECTED)
  if(IS_ABSOLUTE "${TARGET}" OR NOT RESOLVED STREQUAL EXPECTED)
    list(APPEND PROBLEMS "bin/xiaoshizi points at ${TARGET}")
  endif()
endif()

# Never the build folder's library, nor anything a run leaves.
foreach(NOT_SHIPPED Datas Recorded.wav)
  if(EXISTS ${PROGRAM}/${NOT_SHIPPED})
    list(APPEND PROBLEMS "${NOT_SHIPPED} was installed")
  endif()
endforeach()

# The menu entry starts the command and shows the icon installed here.
file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop ENTRY)
foreach(LINE "Exec=xiaoshizi" "Icon=xiaoshizi" "Categories=Education;")
  if(NOT LINE IN_LIST ENTRY)
    list(APPEND PROBLEMS "the menu entry lacks ${LINE}")
  endif()
endforeach()

if(PROBLEMS)
  list(JOIN PROBLEMS "\n  " TEXT)
  message(FATAL_ERROR "The install is not complete:\n  ${TEXT}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "The install lays out the program, its menu entry, icon and metainfo.")
