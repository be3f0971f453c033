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

// SetAttribute changes a library attribute (SetLMDllAttributeInt). The DLL
// clamps or cuts the value as each attribute says. An id that cannot be set
// (AttrFixed or an unknown one) changes nothing and sets the last error to
// ErrInvalidArgument, which the DLL does not otherwise report.
func SetAttribute(id Attribute, value int32) {
	call(procSetLMDllAttributeInt, uintptr(id), uintptr(value))
}

// LibraryAttribute returns a library attribute (GetLMDllAttributeInt); an
// unknown id is ErrInvalidArgument.
func LibraryAttribute(id Attribute) (int32, error) {
	v := call(procGetLMDllAttributeInt, uintptr(id))
	if v == -1 { // no defined attribute can hold -1
		return v, &Error{Func: "GetLMDllAttributeInt", Code: ErrInvalidArgument}
	}
	return v, nil
}

// Command calls LumeralCommand, which accepts two values and does nothing.
func Command(first, second int32) {
	call(procLumeralCommand, uintptr(first), uintptr(second))
}
