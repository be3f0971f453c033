package lmrmanip

// Attribute is the id of a library attribute of this process.
type Attribute int32

// The library attributes. Their values are per process and not saved.
const (
	AttrFixed        Attribute = 1    // read-only, always 5
	AttrPauseUnit    Attribute = 10   // ms of pause per space in pause insertion, 0..10000, default 20
	AttrReplyTimeout Attribute = 1000 // ms the DLL waits for the host's reply, low 16 bits kept, default 3500
	AttrLockTimeout  Attribute = 1001 // ms the DLL waits for the transaction lock, low 16 bits kept, default 2500
)

// The DLL stores ErrInvalidArgument, the mark of lasterror.go, for an id it
// refuses, outside any mark: that would erase the failure of a call running
// meanwhile. So a refused id never reaches the DLL.
func settable(id Attribute) bool {
	return id == AttrPauseUnit || id == AttrReplyTimeout || id == AttrLockTimeout
}

func readable(id Attribute) bool { return id == AttrFixed || settable(id) }

// SetAttribute changes a library attribute (SetLMDllAttributeInt). The DLL
// clamps or cuts the value as each attribute says. An id that cannot be set
// (AttrFixed or an unknown one) is ErrInvalidArgument, refused before the
// call: the DLL is not called and its last error stays as it was.
func SetAttribute(id Attribute, value int32) error {
	if !settable(id) {
		return &Error{Func: "SetLMDllAttributeInt", Code: ErrInvalidArgument}
	}
	call(procSetLMDllAttributeInt, uintptr(id), uintptr(value))
	return nil
}

// LibraryAttribute returns a library attribute (GetLMDllAttributeInt); an
// unknown id is ErrInvalidArgument, refused as by SetAttribute.
func LibraryAttribute(id Attribute) (int32, error) {
	if !readable(id) {
		return -1, &Error{Func: "GetLMDllAttributeInt", Code: ErrInvalidArgument}
	}
	return call(procGetLMDllAttributeInt, uintptr(id)), nil
}

// Command calls LumeralCommand, which accepts two values and does nothing.
func Command(first, second int32) {
	call(procLumeralCommand, uintptr(first), uintptr(second))
}
