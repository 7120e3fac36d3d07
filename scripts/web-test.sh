#!/usr/bin/env bash
# The page in a browser: builds build-web/fishery.html, then plays runner scripts in headless
# Chromium as DOM events and compares the canvas with the runner's shots of the same scripts.
# Skipped (exit 0, with a message) only where Chromium cannot start.
set -euo pipefail
cd "$(dirname "$0")/.."
FISHERY_WERROR=ON ./web.sh
# The runner makes the shots the canvas is compared with; the class table makes the page printed.
cmake --build build -j"${JOBS:-$(nproc)}" --target fishery-script fishery-results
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
  mkdir -p "$work/sea/disk"
  sea=(node --experimental-websocket --no-warnings tests/web/sea_e2e.mjs build-web/fishery.html
       build/fishery-server build/sea_model_run "$work/sea")
  # The database on a small disk of the test's own that fills mid-year: in a mount namespace.
  ns=(unshare -m --propagation private)
  [ "$(id -u)" -eq 0 ] || ns=(unshare -rm --propagation private)
  mount_disk='mount -t tmpfs -o size=4m tmpfs "$0" && SEA_DISK="$0" exec "$@"'
  if "${ns[@]}" sh -c 'mount -t tmpfs -o size=4m tmpfs "$0"' "$work/sea/disk" 2>/dev/null; then
    "${ns[@]}" sh -c "$mount_disk" "$work/sea/disk" "${sea[@]}"
  else
    echo "No mount namespace here: the shared sea's browser test is played without a full disk."
    "${sea[@]}"
  fi
  # The teacher's rules on a pupil's page: shown, and a decision outside them refused.
  mkdir -p "$work/rules"
  node --experimental-websocket --no-warnings tests/web/sea_rules_e2e.mjs build-web/fishery.html \
    build/fishery-server "$work/rules"
  # The teacher's console: the lobby, the questions, the server down, the tables' fit.
  mkdir -p "$work/console"
  node --experimental-websocket --no-warnings tests/web/console_e2e.mjs build/fishery-server \
    "$work/console"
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
