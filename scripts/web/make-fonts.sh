#!/usr/bin/env bash
# The fonts the page draws with, cut down to the characters it needs:
#   make-fonts.sh TOP FONTDIR WORKDIR
# score.ttf: the numbers' serif, digits and the minus sign. dialog.ttf: the
# Japanese Gothic with every character of the dialog template, of the message
# boxes and printable ASCII (addresses, names typed in latin letters).
set -euo pipefail
top=$1 fonts=$2 work=$3
mkdir -p "$fonts" "$work"
serif=$(fc-match -f '%{file}' 'Liberation Serif:bold')
gothic=$(fc-match -f '%{file}' 'IPAPGothic:lang=ja')
case "$gothic" in *ipagp*) ;; *) echo "make-fonts: IPAPGothic is not installed (fonts-ipafont-gothic)" >&2; exit 1 ;; esac
ascii=$(python3 -c 'print("".join(chr(c) for c in range(32, 127)))')
printf '%s' "$ascii" >"$work/dialog-text.txt"
cat "$top/tools/dialog/send_score.dlg" >>"$work/dialog-text.txt"
subset() {
  local font=$1 text=$2 target=$3
  if [ ! -f "$target" ] || [ "$text" -nt "$target" ] || [ "$font" -nt "$target" ]; then
    pyftsubset "$font" --text-file="$text" --output-file="$target.tmp" --layout-features='*'
    mv "$target.tmp" "$target"
  fi
}
printf ' 0123456789-' >"$work/score-text.new"
cmp -s "$work/score-text.new" "$work/score-text.txt" 2>/dev/null || mv "$work/score-text.new" "$work/score-text.txt"
subset "$serif" "$work/score-text.txt" "$fonts/score.ttf"
subset "$gothic" "$work/dialog-text.txt" "$fonts/dialog.ttf"
