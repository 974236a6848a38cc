#!/usr/bin/env bash
# Installs the Debian packages Kinfolio needs to build, test and run; quiet when all are there.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev
          libcups2-dev cups-daemon cups-client tmux locales libicu-dev
          gramps libgedcom-perl
          libcairo2-dev libpango1.0-dev fonts-dejavu-core qpdf poppler-utils cups-filters)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
