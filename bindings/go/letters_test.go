package lmrmanip

import (
	"bytes"
	"testing"
)

// Letters as the host receives them, readings as it answers them, and the
// ways a reading fails.
func TestLetters(t *testing.T) {
	h := startHost(t, `reading 65 Ay`, `reading 66 \u00e9t\u00e9`)
	letters := []struct {
		name      string
		run       func() error
		character int64
		value     int64
	}{
		{"SpeakLetter", func() error { return SpeakLetter('é', 9) }, 0xE9, 9},
		{"SpeakLetter, all 32 bits", func() error { return SpeakLetter(0x12345, -1) }, 0x12345, -1},
		{"SpeakLetterANSI", func() error { return SpeakLetterANSI([]byte("\xe9tude"), 4) }, 0xE9, 4},
	}
	for _, c := range letters {
		if err := c.run(); err != nil {
			t.Errorf("%s: %v", c.name, err)
			continue
		}
		r := h.seen("letter")
		if r.num(t, "character") != c.character || r.num(t, "value") != c.value {
			t.Errorf("%s: host got character %d value %d", c.name, r.num(t, "character"), r.num(t, "value"))
		}
	}

	// Letters the host's window does not take.
	refused := withPostsRefused(t, func() {
		wantCode(t, SpeakLetter('a', 0), "LumeralSpeechUnicodeLetter", ErrUnreported)
		wantCode(t, SpeakLetterANSI([]byte("a"), 0), "LumeralSpeechAnsiLetter", ErrUnreported)
	})
	if refused != 2 {
		t.Errorf("%d letter posts refused, want 2", refused)
	}
	if got := h.pending("letter"); len(got) != 0 {
		t.Errorf("refused letters reached the host: %v", got)
	}

	if got, err := LetterReading('A', 3); got != "Ay" || err != nil {
		t.Errorf("LetterReading('A') = %q, %v", got, err)
	}
	if r := h.seen("reading"); r.num(t, "character") != 65 || r.num(t, "value") != 3 {
		t.Errorf("host got reading request %v", r)
	}
	if got, err := LetterReading('B', 0); got != "été" || err != nil {
		t.Errorf("LetterReading('B') = %q, %v", got, err)
	}
	if got, err := LetterReadingANSI([]byte("B"), 0); !bytes.Equal(got, []byte("\xe9t\xe9")) || err != nil {
		t.Errorf("LetterReadingANSI(B) = %q, %v", got, err)
	}
	if r := h.seen("reading"); r.num(t, "character") != 66 {
		t.Errorf("host got reading request %v", r)
	}

	_, err := LetterReadingANSI(nil, 0)
	wantCode(t, err, "GetLumeralAnsiLetterReading", ErrInvalidArgument)
	wantCode(t, SpeakLetterANSI([]byte{}, 0), "LumeralSpeechAnsiLetter", ErrInvalidArgument)

	withReplyTimeout(t, 300)
	failures := []struct {
		mode    string
		code    Code
		reading string // what the Unicode form still returns
	}{
		{"reading-mode fail", ErrReadingFailed, ""},
		{"reading-mode never", ErrReadingFailed, ""},
		{"reading-mode late=1200", ErrBusy, "Ay"},
	}
	for _, f := range failures {
		h.send(f.mode)
		got, err := LetterReading('A', 0)
		wantCode(t, err, "GetLumeralUnicodeLetterReading", f.code)
		if got != f.reading {
			t.Errorf("%s: reading %q, want %q", f.mode, got, f.reading)
		}
		ansi, err := LetterReadingANSI([]byte("A"), 0)
		wantCode(t, err, "GetLumeralAnsiLetterReading", f.code)
		if ansi != nil {
			t.Errorf("%s: ANSI reading %q", f.mode, ansi)
		}
	}
}
