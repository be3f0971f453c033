package lmrmanip

import (
	"reflect"
	"testing"
	"time"
)

// words is the command record the host received.
func words(r report) []int64 {
	raw, _ := r["words"].([]interface{})
	var w []int64
	for _, v := range raw {
		f, _ := v.(float64)
		w = append(w, int64(int32(uint32(int64(f)))))
	}
	return w
}

// Each query as the host receives it, and the host's answer as its result.
func TestHostQueries(t *testing.T) {
	h := startHost(t, "reply * * words=42,-3,8,9")
	cases := []struct {
		name                    string
		run                     func() (int32, error)
		command, param1, param2 int64
		words                   []int64
	}{
		{"HostAttribute(7)", func() (int32, error) { return HostAttribute(7) }, 1000, 0, 7, []int64{0, 0, 0, 0}},
		{"IsVoiceStopped", func() (int32, error) {
			first, second, err := IsVoiceStopped()
			if second != -3 {
				t.Errorf("second answer %d", second)
			}
			return first, err
		}, 1001, 0, 7950, []int64{0, 0, 0, 0}},
		{"Status(5, 9)", func() (int32, error) { return Status(5, 9) }, 1002, 9, 5, []int64{0, 0, 0, 0}},
		{"SetStatus(4, -1, 0x7FFFFFFF)", func() (int32, error) { return SetStatus(4, -1, 0x7FFFFFFF) },
			1003, 0, 4, []int64{0, -1, 0x7FFFFFFF, 0}},
	}
	for _, c := range cases {
		v, err := c.run()
		if v != 42 || err != nil {
			t.Errorf("%s = %d, %v; want 42", c.name, v, err)
		}
		r := h.seen("command")
		got := []int64{r.num(t, "command"), r.num(t, "param1"), r.num(t, "param2")}
		if want := []int64{c.command, c.param1, c.param2}; !reflect.DeepEqual(got, want) || !reflect.DeepEqual(words(r), c.words) {
			t.Errorf("%s: host got command, param1, param2 %v words %v; want %v %v", c.name, got, words(r), want, c.words)
		}
	}

	// The host failing and the host too slow. Each reply carries words, so
	// that a second answer taken from a failed reply shows.
	withReplyTimeout(t, 300)
	failures := []struct {
		rule string
		code Code
	}{
		{"reply * * words=42,-3 status=0x8000", ErrReplyError},
		{"reply * * words=42,-3 status=0xC000", ErrReplyErrorMarked},
		{"reply * * words=42,-3 delay=800", ErrNoReply},
		{"reply * * silent", ErrNoReply},
	}
	for _, f := range failures {
		h.send(f.rule)
		_, err := HostAttribute(7)
		wantCode(t, err, "GetLumeralAttribute", f.code)
		_, second, err := IsVoiceStopped()
		wantCode(t, err, "IsLumeralVoiceStopped", f.code)
		if second != 0 {
			t.Errorf("%s: second answer %d from a failed query", f.rule, second)
		}
		_, err = Status(2, 0)
		wantCode(t, err, "GetLumeralStatus", f.code)
		_, err = SetStatus(2, 0, 0)
		wantCode(t, err, "SetLumeralStatus", f.code)
	}

	// Answers that equal a failure result are answers, though the last
	// failure left its code.
	h.send("reply * * words=-1,0")
	for _, run := range []func() (int32, error){
		func() (int32, error) { return Status(2, 0) },
		func() (int32, error) { return SetStatus(2, 0, 0) },
		func() (int32, error) { v, _, err := IsVoiceStopped(); return v, err },
	} {
		if v, err := run(); v != -1 || err != nil {
			t.Errorf("answer -1 came back as %d, %v", v, err)
		}
	}
	h.send("reply attribute 3 words=0")
	if v, err := HostAttribute(3); v != 0 || err != nil {
		t.Errorf("answer 0 came back as %d, %v", v, err)
	}
}

// A host that keeps the request block: the lock time-out runs out, and the
// block comes back once the host lets it go.
func TestHeldBlock(t *testing.T) {
	startHost(t, "reply attribute 7 words=1 hold=800", "reply attribute 8 words=9")
	SetAttribute(AttrLockTimeout, 300)
	t.Cleanup(func() { SetAttribute(AttrLockTimeout, 2500) })
	_, err := HostAttribute(7)
	wantCode(t, err, "GetLumeralAttribute", ErrBlockBusy)
	SetAttribute(AttrLockTimeout, 2500)
	if v, err := HostAttribute(8); v != 9 || err != nil {
		t.Errorf("after the hold: HostAttribute(8) = %d, %v", v, err)
	}
}

// Another transaction that keeps the host: every call that needs the host
// to itself gives up after the lock time-out, and the stop goes out all the
// same. The long transaction, a reading whose reply the host signals late,
// runs in a goroutine of its own, so on another thread, as another client
// would; the others start once the host has reported its request.
func TestBusyHost(t *testing.T) {
	h := startHost(t, "reading-mode late=4000")
	withReplyTimeout(t, 6000)
	SetAttribute(AttrLockTimeout, 100)
	t.Cleanup(func() { SetAttribute(AttrLockTimeout, 2500) })

	reading := make(chan error, 1)
	go func() { _, err := LetterReading('A', 0); reading <- err }()
	h.next("reading", 5*time.Second)
	calls := append(transactionCalls("busy"),
		exportCall{"StopLumeralSpeech", func() error { return Stop(5) }})
	for _, c := range calls {
		wantCode(t, c.run(), c.function, ErrBusy)
	}
	if got := h.seen("stop").num(t, "lparam"); got != 5 {
		t.Errorf("stop value %d", got)
	}
	if got := h.pending(""); len(got) != 0 {
		t.Errorf("the host got %v from busy calls", got)
	}
	if err := <-reading; err != nil {
		t.Errorf("the long reading failed: %v", err)
	}
}
