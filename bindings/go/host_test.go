package lmrmanip

import (
	"bufio"
	"encoding/json"
	"errors"
	"io"
	"os"
	"os/exec"
	"path/filepath"
	"sync"
	"testing"
	"time"
)

// The tests drive the stand-in host of a build tree: LMR_BIN names its bin
// folder (as a Windows path), and LMRMANIP_DLL the DLL in it.
func binDir(t testing.TB) string {
	dir := os.Getenv("LMR_BIN")
	if dir == "" {
		t.Skip("LMR_BIN is not set: these tests need a build tree's lmrhost.exe")
	}
	return dir
}

// report is one JSON line of the host.
type report map[string]interface{}

func (r report) event() string { s, _ := r["event"].(string); return s }

// num is a 32-bit field, which the host shows unsigned; a missing one fails
// the test.
func (r report) num(t testing.TB, key string) int64 {
	t.Helper()
	v, ok := r[key].(float64)
	if !ok {
		t.Fatalf("no number %q in %v", key, r)
	}
	return int64(int32(uint32(int64(v))))
}

func (r report) text(key string) string { s, _ := r[key].(string); return s }

// host is a running lmrhost.exe --json and the reports it has written.
type host struct {
	t       testing.TB
	cmd     *exec.Cmd
	stdin   io.WriteCloser
	out     *os.File
	exited  chan error
	arrived chan struct{}
	mu      sync.Mutex
	reports []report
	taken   int
}

// startHost starts the host with script lines applied at start, waits for it
// to be up and stops it when the test ends.
func startHost(t testing.TB, script ...string) *host {
	t.Helper()
	args := []string{"--json"}
	for _, line := range script {
		args = append(args, "-e", line)
	}
	h := &host{t: t, exited: make(chan error, 1), arrived: make(chan struct{}, 1)}
	h.cmd = exec.Command(filepath.Join(binDir(t), "lmrhost.exe"), args...)
	h.cmd.Stderr = os.Stderr
	var err error
	if h.stdin, err = h.cmd.StdinPipe(); err != nil {
		t.Fatal(err)
	}
	// A pipe of our own rather than StdoutPipe: Wine's helper processes may
	// keep its write end, so it is closed from this side once the host ends.
	r, w, err := os.Pipe()
	if err != nil {
		t.Fatal(err)
	}
	h.out, h.cmd.Stdout = r, w
	if err := h.cmd.Start(); err != nil {
		t.Fatalf("cannot start the stand-in host: %v", err)
	}
	w.Close()
	go h.read()
	go func() { h.exited <- h.cmd.Wait() }()
	t.Cleanup(h.stop)
	// The first window of a fresh Wine prefix can take seconds.
	h.next("started", 30*time.Second)
	return h
}

func (h *host) read() {
	scanner := bufio.NewScanner(h.out)
	scanner.Buffer(make([]byte, 1<<16), 1<<20)
	for scanner.Scan() {
		var r report
		if json.Unmarshal(scanner.Bytes(), &r) != nil {
			r = report{"event": "unparsed", "line": scanner.Text()}
		}
		h.mu.Lock()
		h.reports = append(h.reports, r)
		h.mu.Unlock()
		select {
		case h.arrived <- struct{}{}:
		default:
		}
	}
}

// next returns the first report of the event after those already taken,
// taking it and every report before it; none within timeout fails the test.
func (h *host) next(event string, timeout time.Duration) report {
	h.t.Helper()
	deadline := time.After(timeout)
	for {
		h.mu.Lock()
		for h.taken < len(h.reports) {
			r := h.reports[h.taken]
			h.taken++
			if r.event() == event {
				h.mu.Unlock()
				return r
			}
		}
		h.mu.Unlock()
		select {
		case <-h.arrived:
		case <-deadline:
			h.t.Fatalf("the host reported no %q within %v", event, timeout)
		}
	}
}

// seen is the next report of the event, which the call just made must have
// caused at once.
func (h *host) seen(event string) report {
	h.t.Helper()
	return h.next(event, 5*time.Second)
}

// pending lists the reports of the event (of any event when it is "") not
// taken yet, after a moment for late ones.
func (h *host) pending(event string) []report {
	time.Sleep(200 * time.Millisecond)
	h.mu.Lock()
	defer h.mu.Unlock()
	var found []report
	for _, r := range h.reports[h.taken:] {
		if event == "" || r.event() == event {
			found = append(found, r)
		}
	}
	return found
}

// send applies one script line while the host runs.
func (h *host) send(line string) {
	h.t.Helper()
	if _, err := io.WriteString(h.stdin, line+"\n"); err != nil {
		h.t.Fatalf("cannot write to the host: %v", err)
	}
	if r := h.next("applied", 10*time.Second); r.text("line") != line {
		h.t.Fatalf("the host applied %q, not %q", r.text("line"), line)
	}
}

// stop ends the host the clean way and checks that it did.
func (h *host) stop() {
	io.WriteString(h.stdin, "quit\n")
	select {
	case err := <-h.exited:
		if err != nil {
			h.t.Errorf("the stand-in host did not end cleanly: %v", err)
		}
	case <-time.After(10 * time.Second):
		h.cmd.Process.Kill()
		<-h.exited
		h.t.Errorf("the stand-in host did not end within 10 s")
	}
	h.out.Close()
}

// withReplyTimeout shortens the DLL's reply time-out for one test.
func withReplyTimeout(t testing.TB, ms int32) {
	SetAttribute(AttrReplyTimeout, ms)
	t.Cleanup(func() { SetAttribute(AttrReplyTimeout, 3500) })
}

// exportCall is one call of the binding, named by the export it makes.
type exportCall struct {
	function string
	run      func() error
}

// transactionCalls are the calls that take the host to themselves for an
// exchange, a speech, a letter or a reading; text is what they send (its
// first letter for the letter calls).
func transactionCalls(text string) []exportCall {
	letter := []rune(text)[0]
	return []exportCall{
		{"GetLumeralAttribute", func() error { _, err := HostAttribute(7); return err }},
		{"IsLumeralVoiceStopped", func() error { _, _, err := IsVoiceStopped(); return err }},
		{"GetLumeralStatus", func() error { _, err := Status(2, 0); return err }},
		{"SetLumeralStatus", func() error { _, err := SetStatus(2, 1, 1); return err }},
		{"LumeralSpeech", func() error { return Speak(Speech{Text: text}) }},
		{"LumeralSimpleSpeechW", func() error { return SpeakSimple(text, 0, 0, 0) }},
		{"LumeralSimpleSpeechA", func() error { return SpeakSimpleANSI([]byte(text), 0, 0, 0) }},
		{"LumeralSpeechUnicodeLetter", func() error { return SpeakLetter(letter, 0) }},
		{"LumeralSpeechAnsiLetter", func() error { return SpeakLetterANSI([]byte(string(letter)), 0) }},
		{"GetLumeralUnicodeLetterReading", func() error { _, err := LetterReading(letter, 0); return err }},
		{"GetLumeralAnsiLetterReading", func() error { _, err := LetterReadingANSI([]byte(string(letter)), 0); return err }},
	}
}

// wantCode checks that err is an *Error of the export with the code.
func wantCode(t testing.TB, err error, function string, code Code) {
	t.Helper()
	var e *Error
	if !errors.As(err, &e) || e.Func != function || !errors.Is(err, code) {
		t.Errorf("got error %v, want %s failing with %v", err, function, code)
	}
}
