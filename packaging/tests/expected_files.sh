# shellcheck shell=bash
# Sourced by the packaging tests. expected_files GAME BUILD_DIR prints, one a
# line and sorted, every path (files and links, relative to the install
# prefix) that installing GAME must give: the program, its data (the build's
# dist folder without the program), the menu entry, the icons in
# $GAME_ICON_SIZES, the compressed manual page and changelog, the AppStream
# entry named with $METAINFO_ID_PREFIX; and zeltiles' music player, when its
# dist folder has one.
expected_files() {
  local game=$1 build=$2
  local dist=$build/dist/$game
  {
    echo "games/$game"
    (cd "$dist" && find . ! -type d ! -path "./$game" | sed "s|^\./|share/games/$game/|")
    echo "share/applications/$game.desktop"
    local size
    for size in $GAME_ICON_SIZES; do
      echo "share/icons/hicolor/${size}x${size}/apps/$game.png"
    done
    echo "share/man/man6/$game.6.gz"
    echo "share/doc/$game/changelog.gz"
    echo "share/metainfo/$METAINFO_ID_PREFIX.$game.metainfo.xml"
    if [ -e "$dist/music/tfmxplay" ]; then echo "lib/games/$game/tfmxplay"; fi
  } | LC_ALL=C sort
}

# compare_lists WHAT EXPECTED_FILE ACTUAL_FILE: 0 when equal, else names the
# missing and unexpected paths.
compare_lists() {
  local what=$1 expected=$2 actual=$3
  if ! diff -q "$expected" "$actual" >/dev/null; then
    echo "FAIL: $what: paths missing (<) or unexpected (>):"
    diff "$expected" "$actual" | grep '^[<>]' | sed -n 1,40p
    return 1
  fi
}
