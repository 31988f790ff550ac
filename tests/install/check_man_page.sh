#!/usr/bin/env bash
# The man page renders without warnings and documents every option and
# setting that --help lists, so one added later cannot be left out of it.
set -euo pipefail
build=$1
page="$build/packaging/nubilo-mini.6"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || { echo "no $section section"; exit 1; }
done
options=$("$build/nubilo-mini" --help | grep -oE '^  --[a-z0-9-]+' | sed 's/^ *//')
[ -n "$options" ] || { echo "--help lists no options"; exit 1; }
missing=0
for option in $options; do
  # Each option heads an entry of OPTIONS (rendered at the start of a line).
  if ! sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text" | grep -qE "^ +$option( |$)"; then
    echo "the man page's OPTIONS lack $option"
    missing=1
  fi
done
# And every setting of the environment that --help names, under ENVIRONMENT.
settings=$("$build/nubilo-mini" --help | sed -n '/^Settings in the environment:/,/^$/p' | grep -oE '^  [A-Z_]+' |
  sed 's/^ *//')
for setting in $settings; do
  if ! sed -n '/^ENVIRONMENT/,/^[A-Z]/p' <<<"$text" | grep -qE "^ +$setting( |$)"; then
    echo "the man page's ENVIRONMENT lacks $setting"
    missing=1
  fi
done
exit $missing
