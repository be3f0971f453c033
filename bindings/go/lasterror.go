package lmrmanip

import "sync"

// The DLL keeps one last-error code for the whole process, writes it only
// when a call fails and never clears it. A call whose result cannot tell a
// failure from an answer (a host query answered with -1, a stop that returns
// nothing) is therefore run with the code marked first: set to markCode, by
// setting a library attribute that does not exist, the one call that stores
// a code without talking to the host. Only a code other than the mark after
// the call is a failure of that call.
//
// A mark is only sound while no other goroutine marks until the code has
// been read, so marking, calling and reading happen under cellLock. The DLL
// runs host transactions one at a time anyway (its transaction mutex, shared
// by all processes), so the lock costs the queries little. A call whose
// result tells its failure by itself (0) marks only when the lock is free at
// once, so that it never waits behind a query, and reads the code only after
// it failed; the code it then finds may be another call's, but a failure is
// never taken for an answer.
const markCode = ErrInvalidArgument

var cellLock sync.Mutex

func markLastError() {
	call(procSetLMDllAttributeInt, 0, 0)
}

// codeSinceMark is the code that a call after markLastError set, or
// ErrUnreported when it set none.
func codeSinceMark() Code {
	if c := LastError(); c != markCode {
		return c
	}
	return ErrUnreported
}

// markedCall runs export p with the code marked, and returns its result and
// the code it set (ErrUnreported for none), all under cellLock.
//
//go:uintptrescapes
func markedCall(p *proc, args ...uintptr) (int32, Code) {
	cellLock.Lock()
	defer cellLock.Unlock()
	markLastError()
	v := call(p, args...)
	return v, codeSinceMark()
}

// answer is the result of a marked call: an error only when the result is
// the export's failure value and the call set a code.
func answer(v int32, c Code, failed bool, function string) (int32, error) {
	if failed && c != ErrUnreported {
		return v, &Error{Func: function, Code: c}
	}
	return v, nil
}

// checkedCall runs export p, whose result 0 says it failed, and returns that
// failure's error, nil on success. It marks the code when cellLock is free,
// without waiting for it. The error carries ErrUnreported when the code
// after the failure is the mark: the call set none, or another goroutine's
// mark covered it.
//
//go:uintptrescapes
func checkedCall(function string, p *proc, args ...uintptr) error {
	if cellLock.TryLock() {
		markLastError()
		cellLock.Unlock()
	}
	if call(p, args...) != 0 {
		return nil
	}
	return &Error{Func: function, Code: codeSinceMark()}
}

// LastError returns the DLL's last-error code of the process, 0 when nothing
// has failed yet. Calls of this package set it too (see the package notes).
func LastError() Code {
	return Code(call(procGetLumeralLastError))
}
