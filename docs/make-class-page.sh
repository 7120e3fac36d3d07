#!/usr/bin/env bash
# Regenerates docs/class.png: a dozen pupils play game 417 through the headless runner, each
# with a name and a strategy of their own; fishery-results --html makes the class page from
# their cards, and headless Chromium takes its picture.
# Usage: docs/make-class-page.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
out="$(pwd)/docs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/cards"
# name | ships sent to zone A and to zone B each year | ships bought in year 2
pupils=(
  "Иванов Пётр, 7Б|1|1|0"
  "Смирнова Анна|2|1|0"
  "Кузнецов Илья|2|2|1"
  "Попова Дарья|1|2|1"
  "Васильев Артём|3|2|2"
  "Соколова Мария|0|1|0"
  "Михайлов Лев|2|1|1"
  "Новикова Ева|3|3|3"
  "Фёдоров Марк|1|0|0"
  "Морозова Алиса|0|0|0"
  "<script>alert(1)</script>|4|3|4"
  "=cmd|' /C calc'!A0|2|3|2"
)
n=0
for pupil in "${pupils[@]}"; do
  # The name may hold '|': the three numbers are the last three fields.
  IFS='|' read -r -a f <<<"$pupil"
  count=${#f[@]}
  a=${f[count-3]} b=${f[count-2]} buy=${f[count-1]}
  name="$(IFS='|'; echo "${f[*]:0:count-3}")"
  n=$((n + 1))
  {
    echo "game 417"
    echo "name $name"
    echo "key x"
    for year in $(seq 15); do
      if [ "$year" = 2 ] && [ "$buy" -gt 0 ]; then
        echo "key F5"
        for _ in $(seq "$buy"); do echo "key Up"; done
        echo "key Esc"
      fi
      echo "key F4"; echo "key Left"
      for _ in $(seq "$a"); do echo "key Up"; done
      echo "key Right"
      for _ in $(seq "$b"); do echo "key Up"; done
      echo "key Esc"; echo "key F8"
      [ "$year" -lt 15 ] && echo "key Esc"
    done
    echo "key Enter"
  } >"$work/pupil$n.script"
  FISHERY_CARD_DIR="$work/cards" "$build/fishery-script" "$work/pupil$n.script" "$build/data" \
    >/dev/null
done
"$build/fishery-results" --html "$work/class.html" "$work"/cards/*.csv
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --screenshot="$out/class.png" \
  --window-size=1000,1400 "file://$work/class.html" 2>/dev/null
echo "Wrote $out/class.png"
