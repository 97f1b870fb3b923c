#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program folder and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh"
if [ "$(id -u)" -eq 0 ]; then
  # The embedded browser's sandbox cannot start as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "${KLO_BUILD_DIR:-$root/build}/bin/xiaoshizi"
