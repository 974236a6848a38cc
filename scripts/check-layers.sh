#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. The layers, lowest first:
#   base < ui < platform < db < gedcom < import < export < report, search < app < tools, tests, fuzz
# gedcom holds what the importer and the exporter share (tags, dates, lines); the export may
# use what the database writer makes, to keep only what the import would not make again.
# report and search stand side by side and do not include each other.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    base) echo 0 ;;
    ui) echo 1 ;;
    platform) echo 2 ;;
    db) echo 3 ;;
    gedcom) echo 4 ;;
    import) echo 5 ;;
    export) echo 6 ;;
    report | search) echo 7 ;;
    app) echo 8 ;;
    *) echo 9 ;;
  esac
}

failures=0
while IFS= read -r file; do
  layer=${file%%/*}
  own=$(rank "$layer")
  [ "$own" -eq 9 ] && continue
  # Tests sit beside the code they test but belong on top of the stack.
  case "$file" in *_test.cpp | *_test_fixture.h) continue ;; esac
  while IFS= read -r included; do
    [ -z "$included" ] && continue
    other=${included%%/*}
    if [ "$(rank "$other")" -gt "$own" ] ||
      { [ "$own" -eq 7 ] && [ "$other" != "$layer" ] && [ "$(rank "$other")" -eq 7 ]; }; then
      echo "$file includes $included, a layer above or beside its own"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp' 2>/dev/null ||
  find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||')

if [ "$failures" -gt 0 ]; then
  echo "$failures upward includes"
  exit 1
fi
echo "layer includes: every file includes only its own layer and those below"
