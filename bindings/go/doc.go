// Package lmrmanip drives the running speech host through LMRManip.dll.
//
// Each function calls one export of the DLL, loaded at run time: no cgo, and
// the same code for GOARCH=386, amd64 and arm64 (the DLL must have the
// program's width). The DLL is taken from the path in the LMRMANIP_DLL
// environment variable when it is set (a relative one from the current
// folder at start), otherwise "LMRManip.dll" is looked
// for in the program's own folder, in the folders the program added with
// AddDllDirectory, and in System32; never in the current folder or on PATH,
// where anyone who can leave a file could plant a DLL of that name
// (LoadLibraryExW with LOAD_LIBRARY_SEARCH_APPLICATION_DIR,
// LOAD_LIBRARY_SEARCH_USER_DIRS and LOAD_LIBRARY_SEARCH_SYSTEM32; Windows 7
// needs its update KB2533623 for those). Call Load first to get a missing or
// unloadable DLL as an error; any other call panics with that error.
//
// A failed call returns an *Error carrying the DLL's last-error code. Test it
// with errors.Is against the Err* codes:
//
//	if err := lmrmanip.SpeakSimple("Hello", 0, 0, 0); errors.Is(err, lmrmanip.ErrHostNotFound) {
//		// the host is not running
//	}
//
// The DLL keeps one last-error code for the whole process, which no call
// clears. To tell a failure from a result that only looks like one (a host
// query answered with -1, IsSpeaking's 0, a stop that returns nothing), the
// binding sets that code to ErrInvalidArgument, by setting an unknown library
// attribute, before each call that can fail, and reads it afterwards: only a
// code other than that mark is a failure. A mark made while another
// goroutine's call runs would cover that call's failure, so the binding marks
// only when none of its calls is running: calls that overlap share one mark,
// and none waits for another. A failure is therefore never returned as an
// answer. But overlaps chain: while goroutines keep calling with no moment
// when none of the package's calls runs, one mark serves them all, so after
// any of them fails, an error may carry the code of another call, even one
// that ended before this call began, and a result that equals the failure
// value (a host answer of -1, IsSpeaking's 0, a stop that went out) is
// reported as that failure, until such a moment comes. Code in the same
// process that reads GetLumeralLastError directly sees the mark. An
// attribute id that the DLL would refuse is refused by the binding without
// calling it, since the DLL's own refusal stores the mark's code.
package lmrmanip
