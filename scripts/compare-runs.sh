#!/usr/bin/env bash
# Plays every runner script of the tests (tests/**/*.script) with the fishery-script of two
# builds, each with its own data, and compares what they leave byte for byte: every shot and
# dump, the standard output and the exit code, and a shot taken after every step of input. For
# a change that must not alter a pixel:
#   scripts/compare-runs.sh OLD_BUILD NEW_BUILD
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD" >&2
  exit 2
fi
old="$(cd "$1" && pwd)"
new="$(cd "$2" && pwd)"
for b in "$old" "$new"; do
  if [ ! -x "$b/fishery-script" ] || [ ! -d "$b/data" ]; then
    echo "$b: no fishery-script or data" >&2
    exit 2
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
scripts=0
files=0
differ=0
while IFS= read -r script; do
  name="$(echo "$script" | tr '/' '_')"
  for side in old new; do
    build="$old"
    [ "$side" = new ] && build="$new"
    out="$work/$side/$name"
    mkdir -p "$out"
    # A shot after every step of input, numbered by its line.
    sed "s|\$OUT|$out|g" "$script" |
      awk -v out="$out" '{ print } /^(key|text|mouse|down|up|click|wheel|wait|dump) / || /^(down|up)$/ { printf "shot %s/step-%04d.png\n", out, NR }' \
        >"$work/$side.$name.script"
    code=0
    "$build/fishery-script" "$work/$side.$name.script" "$build/data" >"$out/stdout" 2>&1 || code=$?
    # The scripts' own paths appear in some messages: the same on both sides.
    sed -i "s|$out|OUT|g; s|$build|BUILD|g" "$out/stdout"
    echo "$code" >"$out/exit_code"
  done
  scripts=$((scripts + 1))
  for f in "$work/old/$name"/*; do
    files=$((files + 1))
    if ! cmp -s "$f" "$work/new/$name/$(basename "$f")"; then
      echo "differs: $script: $(basename "$f")"
      differ=$((differ + 1))
    fi
  done
  if [ "$(ls "$work/old/$name" | wc -l)" != "$(ls "$work/new/$name" | wc -l)" ]; then
    echo "differs: $script: not the same files"
    differ=$((differ + 1))
  fi
done < <(find tests -name '*.script' | sort)
echo "$scripts scripts, $files files compared, $differ differ"
[ "$differ" -eq 0 ]
