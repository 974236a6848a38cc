#!/usr/bin/env bash
# Installs the Debian packages Kinfolio needs to build, test and run; quiet when all are there.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev
          libcups2-dev cups-daemon cups-client tmux locales libicu-dev
          gramps libgedcom-perl
          libcairo2-dev libpango1.0-dev libharfbuzz-dev libfontconfig-dev zlib1g-dev
          fonts-dejavu-core librsvg2-bin qpdf poppler-utils cups-filters
          default-jre-headless clang libclang-rt-14-dev clang-format-16 clang-tidy-16
          g++-mingw-w64-x86-64 googletest wine wine64
          scdoc gzip dpkg-dev lintian strace)

# npm comes with Node.js from some sources; Debian's own package is only wanted without it.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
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

# The Nu HTML checker (vnu-jar from npm), into a folder of this checkout rather than globally.
vnu_version=26.10.12
vnu_folder="$(cd "$(dirname "$0")/.." && pwd)/.deps/vnu"
if [ ! -f "$vnu_folder/node_modules/vnu-jar/build/dist/vnu.jar" ]; then
  echo "Installing: vnu-jar $vnu_version (npm)"
  mkdir -p "$vnu_folder"
  npm install --prefix "$vnu_folder" --no-audit --no-fund --loglevel=error \
    "vnu-jar@$vnu_version" >/dev/null
fi
