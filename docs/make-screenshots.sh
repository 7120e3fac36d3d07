#!/usr/bin/env bash
# Regenerates the screenshots in docs/ by playing a game through the headless runner.
# Usage: docs/make-screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="$(pwd)/docs"
script="$(mktemp)"
cards="$(mktemp -d)"
trap 'rm -rf "$script" "$cards"' EXIT
{
  echo "clock 09:30:00.00"
  echo "shot $out/title.png"
  echo "key x"
  echo "shot $out/main.png"
  echo "key F1"
  echo "shot $out/rules.png"
  echo "key Esc"
  # A few years of play: two ships in zone A, one in zone B, a purchase in year 3.
  for year in 1 2 3 4 5 6; do
    echo "key F4"; echo "key Up"; echo "key Up"; echo "key Right"; echo "key Up"
    [ "$year" = 1 ] && echo "shot $out/allocation.png"
    echo "key Esc"
    if [ "$year" = 3 ]; then
      echo "key F5"; echo "key Up"; echo "shot $out/buying.png"; echo "key Esc"
    fi
    echo "key F8"; echo "key Esc"
  done
  echo "key F7"; echo "shot $out/year-result.png"; echo "key Esc"
  echo "key F3"; echo "key F2"; echo "shot $out/charts.png"; echo "key Esc"; echo "key Esc"
  for year in 7 8 9 10 11 12 13 14; do
    echo "key F4"; echo "key Up"; echo "key Right"; echo "key Up"; echo "key Esc"
    echo "key F8"; echo "key Esc"
  done
  echo "key F8"
  echo "shot $out/assessment.png"
  echo "key x"
} > "$script"
FISHERY_CARD_DIR="$cards" "$build/fishery-script" "$script" "$build/data"
# The result card of that game, under fixed names.
cp "$cards"/fishery-*.png "$out/card.png"
cp "$cards"/fishery-*.csv "$out/card.csv"
# The teacher's console at 1280 × 720 and 1024 × 768, made by its browser test (needs
# fishery-server and Chromium).
if [ -x "$build/fishery-server" ]; then
  console_work="$(mktemp -d)"
  SHOTS_DIR="$out" node --experimental-websocket --no-warnings tests/web/console_e2e.mjs \
    "$build/fishery-server" "$console_work"
  rm -rf "$console_work"
fi
