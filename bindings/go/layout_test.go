package lmrmanip

import (
	"runtime"
	"testing"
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
