// Command modzip writes the Go module in a folder as a module zip, the
// layout the go command reads from a module proxy (<module>@v<version>/...),
// with sorted entries and fixed times, so that the same sources always give
// the same bytes.
//
//	go run . MODULE_DIR VERSION OUTPUT.zip
package main

import (
	"archive/zip"
	"fmt"
	"io"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"sort"
	"strings"
	"time"
)

var (
	modulePath   = regexp.MustCompile(`(?m)^module\s+(\S+)`)
	versionConst = regexp.MustCompile(`const Version = "([^"]*)"`)
	fixedTime    = time.Date(2000, 1, 1, 0, 0, 0, 0, time.UTC)
)

// The project's licence, two folders above the module, ships at its root.
const licence = "LICENSE"

// The module's files: go.mod, the README and the Go sources of its one
// package folder, and the licence. Build glue and nested modules stay out,
// and so does any file that is not committed, when the folder is in a git
// checkout: the zip ships under a commit's name.
func moduleFiles(dir string) ([]string, error) {
	present, err := folderFiles(dir)
	if err != nil {
		return nil, err
	}
	names := []string{licence}
	for _, n := range present {
		if n == "go.mod" || n == "README.md" || strings.HasSuffix(n, ".go") {
			names = append(names, n)
		}
	}
	sort.Strings(names)
	return names, nil
}

// The committed files directly in dir, or, outside a git checkout, its
// regular files.
func folderFiles(dir string) ([]string, error) {
	listed, err := exec.Command("git", "-C", dir, "-c", "core.quotePath=false", "ls-files", "--", ":(glob)*").Output()
	if err == nil {
		var names []string
		for _, n := range strings.Split(strings.TrimSuffix(string(listed), "\n"), "\n") {
			if info, err := os.Stat(filepath.Join(dir, n)); n != "" && err == nil && info.Mode().IsRegular() {
				names = append(names, n)
			}
		}
		return names, nil
	}
	entries, err := os.ReadDir(dir)
	if err != nil {
		return nil, err
	}
	var names []string
	for _, e := range entries {
		if e.Type().IsRegular() {
			names = append(names, e.Name())
		}
	}
	return names, nil
}

func sourceOf(dir, name string) string {
	if name == licence {
		return filepath.Join(dir, "..", "..", licence)
	}
	return filepath.Join(dir, name)
}

func read(dir, name string, pattern *regexp.Regexp) (string, error) {
	text, err := os.ReadFile(filepath.Join(dir, name))
	if err != nil {
		return "", err
	}
	m := pattern.FindSubmatch(text)
	if m == nil {
		return "", fmt.Errorf("%s: no %s", name, pattern)
	}
	return string(m[1]), nil
}

func write(dir, version, output string) error {
	module, err := read(dir, "go.mod", modulePath)
	if err != nil {
		return err
	}
	// The module's own Version constant must be the one being released.
	if declared, err := read(dir, "version.go", versionConst); err != nil || declared != version {
		return fmt.Errorf("version.go declares %q, the release is %q (%v)", declared, version, err)
	}
	names, err := moduleFiles(dir)
	if err != nil {
		return err
	}
	out, err := os.Create(output)
	if err != nil {
		return err
	}
	defer out.Close()
	z := zip.NewWriter(out)
	for _, name := range names {
		header := &zip.FileHeader{Name: module + "@v" + version + "/" + name, Method: zip.Deflate, Modified: fixedTime}
		header.SetMode(0o644)
		w, err := z.CreateHeader(header)
		if err != nil {
			return err
		}
		in, err := os.Open(sourceOf(dir, name))
		if err != nil {
			return err
		}
		_, err = io.Copy(w, in)
		in.Close()
		if err != nil {
			return err
		}
	}
	if err := z.Close(); err != nil {
		return err
	}
	return out.Close()
}

func main() {
	if len(os.Args) != 4 {
		fmt.Fprintln(os.Stderr, "usage: modzip MODULE_DIR VERSION OUTPUT.zip")
		os.Exit(2)
	}
	if err := write(os.Args[1], os.Args[2], os.Args[3]); err != nil {
		fmt.Fprintln(os.Stderr, "modzip:", err)
		os.Remove(os.Args[3])
		os.Exit(1)
	}
}
