#!/usr/bin/env bash
# The page in a browser: builds build-web/fishery.html, then plays runner scripts in headless
# Chromium as DOM events and compares the canvas with the runner's shots of the same scripts.
# Skipped (exit 0, with a message) only where Chromium cannot start.
set -euo pipefail
cd "$(dirname "$0")/.."
FISHERY_WERROR=ON ./web.sh
# The runner makes the shots the canvas is compared with.
cmake --build build -j"${JOBS:-$(nproc)}" --target fishery-script
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
set +e
node tests/web/browser_e2e.mjs build-web/fishery.html build/fishery-script build/data "$work" \
  tests/web/controls.script tests/web/numbered_game.script \
  tests/e2e/tab_cycle.script tests/e2e/stacking_and_closing.script \
  tests/e2e/buy_sell_clicks.script tests/e2e/allocation_clicks.script \
  tests/e2e/move_by_keys.script tests/e2e/commands_without_effect.script \
  tests/e2e/year_window.script tests/e2e/whole_game_in_port.script \
  tests/e2e/mouse_held_arrow_beat.script
rc=$?
set -e
if [ "$rc" -eq 77 ]; then
  echo "Browser test skipped: Chromium cannot start here."
  exit 0
fi
[ "$rc" -eq 0 ] || exit "$rc"

# The shared sea: the class's server and eight pupils' pages through a whole sea.
cmake --build build --target help > "$work/targets"
if grep -q "fishery-server" "$work/targets"; then
  cmake --build build -j"${JOBS:-$(nproc)}" --target fishery-server sea_model_run
  mkdir -p "$work/sea"
  node --experimental-websocket --no-warnings tests/web/sea_e2e.mjs build-web/fishery.html \
    build/fishery-server build/sea_model_run "$work/sea"
  # A school's server: nginx over HTTPS in front, two teachers, per-address shares.
  set +e
  node --no-warnings tests/web/sea_https_e2e.mjs build-web/fishery.html build/fishery-server \
    "$work/https"
  rc=$?
  set -e
  if [ "$rc" -eq 77 ]; then
    echo "School-server browser test skipped: nginx, openssl, zbarimg or sqlite3 missing."
  elif [ "$rc" -ne 0 ]; then
    exit "$rc"
  fi
else
  echo "Shared-sea browser test skipped: fishery-server is not built (Boost, SQLite or libqrencode missing)."
fi
