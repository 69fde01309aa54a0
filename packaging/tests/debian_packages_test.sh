#!/usr/bin/env bash
# debian_packages_test.sh BUILD_DIR WORK_DIR VERSION GAME...
# Builds the Debian packages of this build tree with cpack into WORK_DIR and
# checks each with dpkg-deb: it holds exactly its program, data, menu entry,
# icons, manual page, changelog and AppStream entry under /usr, its fields are
# filled in, and its library dependencies were worked out by dpkg-shlibdeps.
# lintian (Debian's package checker) must report no error but
# no-copyright-file: the project states no licence yet.
set -euo pipefail
build=$1
work=$2
version=$3
shift 3
games=("$@")
# shellcheck source=packaging/tests/expected_files.sh
source "$(dirname "$0")/expected_files.sh"

for tool in lintian appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup installs it)"; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
# gzip instead of the packages' xz: the contents are what is checked, and
# xz over the sanitizer build's large programs is slow.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

architecture=$(dpkg --print-architecture)
synopses=()
for game in "${games[@]}"; do
  deb=$work/${game}_${version}_${architecture}.deb
  if [ ! -f "$deb" ]; then
    fail "no package $deb; cpack made: $(find "$work" -maxdepth 1 -name '*.deb' -printf '%f ')"
    continue
  fi
  expected_files "$game" "$build" | sed 's|^|usr/|' >"$work/$game.expected.txt"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort >"$work/$game.contents.txt"
  compare_lists "$game package contents" "$work/$game.expected.txt" "$work/$game.contents.txt" ||
    failures=$((failures + 1))

  [ "$(dpkg-deb -f "$deb" Package)" = "$game" ] || fail "$deb: Package is not $game"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb: Version is not $version"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "$deb: Section is not games"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "$deb: no Maintainer"
  # sed reads to the end: a reader that stops early (head) could make
  # dpkg-deb die of SIGPIPE, which pipefail would report.
  synopsis=$(dpkg-deb -f "$deb" Description | sed -n 1p)
  [ -n "$synopsis" ] || fail "$deb: no Description"
  synopses+=("$synopsis")
  depends=$(dpkg-deb -f "$deb" Depends)
  # Only dpkg-shlibdeps adds versioned libc and SDL entries.
  grep -q "libc6 (>= " <<<"$depends" || fail "$deb: Depends lacks the worked-out libc6: $depends"
  grep -q "libsdl2-2.0-0 (>= " <<<"$depends" || fail "$deb: Depends lacks the worked-out SDL2: $depends"

  exec_line=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$game.desktop" | grep '^Exec=')
  [ "$exec_line" = "Exec=/usr/games/$game" ] || fail "$deb: the menu entry says $exec_line"

  metainfo=$work/$game.metainfo.xml
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/metainfo/$METAINFO_ID_PREFIX.$game.metainfo.xml" >"$metainfo"
  appstreamcli validate --no-net "$metainfo" >"$work/$game.appstream.txt" 2>&1 ||
    fail "$deb: its AppStream entry does not validate: $(cat "$work/$game.appstream.txt")"

  # lintian's own exit status also counts warnings; errors are what fail.
  lintian --tag-display-limit 0 "$deb" >"$work/$game.lintian.txt" 2>&1 || true
  errors=$(grep '^E: ' "$work/$game.lintian.txt" | grep -v ' no-copyright-file' || true)
  [ -z "$errors" ] || fail "lintian on $deb: $errors"
done

# Each package says what its own game is.
if [ "$(printf '%s\n' "${synopses[@]}" | sort -u | wc -l)" -ne "${#synopses[@]}" ]; then
  fail "packages share a synopsis: $(printf '[%s] ' "${synopses[@]}")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; packages and listings are in $work"
  exit 1
fi
echo "packages for ${games[*]} hold their files, fields and worked-out dependencies"
