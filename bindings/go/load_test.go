package lmrmanip

import (
	"errors"
	"os"
	"os/exec"
	"path/filepath"
	"strconv"
	"strings"
	"syscall"
	"testing"
)

// With LMR_LOAD_CHILD set, the test program is the child of TestLoadErrors:
// it reports what Load says about the DLL it was given, and ends.
func TestMain(m *testing.M) {
	if os.Getenv("LMR_LOAD_CHILD") != "" {
		result := "ok"
		var code syscall.Errno
		if err := Load(); errors.As(err, &code) {
			result = err.Error() + " errno=" + strconv.Itoa(int(code))
		} else if err != nil {
			result = err.Error()
		}
		os.Stdout.WriteString("LOAD: " + result + "\n")
		os.Exit(0)
	}
	os.Exit(m.Run())
}

// A DLL missing, of the other width or lacking an export gives an error that
// names it and says what to do.
func TestLoadErrors(t *testing.T) {
	dir := binDir(t)
	hint := "set " + DLLEnv + " to its path"
	cases := []struct {
		name, dll string
		want      []string
	}{
		{"this width", filepath.Join(dir, "LMRManip.dll"), []string{"LOAD: ok"}},
		{"missing", filepath.Join(dir, "NoSuch.dll"), []string{hint, "errno=126"}},
		// A module that loads but is not the library.
		{"no export", filepath.Join(os.Getenv("SystemRoot"), "System32", "kernel32.dll"),
			[]string{"has no export GetLumeralLastError", "errno=127"}},
	}
	if other := os.Getenv("LMR_OTHER_BIN"); other != "" {
		// Windows' "not a valid application" for a DLL of the other width.
		cases = append(cases, struct {
			name, dll string
			want      []string
		}{"other width", filepath.Join(other, "LMRManip.dll"), []string{hint, "errno=193"}})
	}
	for _, c := range cases {
		line := loadInChild(t, "", c.dll)
		if len(c.want) > 1 {
			c.want = append(c.want, c.dll)
		}
		for _, w := range c.want {
			if !strings.Contains(line, w) {
				t.Errorf("%s: child said %q, want %q in it", c.name, line, w)
			}
		}
		if strings.Contains(line, "%1") {
			t.Errorf("%s: the message has an unfilled insert: %q", c.name, line)
		}
	}
}

// loadInChild runs Load in a child test program started in folder dir (the
// test's own when empty) with DLLEnv set to dll, and returns what it said.
func loadInChild(t *testing.T, dir, dll string) string {
	t.Helper()
	cmd := exec.Command(os.Args[0])
	cmd.Dir = dir
	cmd.Env = append(os.Environ(), "LMR_LOAD_CHILD=1", DLLEnv+"="+dll)
	out, err := cmd.Output()
	if err != nil {
		t.Fatalf("the child failed: %v", err)
	}
	for _, l := range strings.Split(string(out), "\n") {
		if strings.HasPrefix(l, "LOAD: ") {
			return strings.TrimSpace(l)
		}
	}
	return ""
}

// An LMRManip.dll in the current folder is never loaded: the bare name is
// looked for only beside the program, in the folders it added and in
// System32. The planted DLL leaves a file beside itself when loaded, as the
// control with its explicit path shows.
func TestPlantedDLLIsNotLoaded(t *testing.T) {
	planted, err := os.ReadFile(filepath.Join(binDir(t), "lmr_planted.dll"))
	if err != nil {
		t.Fatal(err)
	}
	dir := t.TempDir()
	plantedPath := filepath.Join(dir, "LMRManip.dll")
	if err := os.WriteFile(plantedPath, planted, 0o644); err != nil {
		t.Fatal(err)
	}
	marker := filepath.Join(dir, "planted-loaded")

	if line := loadInChild(t, dir, ""); !strings.Contains(line, "errno=126") {
		t.Errorf("with LMRManip.dll only in the current folder the child said %q, want errno=126", line)
	}
	if _, err := os.Stat(marker); err == nil {
		t.Fatal("the DLL planted in the current folder was loaded")
	}

	if line := loadInChild(t, dir, plantedPath); !strings.Contains(line, "has no export") {
		t.Errorf("the planted DLL by its path: the child said %q", line)
	}
	if _, err := os.Stat(marker); err != nil {
		t.Errorf("the planted DLL loaded by its path left no marker: %v", err)
	}
}

// A relative LMRMANIP_DLL is taken from the current folder, as whoever set
// it meant, and an error names the file it resolved to.
func TestRelativeDLLPathIsTakenFromTheCurrentFolder(t *testing.T) {
	library, err := os.ReadFile(filepath.Join(binDir(t), "LMRManip.dll"))
	if err != nil {
		t.Fatal(err)
	}
	dir := t.TempDir()
	for _, name := range []string{"LMRManip.dll", filepath.Join("sub", "LMRManip.dll")} {
		if err := os.MkdirAll(filepath.Dir(filepath.Join(dir, name)), 0o755); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(filepath.Join(dir, name), library, 0o644); err != nil {
			t.Fatal(err)
		}
	}
	cases := []struct{ dll, want string }{
		{"LMRManip.dll", "LOAD: ok"},
		{`sub\LMRManip.dll`, "LOAD: ok"},
		{`.\sub\LMRManip.dll`, "LOAD: ok"},
		{`sub\NoSuch.dll`, "cannot load " + filepath.Join(dir, "sub", "NoSuch.dll") + ":"},
	}
	for _, c := range cases {
		if line := loadInChild(t, dir, c.dll); !strings.Contains(line, c.want) {
			t.Errorf("%s=%s in %s: the child said %q, want %q in it", DLLEnv, c.dll, dir, line, c.want)
		}
	}
}
