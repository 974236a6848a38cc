#!/usr/bin/env bash
# Runs the tests of the Windows build (build-windows by default) under wine through CTest, then
# the tests of the Linux build (build-asan) that drive kinfolio.exe under wine in tmux: the
# worksheet file and the printer jobs (raw, and drawn through wine's printer driver), compared
# with the Linux build's.
#
# wine keeps its state in a prefix inside the build folder. Its first start (wineboot) and its
# background server are started here, before CTest and detached from the tests' output:
# otherwise CTest waits on the server that the first test would leave behind, seconds per test
# or for ever. The server is stopped again at the end, whatever the tests did.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
jobs=${2:-2}
linux_build=${3:-build-asan}

export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer on the first start

stop_server() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_server EXIT

mkdir -p "$WINEPREFIX"
# The server goes into the background by itself and stays until it is told to end.
wineserver -p </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1

# A test that meets a fault of wine itself (its client losing the server) is run once more.
(cd "$build" && ctest --output-on-failure -j "$jobs" --repeat until-pass:2)

# One at a time: wine keeps the printers it learns from the print service in its prefix.
KINFOLIO_WINDOWS_BUILD="$PWD/$build" \
  ctest --test-dir "$linux_build" --output-on-failure -R '(^|/)(ProgramUnderWine[A-Za-z]*|ToolsUnderWine)\.'

