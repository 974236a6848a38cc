#!/usr/bin/env bash
# Installs the Debian packages of one set; quiet when all are there.
#
#   scripts/install-deps.sh [build|test]     install the set (build when not named)
#   scripts/install-deps.sh --list SET       print the packages of the set, one a line
#   scripts/install-deps.sh --parts          print each listed package after its part
#                                            (build, run or test), one a line
#
#   build  what building and running the program and its tools needs (make build, make demo,
#          make install)
#   test   the build set, and the test bench: the test and benchmark libraries, the private
#          print service, tmux, the outside judges of GEDCOM files (Gramps, Gedcom.pm, and node
#          for the GEDCOM 7 checker kept beside the source tree), the PDF and HTML checkers, the
#          browser and the link checker of the family website, clang and its tools, the Windows
#          cross build and wine, and the Debian package tools (make test and every other target)
#
# scripts/check-install-sets.sh, run by CTest as InstallSets, holds each package of the build
# set to a file the build uses and keeps the sets apart.
set -euo pipefail

# Each of these owns a file a build of the program and its tools reads or runs: the compiler,
# cmake, make and pkg-config, the headers and libraries, scdoc and gzip for the manual pages.
build_packages=(g++ cmake make pkgconf libncurses-dev libcups2-dev libicu-dev
                libcairo2-dev libpango1.0-dev libharfbuzz-dev libfontconfig-dev libdeflate-dev
                scdoc gzip)
# Not read by the build, but by the programs when they run: the font of the printed pages.
run_packages=(fonts-dejavu-core)
test_packages=(libgtest-dev googletest libbenchmark-dev
               cups-daemon cups-client cups-filters tmux locales
               gramps libgedcom-perl nodejs qpdf poppler-utils librsvg2-bin default-jre-headless
               clang libclang-rt-14-dev clang-format-16 clang-tidy-16
               g++-mingw-w64-x86-64 wine wine64 wixl msitools zip ghostscript groff-base
               dpkg-dev lintian strace chromium linkchecker)

usage() {
  echo "usage: $0 [build|test] | --list build|test | --parts" >&2
  exit 2
}

if [ "${1:-}" = --parts ]; then
  printf 'build %s\n' "${build_packages[@]}"
  printf 'run %s\n' "${run_packages[@]}"
  printf 'test %s\n' "${test_packages[@]}"
  exit 0
fi

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
set_name=${1:-build}
case "$set_name" in
  build) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac
# The Nu HTML checker comes from npm; Debian's npm is only wanted where Node.js brought none.
if [ "$set_name" = test ] && ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  else
    SUDO=
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$set_name" != test ]; then
  exit 0
fi

# The Nu HTML checker (vnu-jar from npm), into a folder of this checkout rather than globally.
vnu_version=26.10.12
vnu_folder="$(cd "$(dirname "$0")/.." && pwd)/.deps/vnu"
if [ ! -f "$vnu_folder/node_modules/vnu-jar/build/dist/vnu.jar" ]; then
  echo "Installing: vnu-jar $vnu_version (npm)"
  mkdir -p "$vnu_folder"
  npm install --prefix "$vnu_folder" --no-audit --no-fund --loglevel=error \
    "vnu-jar@$vnu_version" >/dev/null
fi

# The browser judges of the family website: puppeteer-core drives the installed chromium (no
# browser of its own is downloaded) and axe-core checks each page's accessibility.
puppeteer_version=26.3.0
axe_version=4.14.1
browser_folder="$(cd "$(dirname "$0")/.." && pwd)/.deps/browser"
if [ ! -f "$browser_folder/node_modules/puppeteer-core/package.json" ] ||
   [ ! -f "$browser_folder/node_modules/axe-core/axe.min.js" ]; then
  echo "Installing: puppeteer-core $puppeteer_version, axe-core $axe_version (npm)"
  mkdir -p "$browser_folder"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$browser_folder" --no-audit --no-fund \
    --loglevel=error "puppeteer-core@$puppeteer_version" "axe-core@$axe_version" >/dev/null
fi
