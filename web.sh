#!/usr/bin/env bash
# Builds the game as one self-contained web page, build-web/fishery.html, and the page as a
# SCORM 1.2 package for a learning platform, build-web/fishery-scorm.zip (installing what it
# needs). The native build in build/ provides the glyph tables and the data files.
# FISHERY_WERROR=ON in the environment makes a warning fail the build, as the tests want.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --web
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec ./scripts/web-build.sh build build-web
