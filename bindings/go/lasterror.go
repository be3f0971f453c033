package lmrmanip

// The code set just before a call that can fail. No call this binding makes
// after it sets it: every pointer and size the binding passes is valid.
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

// LastError returns the DLL's last-error code of the process, 0 when nothing
// has failed yet. Calls of this package set it too (see the package notes).
func LastError() Code {
	return Code(call(procGetLumeralLastError))
}
