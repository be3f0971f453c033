package lmrmanip

import (
	"syscall"
	"unsafe"
)

// Flag is a bit of a speech request's flags. Bits other than these reach the
// host unchanged.
type Flag uint32

const (
	FlagSimple       Flag = 0x00000004 // set by the simple speech calls
	FlagSync         Flag = 0x00010000 // wait for the host's acknowledgement
	FlagNotify       Flag = 0x00020000 // with FlagSync and a NotifyEvent: set the event when the speech has finished
	FlagTagged       Flag = 0x00080000 // set by the DLL when pause insertion rewrote the text
	FlagInsertPauses Flag = 0x00200000 // turn runs of spaces into pause tags
)

// speechRequest is the record LumeralSpeech reads: 36 bytes in a 32-bit
// process; in a 64-bit one NotifyEvent and Text are 8 bytes at their natural
// alignment, 48 bytes in all. Go's own alignment gives both layouts.
type speechRequest struct {
	Version      uint16
	Reserved     uint16
	SpeechParam1 int32
	SpeechParam2 int32
	SpeechParam3 int32
	Flags        uint32
	NotifyEvent  syscall.Handle
	IsAnsi       int32
	Length       uint32 // bytes (ANSI) or UTF-16 units, no terminator
	Text         unsafe.Pointer
}

// Speech is one speech request.
type Speech struct {
	Text string // sent as UTF-16; it must not hold a NUL
	// ANSI, when not nil, is sent instead of Text: bytes in the ANSI code
	// page of the calling thread, which the DLL converts.
	ANSI                   []byte
	Param1, Param2, Param3 int32 // passed to the host unchanged
	Flags                  Flag
	// NotifyEvent, with FlagSync|FlagNotify, is set when the host has
	// finished the speech (or at once when it does not acknowledge it). It
	// must stay open until then. SpeakAndWait does all of this.
	NotifyEvent syscall.Handle
}

func (s *Speech) request() (*speechRequest, error) {
	r := &speechRequest{
		Version:      1,
		SpeechParam1: s.Param1,
		SpeechParam2: s.Param2,
		SpeechParam3: s.Param3,
		Flags:        uint32(s.Flags),
		NotifyEvent:  s.NotifyEvent,
	}
	if s.ANSI != nil {
		r.IsAnsi = 1
		r.Length = uint32(len(s.ANSI))
		r.Text = unsafe.Pointer(ansiString(s.ANSI))
		return r, nil
	}
	units, err := syscall.UTF16FromString(s.Text)
	if err != nil {
		return nil, err
	}
	r.Length = uint32(len(units) - 1)
	r.Text = unsafe.Pointer(&units[0])
	return r, nil
}

// ansiString is a NUL-terminated copy of text, for the calls that take a C
// string.
func ansiString(text []byte) *byte {
	z := make([]byte, len(text)+1)
	copy(z, text)
	return &z[0]
}
