#!/bin/bash
# runpath.sh BUILD_DIR MARKER_LIBRARY PROGRAM...
# No program or library of the build or of an installation loads code from the folder it is
# started in: no run path (RUNPATH or RPATH) has an empty entry, which the loader reads as the
# current folder, nor a relative one. Then each PROGRAM is started from a folder that holds a
# library, under the name of every library it needs, whose constructor leaves a marker: none
# may be left.
set -u
BUILD=$1 MARKER_LIBRARY=$2
shift 2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ferlane-runpath.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v readelf > /dev/null || { echo "SKIP: readelf is not installed"; exit 77; }

# The run path entries of every ELF file with a dynamic section under a folder.
check_tree() {
  local file entries entry checked=0
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    entries=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$entries" ] || continue
    # An empty entry anywhere: at the start, the end, or between two colons.
    case ":$entries:" in *::*) fail "$file has an empty run path entry: [$entries]" ;; esac
    IFS=: read -r -a parts <<< "$entries"
    for entry in "${parts[@]}"; do
      case $entry in /* | '$ORIGIN' | '$ORIGIN/'*) ;; *) fail "$file has a relative run path entry: [$entries]" ;; esac
    done
  done < <(find "$1" -type f \( -perm -u+x -o -name '*.so*' -o -name '*.dll' \) -print0)
  [ "$checked" -gt 0 ] || fail "no ELF file under $1"
  echo "checked $checked ELF files under $1"
}

check_tree "$BUILD"
cmake --install "$BUILD" --prefix "$WORK/prefix" > "$WORK/install.txt" 2>&1 || fail "cmake --install failed: $(cat "$WORK/install.txt")"
check_tree "$WORK/prefix"

# Started from a folder that holds every library it needs, as fakes.
for program in "$@"; do
  name=$(basename "$program")
  here=$WORK/cwd-$name
  mkdir -p "$here" "$WORK/home-$name"
  for needed in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    cp "$MARKER_LIBRARY" "$here/$needed"
  done
  marker=$WORK/marker-$name
  case $name in
    # Without a display the program says so and ends; with one it would start in full.
    ferlane) (cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM FERLANE_TEST_MARKER="$marker" \
                FERLANE_HOME="$WORK/home-$name" "$program") > "$WORK/out-$name.txt" 2>&1
             status=$?; expected=1 ;;
    # Without a command line the updater ends at once.
    zelmark) (cd "$here" && QT_QPA_PLATFORM=offscreen FERLANE_TEST_MARKER="$marker" FERLANE_HOME="$WORK/home-$name" \
                "$program") > "$WORK/out-$name.txt" 2>&1
             status=$?; expected=0 ;;
    *) (cd "$here" && QT_QPA_PLATFORM=offscreen FERLANE_TEST_MARKER="$marker" FERLANE_HOME="$WORK/home-$name" \
          "$program") > "$WORK/out-$name.txt" 2>&1
       status=$?; expected=0 ;;
  esac
  [ -e "$marker" ] && fail "$name loaded a library from the folder it was started in"
  [ "$status" -eq "$expected" ] || fail "$name ended with status $status, not $expected: $(cat "$WORK/out-$name.txt")"
done
echo "PASS"
