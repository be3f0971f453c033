package lmrmanip

import "sync"

// The DLL keeps one last-error code for the whole process, writes it only
// when a call fails and never clears it. So each call that can fail is run
// with the code marked: set to markCode, by setting a library attribute that
// does not exist, the one call that stores a code without talking to the
// host. Only a code other than the mark after the call is a failure.
//
// A mark made while another goroutine's call runs would cover that call's
// failure, so a mark is made only when no call of this package is between
// its start and its reading of the code: calls that overlap share one mark,
// and none of them ever waits for another. A code read after the call was
// then stored since the mark by a failure of this call or of another call
// of the same run of overlapping calls. Overlaps chain: while goroutines
// keep calling with no moment when none is under the mark, the run and the
// mark's age have no bound, and the code can be that of a call that ended
// before this one began. So a failure is never taken for an answer, but
// once a call of the run has failed, an answer equal to the failure value
// (a host answer of -1, IsSpeaking's 0, any Stop) is reported as a failure
// with that code until the run ends, and an error may carry another call's
// code. Every call of the package that makes the DLL store a code is under
// the mark: arguments the DLL would answer with the mark's code are refused
// before the call (attributes.go, letters.go).
const markCode = ErrInvalidArgument

var (
	cellLock       sync.Mutex // guards callsUnderMark, and the mark made with it
	callsUnderMark int
)

func markLastError() {
	call(procSetLMDllAttributeInt, 0, 0)
}

// enterMark marks the code unless overlapping calls share a mark already.
func enterMark() {
	cellLock.Lock()
	if callsUnderMark == 0 {
		markLastError()
	}
	callsUnderMark++
	cellLock.Unlock()
}

func leaveMark() {
	cellLock.Lock()
	callsUnderMark--
	cellLock.Unlock()
}

// codeSinceMark is the code stored since the mark, or ErrUnreported when
// none was.
func codeSinceMark() Code {
	if c := LastError(); c != markCode {
		return c
	}
	return ErrUnreported
}

// markedCall runs export p under the mark and returns its result and the
// code stored since the mark (ErrUnreported for none).
//
//go:uintptrescapes
func markedCall(p *proc, args ...uintptr) (int32, Code) {
	enterMark()
	defer leaveMark()
	v := call(p, args...)
	return v, codeSinceMark()
}

// answer is the result of a marked call: an error only when the result is
// the export's failure value and a code was stored.
func answer(v int32, c Code, failed bool, function string) (int32, error) {
	if failed && c != ErrUnreported {
		return v, &Error{Func: function, Code: c}
	}
	return v, nil
}

// checkedCall runs export p, whose result 0 says it failed, under the mark,
// and returns that failure's error, nil on success.
//
//go:uintptrescapes
func checkedCall(function string, p *proc, args ...uintptr) error {
	v, c := markedCall(p, args...)
	if v != 0 {
		return nil
	}
	return &Error{Func: function, Code: c}
}

// LastError returns the DLL's last-error code of the process, 0 when nothing
// has failed yet. Calls of this package set it too (see the package notes).
func LastError() Code {
	return Code(call(procGetLumeralLastError))
}
