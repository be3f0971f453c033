package lmrmanip

import (
	"reflect"
	"runtime"
	"testing"
	"unicode/utf16"
	"unsafe"
)

// The offsets LumeralSpeech reads the record at, in each width.
func TestSpeechRequestLayout(t *testing.T) {
	var r speechRequest
	got := []uintptr{unsafe.Sizeof(r), unsafe.Offsetof(r.Reserved), unsafe.Offsetof(r.SpeechParam1),
		unsafe.Offsetof(r.SpeechParam2), unsafe.Offsetof(r.SpeechParam3), unsafe.Offsetof(r.Flags),
		unsafe.Offsetof(r.NotifyEvent), unsafe.Offsetof(r.IsAnsi), unsafe.Offsetof(r.Length),
		unsafe.Offsetof(r.Text)}
	want := map[string][]uintptr{
		"386":   {36, 2, 4, 8, 12, 16, 20, 24, 28, 32},
		"amd64": {48, 2, 4, 8, 12, 16, 24, 32, 36, 40},
		"arm64": {48, 2, 4, 8, 12, 16, 24, 32, 36, 40},
	}[runtime.GOARCH]
	if want == nil {
		t.Fatalf("no layout known for GOARCH=%s", runtime.GOARCH)
	}
	for i := range want {
		if got[i] != want[i] {
			t.Errorf("size and offsets %v, want %v", got, want)
			break
		}
	}
}

// The text and Length of the record. The DLL stops at a NUL within Length,
// and the binding always writes one behind the text, so a Length one too
// long would not show in what the host receives: it is checked here.
func TestSpeechRequestText(t *testing.T) {
	cases := []struct {
		name   string
		speech Speech
		ansi   int32
		units  []uint16 // UTF-16 units, or the ANSI bytes
	}{
		{"UTF-16", Speech{Text: "Grüße, 世界 \U0001F600"}, 0, utf16.Encode([]rune("Grüße, 世界 \U0001F600"))},
		{"empty", Speech{}, 0, []uint16{}},
		{"ANSI", Speech{ANSI: []byte("na\xefve"), Text: "ignored"}, 1, []uint16{'n', 'a', 0xef, 'v', 'e'}},
		{"empty ANSI", Speech{ANSI: []byte{}}, 1, []uint16{}},
	}
	for _, c := range cases {
		r, err := c.speech.request()
		if err != nil {
			t.Fatalf("%s: %v", c.name, err)
		}
		got := []uint16{}
		for i := uintptr(0); i < uintptr(r.Length); i++ {
			if c.ansi != 0 {
				got = append(got, uint16(*(*byte)(unsafe.Add(r.Text, i))))
			} else {
				got = append(got, *(*uint16)(unsafe.Add(r.Text, 2*i)))
			}
		}
		if r.IsAnsi != c.ansi || !reflect.DeepEqual(got, c.units) {
			t.Errorf("%s: IsAnsi %d, the Length of %d units holds %v; want IsAnsi %d and %v",
				c.name, r.IsAnsi, r.Length, got, c.ansi, c.units)
		}
	}
}
