package lmrmanip

import (
	"fmt"
	"syscall"
	"time"
	"unsafe"
)

// Speak places a speech request and notifies the host (LumeralSpeech).
// With FlagSync it also waits up to the reply time-out for the host's
// acknowledgement, and without one returns ErrUnreported. A Text holding a
// NUL is syscall.EINVAL, and nothing is sent.
//
// The acknowledgement comes on the one reply event that every client of the
// host shares, and the DLL waits for it after releasing the transaction
// lock, so that other clients can place requests meanwhile: another
// client's reply can be taken for it, and the genuine one then lost to that
// client. A nil error from a synchronous request says that a reply came in
// time, not that the host took this request; ErrUnreported can come for a
// request it did take.
//
// Without FlagSync the request is posted and the host never says it has
// read it. The DLL makes the next request, of any kind, wait up to 200 ms
// for the host's window to take it; a host busy for longer loses it,
// although Speak returned nil. FlagSync (or SpeakAndWait) is the way to be
// sure that the host took the text.
func Speak(s Speech) error {
	r, err := s.request()
	if err != nil {
		return fmt.Errorf("lmrmanip: LumeralSpeech: %w", err)
	}
	return checkedCall("LumeralSpeech", procLumeralSpeech, uintptr(unsafe.Pointer(r)))
}

// SpeakSimple speaks text in one call (LumeralSimpleSpeechW): the DLL sets
// FlagSimple and clears FlagNotify, so flags may ask for FlagSync and
// FlagInsertPauses. A text holding a NUL is syscall.EINVAL. With FlagSync it
// waits for an acknowledgement as Speak does, and another client's reply can
// be taken for it. Without FlagSync the request is posted, and a host busy
// for more than 200 ms can lose it to the next request, as Speak says.
func SpeakSimple(text string, param1 int32, flags Flag, param3 int32) error {
	p, err := syscall.UTF16PtrFromString(text)
	if err != nil {
		return fmt.Errorf("lmrmanip: LumeralSimpleSpeechW: %w", err)
	}
	return checkedCall("LumeralSimpleSpeechW", procLumeralSimpleSpeechW,
		uintptr(unsafe.Pointer(p)), uintptr(param1), uintptr(flags), uintptr(param3))
}

// SpeakSimpleANSI is SpeakSimple for text in the calling thread's ANSI code
// page (LumeralSimpleSpeechA); the text ends at its first NUL. It is posted
// the same way unless flags has FlagSync.
func SpeakSimpleANSI(text []byte, param1 int32, flags Flag, param3 int32) error {
	return checkedCall("LumeralSimpleSpeechA", procLumeralSimpleSpeechA,
		uintptr(unsafe.Pointer(ansiString(text))), uintptr(param1), uintptr(flags), uintptr(param3))
}

// The DLL sets a completion event at the latest 60 s after the host's
// acknowledgement; the wait allows for a slow machine beyond that.
const completionWait = 65 * time.Second

var procCreateEventW = kernel32.NewProc("CreateEventW")

// SpeakAndWait speaks s synchronously and returns once the host has finished
// speaking it: it adds FlagSync|FlagNotify and an event of its own, and
// waits for the DLL to set that event. Without the host's acknowledgement it
// returns ErrUnreported after the reply time-out. Another client's reply can
// be taken for that acknowledgement, as Speak says for FlagSync.
func SpeakAndWait(s Speech) error {
	h, _, err := procCreateEventW.Call(0, 1, 0, 0)
	if h == 0 {
		return fmt.Errorf("lmrmanip: CreateEventW: %w", err)
	}
	event := syscall.Handle(h)
	s.Flags |= FlagSync | FlagNotify
	s.NotifyEvent = event
	if err := Speak(s); err != nil {
		// The DLL has set the event already (no acknowledgement) or never
		// took it (the request was not placed): it is free to close.
		syscall.CloseHandle(event)
		return err
	}
	if got, _ := syscall.WaitForSingleObject(event, uint32(completionWait/time.Millisecond)); got != syscall.WAIT_OBJECT_0 {
		// The DLL's notifier may still set it: leave the handle open.
		return fmt.Errorf("lmrmanip: LumeralSpeech: completion not signalled within %v", completionWait)
	}
	syscall.CloseHandle(event)
	return nil
}

// Stop tells the host to stop speaking, passing param unchanged
// (StopLumeralSpeech). ErrHostNotFound: nothing was sent. ErrBusy: the stop
// was sent, while another transaction held the host. The DLL returns nothing
// from it, so while calls of other goroutines keep overlapping it, another
// call's code can come back here, even that of a call that ended before this
// one began (see lasterror.go).
func Stop(param int32) error {
	if _, c := markedCall(procStopLumeralSpeech, uintptr(param)); c != ErrUnreported {
		return &Error{Func: "StopLumeralSpeech", Code: c}
	}
	return nil
}

// IsSpeaking returns the host's answer to "are you speaking?"
// (IsLumeralSpeakingNow), 0 when its window does not answer within the reply
// time-out, and ErrHostNotFound when it is absent.
func IsSpeaking() (int32, error) {
	v, c := markedCall(procIsLumeralSpeakingNow)
	return answer(v, c, v == 0, "IsLumeralSpeakingNow")
}

// SyncSpeechDone reports whether the last synchronous speech request of any
// client has finished (HasSyncSpeechDone); true before any was made.
func SyncSpeechDone() bool {
	return call(procHasSyncSpeechDone) != 0
}
