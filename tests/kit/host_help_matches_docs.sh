#!/bin/sh
# The host's script lines are described twice: in its --help and in
# docs/stand-in-host.md. Both must give the same set of directive forms: the
# help's lines that start with two blanks and a letter under "Script lines",
# up to their description, and the page's indented code lines under the
# headings of "## Script format" (its first example excluded).
set -eu
HOST=$1
DOC=$2
OUT=$3
LOADER=$4
mkdir -p "$OUT"
"$LOADER" "$HOST" --help </dev/null | tr -d '\r' >"$OUT/help.txt"
awk '/^Script lines/ { on = 1; next }
     on && /^[^ ]/ && !/^Script lines/ { on = 0 }
     on && /^  [a-z]/ { sub(/^  /, ""); sub(/  .*/, ""); print }' "$OUT/help.txt" | sort >"$OUT/help-forms.txt"
awk '/^## / { on = ($0 == "## Script format"); sub_on = 0; next }
     on && /^### / { sub_on = 1; next }
     on && sub_on && /^    [a-z]/ { sub(/^    /, ""); print }' "$DOC" | sort >"$OUT/doc-forms.txt"
if [ ! -s "$OUT/help-forms.txt" ] || [ ! -s "$OUT/doc-forms.txt" ]; then
    echo "no directive forms found (help: $(wc -l <"$OUT/help-forms.txt"), page: $(wc -l <"$OUT/doc-forms.txt"))"
    exit 1
fi
if ! diff -u "$OUT/help-forms.txt" "$OUT/doc-forms.txt"; then
    echo "lmrhost --help (-) and $DOC (+) describe different script lines"
    exit 1
fi
echo "$(wc -l <"$OUT/help-forms.txt") directive forms agree"
