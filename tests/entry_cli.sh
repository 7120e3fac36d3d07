#!/usr/bin/env bash
# The real desktop binary's command line and data search, with no video driver: every case must end
# before a window is asked for (where the data is found, the refusal to open a window proves
# that the search succeeded and came first).
#   entry_cli.sh BUILD_DIR
set -u
BUILD=$(cd "${1:?usage: entry_cli.sh BUILD_DIR}" && pwd)
GAME="$BUILD/fishery"
[ -x "$GAME" ] || { echo "FAIL: $GAME is not built"; exit 1; }
[ -f "$BUILD/data/Thelp.cmp" ] || { echo "FAIL: $BUILD/data holds no data files"; exit 1; }

OUT="$BUILD/Testing/entry_cli"
rm -rf "$OUT"
mkdir -p "$OUT/elsewhere" "$OUT/lonely" "$OUT/empty" "$OUT/linked" "$OUT/tree/bin"
cp "$GAME" "$OUT/lonely/fishery"           # no data beside it
ln -s "$GAME" "$OUT/linked/fishery"         # a link to the build tree's program
cp -r "$BUILD/data" "$OUT/tree/bin/data"    # a copy of the program with its own data
cp "$GAME" "$OUT/tree/bin/fishery"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
NO_WINDOW="cannot open a window"

failures=0
# case NAME EXPECTED_CODE STDOUT_PATTERN STDERR_PATTERN PROGRAM [ARGS...]
# Patterns are grep -E over the whole stream; "" means the stream must be empty. Standard error,
# when not empty, must be exactly one line.
check() {
  local name=$1 want=$2 outpat=$3 errpat=$4
  shift 4
  (cd "$OUT/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none "$@") \
    >"$OUT/$name.out" 2>"$OUT/$name.err" </dev/null
  local code=$? why=""
  [ "$code" -eq "$want" ] || why="exit code $code, not $want"
  if [ -z "$outpat" ]; then
    [ -s "$OUT/$name.out" ] && why="$why; unexpected standard output"
  elif ! grep -Eq -- "$outpat" "$OUT/$name.out"; then
    why="$why; standard output lacks /$outpat/"
  fi
  if [ -z "$errpat" ]; then
    [ -s "$OUT/$name.err" ] && why="$why; unexpected standard error"
  else
    grep -Eq -- "$errpat" "$OUT/$name.err" || why="$why; standard error lacks /$errpat/"
    [ "$(grep -c '' "$OUT/$name.err")" -eq 1 ] || why="$why; standard error is not one line"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name: ${why#; } (see $OUT/$name.out, .err)"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
check help 0 "Рыбный промысел.*" "" "$GAME" --help
check help_lists_dirs 0 "^  $BUILD/data\$" "" "$GAME" --help
check help_keys 0 "F9" "" "$GAME" -h
# In the pupil's language: the messages' locale as the C library picks it.
check help_russian 0 "^Запуск: fishery" "" env -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8 "$GAME" --help
check help_russian_messages 0 "^Клавиши: F1" "" env -u LC_ALL LC_MESSAGES=ru_RU.UTF-8 LANG=en_US.UTF-8 "$GAME" --help
check help_english_over_russian 0 "^Usage: fishery" "" env LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8 "$GAME" --help
# Only directories that exist are named: a build tree has no installed data directory.
check help_no_missing_dir 0 "^  $OUT/tree/bin/data\$" "" env -u FISHERY_DATA_DIR "$OUT/tree/bin/fishery" --help
if grep -q "^  $OUT/lonely/data\$" "$OUT/help_no_missing_dir.out" ||
   "$OUT/lonely/fishery" --help | grep -q "^  $OUT/lonely/data\$"; then
  echo "FAIL help_no_missing_dir: a directory that does not exist is named"
  failures=$((failures + 1))
fi
# Every program's --help: the text on standard output, exit code 0.
check script_help 0 "^usage: .*fishery-script SCRIPT" "" "$BUILD/fishery-script" --help
check results_help 0 "^usage: fishery-results" "" "$BUILD/fishery-results" --help
if [ -x "$BUILD/fishery-server" ]; then
  check server_help 0 "^Usage: fishery-server" "" "$BUILD/fishery-server" --help
fi
check version 0 "^fishery ${version:-[0-9]}" "" "$GAME" --version
check unknown_option 2 "" "^fishery: unknown option '--fullscreen'" "$GAME" --fullscreen
check unknown_short 2 "" "unknown option '-q'" "$GAME" -q
check stray_argument 2 "" "unexpected argument 'data'" "$GAME" data
check game_zero 2 "" "--game needs a number from 1 to 99999" "$GAME" --game 0
check game_too_big 2 "" "--game needs a number from 1 to 99999" "$GAME" --game 100000
check game_word 2 "" "--game needs a number" "$GAME" --game=twelve
check game_negative 2 "" "--game needs a number" "$GAME" --game -3
check game_missing 2 "" "--game needs a value" "$GAME" --game
check refusal_before_data 2 "" "unknown option" "$OUT/lonely/fishery" --bogus
check data_beside_program 1 "" "$NO_WINDOW" "$GAME"
check data_with_game_number 1 "" "$NO_WINDOW" "$GAME" --game 99999
check data_through_link 1 "" "$NO_WINDOW" "$OUT/linked/fishery"
check data_in_copied_tree 1 "" "$NO_WINDOW" "$OUT/tree/bin/fishery"
check data_from_variable 1 "" "$NO_WINDOW" env FISHERY_DATA_DIR="$BUILD/data" "$OUT/lonely/fishery"
check data_relative_variable 1 "" "$NO_WINDOW" env FISHERY_DATA_DIR=../../../data "$OUT/lonely/fishery"
# A game installed on this machine would be found by the lonely copy too.
installed=""
for dir in $("$OUT/lonely/fishery" --help | sed -n 's/^  \(\/.*\)$/\1/p'); do
  [ -f "$dir/Message.txt" ] && installed="$dir"
done
if [ -n "$installed" ]; then
  echo "skip no_data cases: an installed game's data is in $installed"
else
  check no_data 1 "" "^fishery: no data files found \(looked in $OUT/lonely/data, .*\)\$" \
    "$OUT/lonely/fishery"
  check no_data_variable_named 1 "" "looked in $OUT/empty, $OUT/lonely/data" \
    env FISHERY_DATA_DIR="$OUT/empty" "$OUT/lonely/fishery"
fi
check variable_falls_back 1 "" "$NO_WINDOW" env FISHERY_DATA_DIR="$OUT/empty" "$GAME"
# A variable naming no directory is said in a line of its own, and the search goes on.
(cd "$OUT/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none \
  FISHERY_DATA_DIR="$OUT/nowhere" "$GAME") >"$OUT/variable_missing.out" 2>"$OUT/variable_missing.err" </dev/null
code=$?
if [ "$code" -eq 1 ] && [ ! -s "$OUT/variable_missing.out" ] &&
   [ "$(sed -n 1p "$OUT/variable_missing.err")" = "fishery: FISHERY_DATA_DIR names no directory ('$OUT/nowhere'); looking further" ] &&
   sed -n 2p "$OUT/variable_missing.err" | grep -q "$NO_WINDOW" && [ "$(grep -c '' "$OUT/variable_missing.err")" -eq 2 ]; then
  echo "ok   variable_missing"
else
  echo "FAIL variable_missing: exit code $code (see $OUT/variable_missing.out, .err)"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then echo "FAIL: $failures case(s)"; exit 1; fi
echo "PASS"
