package lmrmanip

import (
	"bytes"
	"sync"
	"syscall"
	"unsafe"
)

// The request block's data area holds 8192 UTF-16 units: no reading is
// longer. The buffers are reused: the DLL ends what it stores with a
// terminator, and leaves the buffer alone when it stores nothing, so only
// the first unit needs clearing.
const readingUnits = 8192

var (
	unitBuffers = sync.Pool{New: func() interface{} { return new([readingUnits + 1]uint16) }}
	byteBuffers = sync.Pool{New: func() interface{} { return new([2*readingUnits + 1]byte) }} // two bytes a unit at most
)

// SpeakLetter hands the host one UTF-16 code unit to speak
// (LumeralSpeechUnicodeLetter), without waiting for it; all 32 bits of ch and
// value reach the host. ErrUnreported when the host's window did not take it.
// The letter is posted and the host never says it has read it: the DLL makes
// the next request wait up to 200 ms for the host's window to take it, and a
// host busy for longer loses it although SpeakLetter returned nil. A letter
// has no synchronous form.
func SpeakLetter(ch rune, value int32) error {
	return checkedCall("LumeralSpeechUnicodeLetter", procLumeralSpeechUnicodeLetter, uintptr(ch), uintptr(value))
}

// SpeakLetterANSI is SpeakLetter for the first character (one or two bytes)
// of text, in the calling thread's ANSI code page
// (LumeralSpeechAnsiLetter). An empty text is ErrInvalidArgument. Posted
// the same way as SpeakLetter.
func SpeakLetterANSI(text []byte, value int32) error {
	const function = "LumeralSpeechAnsiLetter"
	if len(text) == 0 { // the DLL's own code for it could not be told from no code
		return &Error{Func: function, Code: ErrInvalidArgument}
	}
	return checkedCall(function, procLumeralSpeechAnsiLetter, uintptr(unsafe.Pointer(ansiString(text))), uintptr(value))
}

// LetterReading asks the host for the reading of one UTF-16 code unit
// (GetLumeralUnicodeLetterReading) and waits up to the reply time-out for
// it. With ErrBusy the reading may still have come, late: it is then
// returned along with the error.
func LetterReading(ch rune, value int32) (string, error) {
	buffer := unitBuffers.Get().(*[readingUnits + 1]uint16)
	defer unitBuffers.Put(buffer)
	buffer[0] = 0
	err := checkedCall("GetLumeralUnicodeLetterReading", procGetLumeralUnicodeLetterReading, uintptr(ch), uintptr(value),
		uintptr(unsafe.Pointer(&buffer[0])), uintptr(len(buffer)))
	return syscall.UTF16ToString(buffer[:]), err
}

// LetterReadingANSI is LetterReading for the first character of text in the
// calling thread's ANSI code page, with the reading in that code page
// (GetLumeralAnsiLetterReading). An empty text is ErrInvalidArgument.
func LetterReadingANSI(text []byte, value int32) ([]byte, error) {
	const function = "GetLumeralAnsiLetterReading"
	if len(text) == 0 {
		return nil, &Error{Func: function, Code: ErrInvalidArgument}
	}
	buffer := byteBuffers.Get().(*[2*readingUnits + 1]byte)
	defer byteBuffers.Put(buffer)
	if err := checkedCall(function, procGetLumeralAnsiLetterReading, uintptr(unsafe.Pointer(ansiString(text))), uintptr(value),
		uintptr(unsafe.Pointer(&buffer[0])), uintptr(len(buffer))); err != nil {
		return nil, err
	}
	reading := buffer[:]
	if end := bytes.IndexByte(reading, 0); end >= 0 {
		reading = reading[:end]
	}
	return append([]byte(nil), reading...), nil
}
