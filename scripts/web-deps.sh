#!/usr/bin/env bash
# Installs what the browser build and its test need.
set -euo pipefail
exec "$(dirname "$0")/deps.sh" --web
