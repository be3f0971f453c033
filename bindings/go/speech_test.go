package lmrmanip

import (
	"errors"
	"strconv"
	"syscall"
	"testing"
	"time"
)

// Each speech call as the host receives it.
func TestSpeech(t *testing.T) {
	h := startHost(t)
	SetAttribute(AttrPauseUnit, 30)
	t.Cleanup(func() { SetAttribute(AttrPauseUnit, 20) })
	cases := []struct {
		name                   string
		run                    func() error
		flags                  Flag
		param1, param2, param3 int64
		text                   string
	}{
		{"SpeakSimple", func() error { return SpeakSimple("Grüße, 世界", -5, 0x40000000|FlagNotify, 7) },
			FlagSimple | 0x40000000, -5, 0, 7, "Grüße, 世界"},
		{"SpeakSimple with pauses", func() error { return SpeakSimple("a  b", 0, FlagInsertPauses, 0) },
			FlagSimple | FlagInsertPauses | FlagTagged, 0, 0, 0, `a\Pau=60\b`},
		{"SpeakSimpleANSI", func() error { return SpeakSimpleANSI([]byte("caf\xe9\x00tail"), 1, 0, 2) },
			FlagSimple, 1, 0, 2, "café"},
		{"Speak", func() error { return Speak(Speech{Text: "Hello", Param1: 1, Param2: -2, Param3: 3, Flags: 0x100}) },
			0x100, 1, -2, 3, "Hello"},
		{"Speak ANSI", func() error { return Speak(Speech{ANSI: []byte("na\xefve"), Param2: 9}) },
			0, 0, 9, 0, "naïve"},
		{"Speak empty", func() error { return Speak(Speech{}) }, 0, 0, 0, 0, ""},
	}
	for _, c := range cases {
		if err := c.run(); err != nil {
			t.Errorf("%s: %v", c.name, err)
			continue
		}
		r := h.seen("speech")
		got := []int64{r.num(t, "flags"), r.num(t, "param1"), r.num(t, "param2"), r.num(t, "param3")}
		want := []int64{int64(c.flags), c.param1, c.param2, c.param3}
		for i := range want {
			if got[i] != want[i] || r.text("text") != c.text {
				t.Errorf("%s: host got flags, params %v text %q; want %v %q", c.name, got, r.text("text"), want, c.text)
				break
			}
		}
	}
	if err := SpeakSimple("a\x00b", 0, 0, 0); !errors.Is(err, syscall.EINVAL) {
		t.Errorf("text with a NUL: %v", err)
	}
	if err := Speak(Speech{Text: "a\x00b"}); !errors.Is(err, syscall.EINVAL) {
		t.Errorf("text with a NUL: %v", err)
	}
	if got := h.pending("speech"); len(got) != 0 {
		t.Errorf("texts with a NUL reached the host: %v", got)
	}

	// Stop and the speaking query.
	if err := Stop(-7); err != nil {
		t.Error(err)
	}
	if got := h.seen("stop").num(t, "lparam"); got != -7 {
		t.Errorf("stop value %d", got)
	}
	for _, answer := range []int32{3, -1} {
		h.send("speaking " + strconv.Itoa(int(answer)))
		if v, err := IsSpeaking(); v != answer || err != nil {
			t.Errorf("IsSpeaking = %d, %v; want %d", v, err, answer)
		}
	}
	withReplyTimeout(t, 300)
	h.send("speaking 1 hang=1500")
	if v, err := IsSpeaking(); v != 0 || err != nil {
		t.Errorf("hung window: IsSpeaking = %d, %v; want 0", v, err)
	}
}

// Synchronous speech: waiting for the host to finish, following it, and the
// host not acknowledging it.
func TestSyncSpeech(t *testing.T) {
	h := startHost(t, "sync done=400")
	start := time.Now()
	if err := SpeakAndWait(Speech{Text: "wait for me", Param1: 4}); err != nil {
		t.Fatal(err)
	}
	if waited := time.Since(start); waited < 350*time.Millisecond {
		t.Errorf("returned after %v, before the host finished", waited)
	}
	r := h.seen("speech")
	if Flag(r.num(t, "flags")) != FlagSync|FlagNotify || r.text("text") != "wait for me" || r.num(t, "param1") != 4 {
		t.Errorf("host got %v", r)
	}
	h.seen("sync-done")
	if !SyncSpeechDone() {
		t.Error("SyncSpeechDone false after the speech finished")
	}

	// A synchronous request under way until a stop finishes it.
	h.send("sync done=never")
	if err := Speak(Speech{Text: "long", Flags: FlagSync}); err != nil {
		t.Fatal(err)
	}
	if SyncSpeechDone() {
		t.Error("SyncSpeechDone true while the speech is under way")
	}
	if err := Stop(0); err != nil {
		t.Fatal(err)
	}
	h.seen("sync-done")
	if !SyncSpeechDone() {
		t.Error("SyncSpeechDone false after the stop")
	}

	withReplyTimeout(t, 300)
	h.send("sync ack=off")
	wantCode(t, Speak(Speech{Text: "x", Flags: FlagSync}), "LumeralSpeech", ErrUnreported)
	wantCode(t, SpeakAndWait(Speech{Text: "x"}), "LumeralSpeech", ErrUnreported)
	wantCode(t, SpeakSimple("x", 0, FlagSync, 0), "LumeralSimpleSpeechW", ErrUnreported)
	wantCode(t, SpeakSimpleANSI([]byte("x"), 0, FlagSync, 0), "LumeralSimpleSpeechA", ErrUnreported)
}
