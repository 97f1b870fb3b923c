#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
#   ./test.sh [cmake options...]   (KLO_BUILD_DIR picks the build folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${KLO_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh" "$@"
# Widget tests use Qt's offscreen platform; the embedded browser's tests and
# the window title test need an X display, which xvfb-run provides for the
# whole run.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build_dir" --output-on-failure --timeout 300
