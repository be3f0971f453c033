package lmrmanip

// The code set just before a call that can fail. None of those calls sets it
// itself: the binding passes only valid pointers and sizes, and refuses an
// empty ANSI letter before the call.
const primeCode = ErrInvalidArgument

// primeLastError sets the last error to primeCode, through the one call that
// sets a code without talking to the host: setting an attribute that does not
// exist.
func primeLastError() {
	call(procSetLMDllAttributeInt, 0, 0)
}

// codeSincePrime is the code that the call after primeLastError set, or
// ErrUnreported when it set none.
func codeSincePrime() Code {
	if c := LastError(); c != primeCode {
		return c
	}
	return ErrUnreported
}

// failure is the error of a call whose result said it failed.
func failure(function string) error {
	return &Error{Func: function, Code: codeSincePrime()}
}

// checked tells a failure from a host answer that equals the failure result:
// only a failure sets a code.
func checked(v int32, function string) (int32, error) {
	if c := codeSincePrime(); c != ErrUnreported {
		return v, &Error{Func: function, Code: c}
	}
	return v, nil
}

// LastError returns the DLL's last-error code of the process, 0 when nothing
// has failed yet. Calls of this package set it too (see the package notes).
func LastError() Code {
	return Code(call(procGetLumeralLastError))
}
