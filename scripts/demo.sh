#!/usr/bin/env bash
# Builds the sample database from sample/family.ged into demo/ and starts Kinfolio in that
# folder, so that "1.  A:" (the current directory) opens it. Called by `make demo` after
# `make build`. Without a terminal it only builds the database and says how to start it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
demo="$root/demo"

for program in kinfolio kinfolio-import; do
    if [[ ! -x "$build/$program" ]]; then
        echo "demo: $build/$program is missing; run 'make build' first" >&2
        exit 1
    fi
done

mkdir -p "$demo"
"$build/kinfolio-import" --replace "$root/sample/family.ged" "$demo/"
echo "The sample database is in $demo."

if [[ ! -t 0 || ! -t 1 ]]; then
    echo "No terminal here, so Kinfolio is not started. To start it, in a terminal of at least"
    echo "80 columns and 25 rows:"
    echo "    cd $demo && $build/kinfolio"
    echo "then choose \"1.  A:\" (the current directory) on the first menu."
    exit 0
fi

columns="$(tput cols 2>/dev/null || echo 80)"
lines="$(tput lines 2>/dev/null || echo 25)"
if ((columns < 80 || lines < 25)); then
    echo "demo: this terminal is ${columns} x ${lines}; Kinfolio needs at least 80 x 25." >&2
fi

cd "$demo"
exec "$build/kinfolio"
