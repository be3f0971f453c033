#!/bin/sh
# The host's command line is described twice: in its --help and in
# docs/stand-in-host.md. Both must give the same
# - usage line: the help's "Usage:" line and the page's first code line;
# - options: the help's lines that start with two blanks and a dash, up to
#   their description, and the first cells of the page's "## Command line"
#   table;
# - script lines: the help's lines that start with two blanks and a letter
#   under "Script lines", up to their description, and the page's indented
#   code lines under the headings of "## Script format" (its first example
#   excluded);
# - expectation lines: the same lines of the help under "Expectation lines",
#   and the first cells of the page's "## Expectations" table;
# - exit codes: the numbers of the help's "Exit codes:" sentence and the
#   first cells of the page's "## Exit codes" table.
set -eu
HOST=$1
DOC=$2
OUT=$3
LOADER=$4
mkdir -p "$OUT"
"$LOADER" "$HOST" --help </dev/null | tr -d '\r' >"$OUT/help.txt"
failed=0

# Compares the help's and the page's lists of one kind: NAME HELP-AWK DOC-AWK.
compare() {
    awk "$2" "$OUT/help.txt" | sort >"$OUT/help-$1.txt"
    awk "$3" "$DOC" | sort >"$OUT/doc-$1.txt"
    if [ ! -s "$OUT/help-$1.txt" ] || [ ! -s "$OUT/doc-$1.txt" ]; then
        echo "no $1 found (help: $(wc -l <"$OUT/help-$1.txt"), page: $(wc -l <"$OUT/doc-$1.txt"))"
        failed=1
    elif ! diff -u "$OUT/help-$1.txt" "$OUT/doc-$1.txt"; then
        echo "lmrhost --help (-) and $DOC (+) give different $1"
        failed=1
    else
        echo "$(wc -l <"$OUT/help-$1.txt") $1 agree"
    fi
}

# The first backquoted text of a table row, with the table's \| as |.
first_cell='function first_cell(row) { split(row, parts, "`"); gsub(/\\[|]/, "|", parts[2]); return parts[2] }'
# The lines of a help section that start with two blanks and a letter, up
# to their description.
help_forms() {
    printf '%s\n' "/^$1/ { on = 1; next }" "on && /^[^ ]/ { on = 0 }" \
        'on && /^  [a-z]/ { sub(/^  /, ""); sub(/  .*/, ""); print }'
}
# The lines of the page's section HEADING selected by PATTERN, as ACTION
# gives them.
doc_section() {
    printf '%s\n' "$first_cell" "/^## / { on = (\$0 == \"## $1\"); next }" "on && $2 { $3 }"
}

compare "usage lines" '/^Usage: / { sub(/^Usage: /, ""); print }' \
    '/^    lmrhost\.exe / && !done { sub(/^    /, ""); print; done = 1 }'
compare "options" '/^  -/ { sub(/^  /, ""); sub(/  .*/, ""); print }' \
    "$(doc_section "Command line" '/^\| `-/' 'print first_cell($0)')"
compare "script lines" "$(help_forms "Script lines")" \
    '/^## / { on = ($0 == "## Script format"); sub_on = 0; next }
     on && /^### / { sub_on = 1; next }
     on && sub_on && /^    [a-z]/ { sub(/^    /, ""); print }'
compare "expectation lines" "$(help_forms "Expectation lines")" \
    "$(doc_section "Expectations" '/^\| `/' 'print first_cell($0)')"
compare "exit codes" \
    '/^Exit codes:/ { on = 1 }
     on && /^$/ { on = 0 }
     on { n = split($0, words, /[^0-9A-Za-z-]+/); for (i = 1; i <= n; ++i) if (words[i] ~ /^[0-9]+$/) print words[i] }' \
    "$(doc_section "Exit codes" '/^\| [0-9]+ \|/' 'split($0, cells, /[ |]+/); print cells[2]')"
exit "$failed"
