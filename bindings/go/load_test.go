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
		{"no export", "kernel32.dll", []string{"has no export GetLumeralLastError", "errno=127"}},
	}
	if other := os.Getenv("LMR_OTHER_BIN"); other != "" {
		// Windows' "not a valid application" for a DLL of the other width.
		cases = append(cases, struct {
			name, dll string
			want      []string
		}{"other width", filepath.Join(other, "LMRManip.dll"), []string{hint, "errno=193"}})
	}
	for _, c := range cases {
		cmd := exec.Command(os.Args[0])
		cmd.Env = append(os.Environ(), "LMR_LOAD_CHILD=1", DLLEnv+"="+c.dll)
		out, _ := cmd.Output()
		line := ""
		for _, l := range strings.Split(string(out), "\n") {
			if strings.HasPrefix(l, "LOAD: ") {
				line = strings.TrimSpace(l)
			}
		}
		if len(c.want) > 1 {
			c.want = append(c.want, c.dll)
		}
		for _, w := range c.want {
			if !strings.Contains(line, w) {
				t.Errorf("%s: child said %q, want %q in it", c.name, line, w)
			}
		}
	}
}
