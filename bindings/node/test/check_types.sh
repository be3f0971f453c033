#!/bin/sh
# Compiles a TypeScript user of the package against index.d.ts with the
# machine's node and the TypeScript compiler fetched by bootstrap.sh:
#   check_types.sh TOOLS
set -eu
TOOLS=$1
HERE=$(cd "$(dirname "$0")" && pwd)
node "$TOOLS/node_modules/typescript/bin/tsc" --noEmit --strict --target es2020 --module commonjs \
    --typeRoots "$TOOLS/node_modules/@types" "$HERE/types/usage.ts"
echo "index.d.ts: the TypeScript user compiles, and its misuses are refused"
