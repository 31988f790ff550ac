#!/usr/bin/env bash
# Checks that the product's sources (everything but tests/, tools/ and bench/)
# are formatted as .clang-format says, with Debian 12's clang-format 14:
#   scripts/check-format.sh          lists the files that differ, exits 1 if any
#   scripts/check-format.sh --fix    formats them in place
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is missing (apt-get install clang-format-14)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -E '^(tests|tools|bench)/')
if [ "${1:-}" = "--fix" ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "$f"
    bad=1
  fi
done
if [ "$bad" -ne 0 ]; then
  echo "check-format: the files above differ from .clang-format; scripts/check-format.sh --fix formats them" >&2
fi
exit "$bad"
