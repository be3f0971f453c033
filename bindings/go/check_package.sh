#!/bin/sh
# Checks the module zip as a user gets it: the same sources give the same
# bytes, and a program of its own module, pointed at the unpacked module by
# a replace directive, builds for Windows and loads the DLL under Wine.
#   check_package.sh GO ZIP MODULE_DIR VERSION WORK_DIR DLL_WINDOWS_PATH
set -eu
GO=$1 ZIP=$2 MODULE_DIR=$3 VERSION=$4 WORK=$5 DLL=$6
rm -rf "$WORK" && mkdir -p "$WORK/unpacked" "$WORK/app"

(cd "$MODULE_DIR/modzip" && "$GO" run . "$MODULE_DIR" "$VERSION" "$WORK/again.zip")
cmp "$ZIP" "$WORK/again.zip" || { echo "the zip differs from one made again from the same sources"; exit 1; }

(cd "$WORK/unpacked" && cmake -E tar xf "$ZIP")
MODULE=$(sed -n 's/^module[[:space:]]*//p' "$MODULE_DIR/go.mod")
# A replace directive cannot name a folder with "@" in it: the user moves it.
mv "$WORK/unpacked/$MODULE@v$VERSION" "$WORK/lmrmanip-go"
cat > "$WORK/app/main.go" <<'GO'
package main

import (
	"fmt"
	"os"

	"lmrmanip.example/lmrmanip"
)

func main() {
	if err := lmrmanip.Load(); err != nil {
		fmt.Println(err)
		os.Exit(1)
	}
	fmt.Println("lmrmanip", lmrmanip.Version, "loaded; host running:", lmrmanip.IsAlive())
}
GO
cd "$WORK/app"
"$GO" mod init example.com/app >/dev/null 2>&1
"$GO" mod edit -require="$MODULE@v$VERSION" -replace="$MODULE=$WORK/lmrmanip-go"
GOOS=windows GOARCH=386 "$GO" build -o app.exe .
want="lmrmanip $VERSION loaded; host running: false"
# The DLL named by the variable, then found beside the program (run from
# another folder: the current one is never searched).
out=$(LMRMANIP_DLL=$DLL wine app.exe)
echo "$out"
[ "$out" = "$want" ]
cp "$(printf '%s' "${DLL#Z:}" | tr '\\' /)" .
out=$(cd .. && wine app/app.exe)
echo "$out"
[ "$out" = "$want" ]
