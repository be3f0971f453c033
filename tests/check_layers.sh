#!/bin/sh
# Each folder of src/ includes only itself and the folders below it, in this
# order from the bottom: shared, context, channel, characters, then speech and
# keys side by side. src/DllMain.cpp, above them all, wires them together.
# The host, the client and the test-host library use shared/ alone (and the
# public headers).
set -eu
SRC=$1/src
rank() {
    case $1 in
        shared) echo 0 ;; context) echo 1 ;; channel) echo 2 ;; characters) echo 3 ;;
        speech | keys) echo 4 ;; *) echo 99 ;;
    esac
}
failed=0
for folder in shared context channel characters speech keys; do
    own=$(rank "$folder")
    for used in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$SRC/$folder"/* | sort -u); do
        if [ "$used" != "$folder" ] && [ "$(rank "$used")" -ge "$own" ]; then
            echo "src/$folder uses src/$used:"
            grep -n "#include \"$used/" "$SRC/$folder"/*
            failed=1
        fi
    done
done
for program in "$1/host" "$1/tools/lmrclient" "$1/testhost"; do
    if grep -n '#include "\(context\|channel\|characters\|speech\|keys\)/' "$program"/*; then
        echo "${program#$1/} uses a folder of the library other than src/shared"
        failed=1
    fi
done
# Inside the host, one file uses another one way only: no two of them
# include each other's header.
for file in "$1"/host/*.cpp; do
    own=$(basename "$file" .cpp)
    for used in $(sed -n 's/^#include "\([A-Za-z]*\)\.h"/\1/p' "$file"); do
        other="$1/host/$used.cpp"
        if [ "$used" != "$own" ] && [ -f "$other" ] && grep -q "^#include \"$own\.h\"" "$other"; then
            echo "host/$own.cpp and host/$used.cpp include each other's header"
            failed=1
        fi
    done
done
[ "$failed" = 0 ] && echo "every folder uses only those below it"
exit "$failed"
