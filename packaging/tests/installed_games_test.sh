#!/usr/bin/env bash
# installed_games_test.sh BUILD_DIR WORK_DIR VERSION LSAN_SUPPRESSIONS GAME...
# Installs the build with `cmake --install` into a fresh prefix under
# WORK_DIR and checks that it holds exactly the expected files; then runs
# every installed game headless for a few steps from a folder that holds
# none of its files, asks each for --version, and checks that an installed
# krellshot reads the player's config.ini in place of its own.
set -euo pipefail
build=$1
work=$2
version=$3
suppressions=$4
shift 4
games=("$@")
# shellcheck source=packaging/tests/expected_files.sh
source "$(dirname "$0")/expected_files.sh"

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions}

rm -rf "$work"
mkdir -p "$work/elsewhere"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The prefix holds exactly the games' files: nothing missing, nothing from
# an install rule that puts a game somewhere else.
for game in "${games[@]}"; do expected_files "$game" "$build"; done | LC_ALL=C sort >"$work/expected.txt"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
compare_lists "installed files" "$work/expected.txt" "$work/installed.txt" || failures=$((failures + 1))

png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) "x" ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8) }'
}

for game in "${games[@]}"; do
  program=$prefix/games/$game
  [ -x "$program" ] || fail "$program is not executable"

  entry=$prefix/share/applications/$game.desktop
  grep -qx "Exec=$program" "$entry" || fail "$entry does not start $program"
  grep -qx "Icon=$game" "$entry" || fail "$entry does not name the icon $game"
  for size in $GAME_ICON_SIZES; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$game.png
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
  done
  title=$(gzip -dc "$prefix/share/man/man6/$game.6.gz" | sed -n 1p)
  grep -q "^\.TH ${game^^} 6 .*$version" <<<"$title" ||
    fail "the manual page of $game starts with '$title', not its .TH line and version"

  log=$work/$game.run.log
  if ! (cd "$work/elsewhere" && "$program" --headless --frames 5) >"$log" 2>&1; then
    fail "installed $game did not run from another folder:"
    tail -n 20 "$log"
  fi
  answer=$("$program" --version 2>&1 || true)
  [ "$answer" = "$game $version" ] || fail "$game --version printed '$answer', not '$game $version'"
done

if [ -e "$prefix/lib/games/zeltiles/tfmxplay" ]; then
  [ -x "$prefix/share/games/zeltiles/music/tfmxplay" ] || fail "zeltiles' music/tfmxplay does not lead to the player"
fi

# krellshot installed: the player's config.ini (here Lighting=0: no lights
# at all) is read in place of the installed one, which has a light.
if [[ " ${games[*]} " == *" krellshot "* ]]; then
  run_krellshot() {
    local trace=$1
    shift
    (cd "$work/elsewhere" && env "$@" "$prefix/games/krellshot" --headless --frames 2 --fixed-step 0.01 \
      --trace "$trace") >>"$work/krellshot-config.log" 2>&1
  }
  config_home=$work/config
  mkdir -p "$config_home/krellshot"
  printf '[Main]\nShadows=1\nLighting=0\nQuality=1\n' >"$config_home/krellshot/config.ini"
  run_krellshot "$work/own.jsonl" XDG_CONFIG_HOME= HOME="$work/nohome" || fail "krellshot with its own config.ini"
  run_krellshot "$work/xdg.jsonl" XDG_CONFIG_HOME="$config_home" || fail "krellshot with \$XDG_CONFIG_HOME"
  mkdir -p "$work/home/.config"
  cp -r "$config_home/krellshot" "$work/home/.config/"
  run_krellshot "$work/home.jsonl" XDG_CONFIG_HOME= HOME="$work/home" || fail "krellshot with ~/.config"
  lights() { sed -n 1p "$1" 2>/dev/null | grep -o '"lights":\[[^]]*\]' || echo "no lights field in $1"; }
  [ "$(lights "$work/own.jsonl")" != '"lights":[]' ] || fail "installed krellshot's own config.ini gave no lights"
  [ "$(lights "$work/xdg.jsonl")" = '"lights":[]' ] ||
    fail "krellshot did not read \$XDG_CONFIG_HOME/krellshot/config.ini: $(lights "$work/xdg.jsonl")"
  [ "$(lights "$work/home.jsonl")" = '"lights":[]' ] ||
    fail "krellshot did not read ~/.config/krellshot/config.ini: $(lights "$work/home.jsonl")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the install is in $prefix"
  exit 1
fi
echo "installed ${games[*]} into $prefix: files, entries, icons, manual pages and headless runs all right"
