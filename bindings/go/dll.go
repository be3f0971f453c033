package lmrmanip

import (
	"fmt"
	"os"
	"strconv"
	"syscall"
)

// DLLEnv names the environment variable that gives the DLL's path. It is
// read once, when the program starts.
const DLLEnv = "LMRMANIP_DLL"

var dll = syscall.NewLazyDLL(dllPath())

func dllPath() string {
	if path := os.Getenv(DLLEnv); path != "" {
		return path
	}
	return "LMRManip.dll"
}

var procs []*syscall.LazyProc

func newProc(name string) *syscall.LazyProc {
	p := dll.NewProc(name)
	procs = append(procs, p)
	return p
}

var (
	procGetLumeralLastError            = newProc("GetLumeralLastError")
	procSetLMDllAttributeInt           = newProc("SetLMDllAttributeInt")
	procGetLMDllAttributeInt           = newProc("GetLMDllAttributeInt")
	procIsLumeralAlive                 = newProc("IsLumeralAlive")
	procGetLumeralAttribute            = newProc("GetLumeralAttribute")
	procStopLumeralSpeech              = newProc("StopLumeralSpeech")
	procIsLumeralVoiceStopped          = newProc("IsLumeralVoiceStopped")
	procGetLumeralStatus               = newProc("GetLumeralStatus")
	procSetLumeralStatus               = newProc("SetLumeralStatus")
	procLumeralSpeech                  = newProc("LumeralSpeech")
	procHasSyncSpeechDone              = newProc("HasSyncSpeechDone")
	procIsLumeralSpeakingNow           = newProc("IsLumeralSpeakingNow")
	procLumeralSimpleSpeechW           = newProc("LumeralSimpleSpeechW")
	procLumeralSimpleSpeechA           = newProc("LumeralSimpleSpeechA")
	procLumeralSpeechAnsiLetter        = newProc("LumeralSpeechAnsiLetter")
	procLumeralSpeechUnicodeLetter     = newProc("LumeralSpeechUnicodeLetter")
	procGetLumeralAnsiLetterReading    = newProc("GetLumeralAnsiLetterReading")
	procGetLumeralUnicodeLetterReading = newProc("GetLumeralUnicodeLetterReading")
	procGetLumeralShortcutKey          = newProc("GetLumeralShortcutKey")
	procLumeralCommand                 = newProc("LumeralCommand")
	procRegisterEventMessage           = newProc("RegisterEventMessage")
	procUnregisterEventMessage         = newProc("UnregisterEventMessage")
)

// Load loads the DLL and finds all its exports. It returns an error that
// names the path it tried when the DLL is missing, has the other width, or
// lacks an export; calling it again retries.
func Load() error {
	if err := dll.Load(); err != nil {
		return fmt.Errorf("lmrmanip: cannot load %s (a %d-bit program needs the %d-bit DLL; set %s to its path, or put it beside the program or on PATH): %w",
			dll.Name, strconv.IntSize, strconv.IntSize, DLLEnv, err)
	}
	for _, p := range procs {
		if err := p.Find(); err != nil {
			return fmt.Errorf("lmrmanip: %s has no export %s: %w", dll.Name, p.Name, err)
		}
	}
	return nil
}

// call runs one export with its arguments, each passed as a 32-bit value or
// a pointer, and returns its 32-bit result. A DLL that cannot be loaded is a
// panic with Load's error. Pointers converted to uintptr in a call's
// argument list stay valid for the call: the directive below moves what they
// point to off the stack.
//
//go:uintptrescapes
func call(p *syscall.LazyProc, args ...uintptr) int32 {
	if p.Find() != nil {
		panic(Load())
	}
	r, _, _ := p.Call(args...)
	return int32(r)
}
