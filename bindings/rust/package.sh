#!/bin/sh
# Packs the crates' sources into one archive that two builds make byte for
# byte the same: names sorted, times, owners and modes fixed, no gzip stamp.
# The project's LICENSE, two folders up, goes in at the top, after them.
#   package.sh SOURCE_DIR PREFIX OUTPUT FILE...   (FILE relative to SOURCE_DIR)
set -eu
source_dir=$1 prefix=$2 output=$3
shift 3
cd "$source_dir"
printf '%s\n' "$@" | LC_ALL=C sort |
    tar --format=gnu --owner=0 --group=0 --numeric-owner --mtime=@0 --mode='u=rwX,go=rX' \
        --transform "s,^,$prefix/," -cf - -T - -C ../.. LICENSE |
    gzip -n -9 >"$output.part"
mv "$output.part" "$output"
