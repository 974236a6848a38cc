#!/usr/bin/env bash
# Checks the package sets of scripts/install-deps.sh against what a build used:
#
#   scripts/check-install-sets.sh BUILD_DIR
#
# BUILD_DIR is a built CMake folder (CTest runs this as InstallSets in its own). The files the
# build of the program and its tools used are the headers of their compiler depfiles, the
# libraries their link lines name and the programs CMake runs (compiler, make, cmake,
# pkg-config, scdoc, gzip, the archiver); dpkg tells which package owns each.
#
# - every package of the build part owns one of these files: the build fails without it;
# - no package of the test part owns one: the program and its tools build without the test bench;
# - the font of the printed pages, which the programs open when they run, is of the run part;
# - no package is in two parts.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD_DIR (a configured and built CMake folder)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v dpkg >/dev/null 2>&1; then
  echo "check-install-sets: no dpkg here, nothing to check"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/check-install-sets.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-install-sets: $*" >&2
  failures=$((failures + 1))
}

bash "$root/scripts/install-deps.sh" --parts >"$work/parts"
awk '{ print $2 }' "$work/parts" | sort | uniq -d >"$work/twice"
while read -r package; do
  fail "$package is listed in more than one part of scripts/install-deps.sh"
done <"$work/twice"

# The objects and links of the program and its tools, not of the tests and benchmarks.
program_folders=()
for folder in "$build"/CMakeFiles/kinfolio*.dir; do
  case "$(basename "$folder")" in
    kinfolio_tests.dir | kinfolio_test_doubles.dir | kinfolio_bench_support.dir | *_bench.dir) ;;
    *) program_folders+=("$folder") ;;
  esac
done
if [ ${#program_folders[@]} -eq 0 ]; then
  echo "check-install-sets: $build holds no built program; build it first" >&2
  exit 2
fi

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
compiler=$(cache_value CMAKE_CXX_COMPILER)
{
  # Headers: every path of the depfiles, outside the checkout.
  find "${program_folders[@]}" -name '*.o.d' -exec cat {} + |
    tr ' \\' '\n\n' | grep '^/' | grep -v "^$root/" | sort -u
  # Libraries: the paths of the link lines, and each -lNAME as the compiler finds it.
  for link in $(find "${program_folders[@]}" -name link.txt); do
    for word in $(cat "$link"); do
      case "$word" in
        /*) echo "$word" ;;
        -l*) "$compiler" -print-file-name="lib${word#-l}.so" ;;
      esac
    done
  done
  # Programs.
  for variable in CMAKE_CXX_COMPILER CMAKE_MAKE_PROGRAM CMAKE_COMMAND CMAKE_AR CMAKE_RANLIB \
    CMAKE_LINKER PKG_CONFIG_EXECUTABLE KINFOLIO_SCDOC KINFOLIO_GZIP; do
    cache_value "$variable"
  done
} | grep '^/' | sort -u >"$work/used"

# Every name on the way to a file counts (/usr/bin/c++ -> /etc/alternatives/c++ -> g++ ...),
# under /usr and under / (the merged /usr has /bin/gzip owned as such).
while read -r path; do
  for step in 1 2 3 4 5 6; do
    echo "$path"
    case "$path" in
      /usr/bin/* | /usr/sbin/* | /usr/lib/*) echo "${path#/usr}" ;;
      /bin/* | /sbin/* | /lib/*) echo "/usr$path" ;;
    esac
    [ -L "$path" ] || break
    target=$(readlink "$path")
    case "$target" in
      /*) path=$target ;;
      *) path=$(dirname "$path")/$target ;;
    esac
    path=$(realpath -s "$path")
  done
done <"$work/used" | sort -u >"$work/paths"
xargs -a "$work/paths" dpkg -S 2>/dev/null | grep -v '^diversion ' | sed 's/: .*//' |
  tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u >"$work/owners" || true

while read -r part package; do
  case "$part" in
    build)
      grep -qx "$package" "$work/owners" ||
        fail "$package (build set) owns no file the build of $build used: take it out of the build set"
      ;;
    test)
      if grep -qx "$package" "$work/owners"; then
        fail "the build of the program and its tools used files of $package, of the test set: move it to the build set"
      fi
      ;;
  esac
done <"$work/parts"

# The printed pages are drawn in DejaVu Sans Mono (report/print_stream_pdf.cpp), a file the
# programs open when they run.
if command -v fc-match >/dev/null 2>&1; then
  font=$(fc-match -f '%{file}' 'DejaVu Sans Mono')
  owner=$(dpkg -S "$font" 2>/dev/null | sed 's/:.*//' || true)
  grep -qx "run ${owner:-none}" "$work/parts" ||
    fail "the font of the printed pages, $font, is of ${owner:-no package}, not of the run set"
fi

if [ $failures -gt 0 ]; then
  exit 1
fi
echo "check-install-sets: $(grep -c '^build ' "$work/parts") packages of the build set each used by the build, none of the test set"
