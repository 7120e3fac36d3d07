#!/usr/bin/env bash
# The release builds:
#   release.sh --windows   the Windows programs, fishery-windows.zip and the installer
#                          (scripts/windows.sh, into build-windows/out)
set -euo pipefail
case "${1:-}" in
  --windows) shift; exec "$(dirname "$0")/windows.sh" "$@" ;;
  *) echo "usage: release.sh --windows" >&2; exit 2 ;;
esac
