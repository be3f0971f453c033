package lmrmanip

import "unsafe"

// The host queries are one command exchange each with the host, serialised
// with every other client's requests. Each blocks for at most three lock
// time-outs plus one reply time-out and the 200 ms wait for a posted request
// (11.2 s with the defaults).

// HostAttribute returns the host's value of attribute id (GetLumeralAttribute).
func HostAttribute(id int32) (int32, error) {
	v, c := markedCall(procGetLumeralAttribute, uintptr(id))
	// 0 is also the result when the host is absent.
	return answer(v, c, v == -1 || v == 0, "GetLumeralAttribute")
}

// IsVoiceStopped returns the host's two answers (IsLumeralVoiceStopped). On
// failure second is 0: the DLL leaves it alone.
func IsVoiceStopped() (first, second int32, err error) {
	first, c := markedCall(procIsLumeralVoiceStopped, uintptr(unsafe.Pointer(&second)))
	first, err = answer(first, c, first == -1, "IsLumeralVoiceStopped")
	return first, second, err
}

// Status returns the host's status value id, passing value to the host
// (GetLumeralStatus). Id 1 is the readiness test, see IsReady.
func Status(id, value int32) (int32, error) {
	v, c := markedCall(procGetLumeralStatus, uintptr(id), uintptr(value))
	return answer(v, c, v == -1, "GetLumeralStatus")
}

// SetStatus sets the host's status value id to first and second and returns
// the host's answer (SetLumeralStatus).
func SetStatus(id, first, second int32) (int32, error) {
	v, c := markedCall(procSetLumeralStatus, uintptr(id), uintptr(first), uintptr(second))
	return answer(v, c, v == -1, "SetLumeralStatus")
}
