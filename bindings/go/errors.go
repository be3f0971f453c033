package lmrmanip

import "fmt"

// Code is a last-error code of the DLL. Each non-zero value names one kind of
// failure; the Err* constants are the ones the DLL sets. A Code is an error,
// so errors.Is(err, ErrBusy) tells what a call's *Error carries.
type Code int32

// The DLL's last-error codes, and ErrUnreported for a failure that the DLL
// reports by its result alone.
const (
	// ErrUnreported: the call failed and set no code. The host did not
	// acknowledge a synchronous speech request within the reply time-out,
	// the host's window did not take a letter request or a subscription, or
	// the host is absent for a subscription.
	ErrUnreported Code = 0

	ErrHostNotFound      Code = 1   // the host's window was not found
	ErrNotInitialised    Code = 2   // message not registered, request block not mapped, or an ANSI conversion failed
	ErrBlockBusy         Code = 3   // the block mutex was not acquired in time
	ErrNoReply           Code = 4   // the host did not reply within the reply time-out
	ErrReplyError        Code = 5   // the host reported a failure
	ErrReplyErrorMarked  Code = 6   // the host reported a marked failure
	ErrBusy              Code = 10  // another transaction held the host past the lock time-out, or a reading came late
	ErrReadingFailed     Code = 11  // the host could not give a reading
	ErrBadRequestVersion Code = 100 // a speech request whose version is not 1
	ErrInvalidArgument   Code = 101 // a missing text or buffer, or an unknown attribute id
)

var codeText = map[Code]string{
	ErrUnreported:        "failed without a last-error code",
	ErrHostNotFound:      "host not found",
	ErrNotInitialised:    "not initialised",
	ErrBlockBusy:         "request block busy",
	ErrNoReply:           "no reply from the host",
	ErrReplyError:        "the host reported a failure",
	ErrReplyErrorMarked:  "the host reported a marked failure",
	ErrBusy:              "host busy",
	ErrReadingFailed:     "reading failed",
	ErrBadRequestVersion: "bad speech request version",
	ErrInvalidArgument:   "invalid argument",
}

func (c Code) Error() string {
	text, known := codeText[c]
	if !known {
		text = "unknown failure"
	}
	return fmt.Sprintf("%s (code %d)", text, int32(c))
}

// Error is the failure of one call: the export that failed and the code it
// set (ErrUnreported when it set none).
type Error struct {
	Func string // the DLL export, e.g. "GetLumeralStatus"
	Code Code
}

func (e *Error) Error() string { return "lmrmanip: " + e.Func + ": " + e.Code.Error() }

// Unwrap gives the code, for errors.Is and errors.As.
func (e *Error) Unwrap() error { return e.Code }
