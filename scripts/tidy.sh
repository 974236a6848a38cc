#!/usr/bin/env bash
# clang-tidy 16 with the checks of .clang-tidy (the naming rule, names local to one file in an
# anonymous namespace, braces around every body) over the project's own sources, the tracked
# .cpp files and the project headers they include.
#   scripts/tidy.sh BUILD_DIR [JOBS]
# A file of BUILD_DIR's compile database is read with its own command. The fuzz targets, built
# only by the clang fuzz build, are read with the project's include path. The Windows files
# (windows_*), which only the mingw-w64 cross build compiles, are read for the mingw-w64 target
# with its C++ library and the GoogleTest sources the cross build uses.
# Prints the findings of each file and a summary; fails when a file has one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:?usage: scripts/tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
tidy=${CLANG_TIDY:-clang-tidy-16}
database=$build/compile_commands.json
if [[ ! -f $database ]]; then
    echo "tidy: $database is missing; configure $build with CMake first" >&2
    exit 2
fi

mingw_cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ 2>/dev/null | sort -V | tail -n 1)
if [[ -z $mingw_cxx ]]; then
    echo "tidy: the C++ headers of mingw-w64 (g++-mingw-w64-x86-64) are missing" >&2
    exit 2
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One line per file: the group it is read as, then its path.
python3 - "$database" "$root" >"$logs/files" <<'EOF'
import json, os, subprocess, sys
database, root = sys.argv[1], sys.argv[2]
compiled = {os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            for entry in json.load(open(database))}
for path in sorted(set(subprocess.check_output(["git", "ls-files", "*.cpp"], text=True).split())):
    if os.path.basename(path).startswith("windows_"):
        group = "windows"
    elif os.path.realpath(os.path.join(root, path)) in compiled:
        group = "compiled"
    else:
        group = "plain"
    print(group, path)
EOF

export tidy build root logs mingw_cxx
check() {
    local group=$1 path=$2
    local options=(-quiet "--header-filter=^$root/(base|ui|platform|db|gedcom|import|export|report|search|app|tools|tests|fuzz)/")
    local flags=()
    case $group in
        compiled) options+=(-p "$build") ;;
        plain) flags=(-- -std=c++20 "-I$root") ;;
        windows)
            flags=(-- -std=c++20 "-I$root" --target=x86_64-w64-mingw32 "-isystem$mingw_cxx"
                   "-isystem$mingw_cxx/x86_64-w64-mingw32" "-isystem$mingw_cxx/backward"
                   -isystem/usr/src/googletest/googletest/include)
            ;;
    esac
    local log=$logs/${path//\//_}.log
    if ! "$tidy" "${options[@]}" "$path" "${flags[@]}" >"$log" 2>&1; then
        mv "$log" "$log.failed"
    fi
}
export -f check

total=$(wc -l <"$logs/files")
xargs -P "$jobs" -L 1 bash -c 'check "$@"' _ <"$logs/files"

shopt -s nullglob
failed=("$logs"/*.failed)
# Each finding once, with its lines of source and notes: a header's finding comes from every file
# that includes it.
cat "${failed[@]}" /dev/null | awk '
    /^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/ || /^[0-9]+ warnings? treated as errors?$/ { next }
    /^[^ ].*: (error|warning): / { skip = ($0 in seen); seen[$0] = 1 }
    !skip { print }'
if ((${#failed[@]} > 0)); then
    echo "clang-tidy: ${#failed[@]} of $total files have findings"
    exit 1
fi
echo "clang-tidy: $total files checked, no findings"
