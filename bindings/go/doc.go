// Package lmrmanip drives the running speech host through LMRManip.dll.
//
// Each function calls one export of the DLL, loaded at run time with
// syscall.NewLazyDLL: no cgo, and the same code for GOARCH=386 and amd64 (the
// DLL must have the program's width). The DLL is taken from the path in the
// LMRMANIP_DLL environment variable when it is set, otherwise "LMRManip.dll"
// is looked up the Windows way: the program's folder, the current folder,
// the system folders, then PATH. Call Load first to get a missing or
// unloadable DLL as an error; any other call panics with that error.
//
// A failed call returns an *Error carrying the DLL's last-error code. Test it
// with errors.Is against the Err* codes:
//
//	if err := lmrmanip.SpeakSimple("Hello", 0, 0, 0); errors.Is(err, lmrmanip.ErrHostNotFound) {
//		// the host is not running
//	}
//
// The DLL keeps one last-error code for the whole process. To tell a failure
// from a result that only looks like one (a host query answered with -1),
// the binding sets that code to ErrInvalidArgument, by setting an unknown
// library attribute, just before each call that can fail, and reads
// it afterwards only when the result looks like a failure. Code in the same
// process that reads GetLumeralLastError directly sees that value. When calls
// fail at the same moment in several goroutines, an error may carry the code
// of another goroutine's call.
package lmrmanip
