package lmrmanip

import (
	"errors"
	"fmt"
	"os"
	"path/filepath"
	"runtime"
	"sync"
	"sync/atomic"
	"syscall"
	"unsafe"
)

// DLLEnv names the environment variable that gives the DLL's path. It is
// read once, when the program starts; a relative path is taken from the
// current folder then, as whoever set it meant, not looked for in the
// folders a bare name is.
const DLLEnv = "LMRMANIP_DLL"

var dllName = dllPath()

func dllPath() string {
	path := os.Getenv(DLLEnv)
	if path == "" {
		return "LMRManip.dll"
	}
	if absolute, err := filepath.Abs(path); err == nil {
		return absolute
	}
	return path
}

// The folders a bare DLL name is looked for in: the program's own folder,
// those the program added with AddDllDirectory, and System32. Never the
// current folder or PATH, where anyone who can leave a file (a document's
// share, a download folder) could plant an LMRManip.dll.
const (
	loadLibrarySearchApplicationDir = 0x00000200
	loadLibrarySearchUserDirs       = 0x00000400
	loadLibrarySearchSystem32       = 0x00000800
	dllSearchFolders                = loadLibrarySearchApplicationDir | loadLibrarySearchUserDirs | loadLibrarySearchSystem32
)

// kernel32 is one of Windows' known DLLs, always taken from System32.
var (
	kernel32           = syscall.NewLazyDLL("kernel32.dll")
	procLoadLibraryExW = kernel32.NewProc("LoadLibraryExW")
)

// loadLibrary loads the DLL at an absolute path, or a bare name from
// dllSearchFolders.
func loadLibrary(path string) (syscall.Handle, error) {
	name, err := syscall.UTF16PtrFromString(path)
	if err != nil {
		return 0, err
	}
	h, _, err := procLoadLibraryExW.Call(uintptr(unsafe.Pointer(name)), 0, dllSearchFolders)
	if h == 0 {
		return 0, err
	}
	return syscall.Handle(h), nil
}

// proc is one export, found by Load.
type proc struct {
	name    string
	address uintptr
}

var (
	procs     []*proc
	loadLock  sync.Mutex
	dllModule syscall.Handle
	loaded    atomic.Bool // set once dllModule and every proc's address are known
)

func newProc(name string) *proc {
	p := &proc{name: name}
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
	loadLock.Lock()
	defer loadLock.Unlock()
	if loaded.Load() {
		return nil
	}
	h, err := loadLibrary(dllName)
	if err != nil {
		return &LoadError{Path: dllName, Err: err}
	}
	for _, p := range procs {
		address, err := syscall.GetProcAddress(h, p.name)
		if err != nil {
			syscall.FreeLibrary(h)
			return fmt.Errorf("lmrmanip: %s has no export %s: %w", dllName, p.name, err)
		}
		p.address = address
	}
	dllModule = h
	loaded.Store(true)
	return nil
}

// LoadError says why the DLL at Path could not be loaded. Err is the
// Windows error, a syscall.Errno.
type LoadError struct {
	Path string
	Err  error
}

const errorBadExeFormat = syscall.Errno(193)

// The DLL each GOARCH needs, as the kit names its folders.
var dllKind = map[string]string{"386": "32-bit x86", "amd64": "64-bit x64", "arm64": "ARM64"}

func (e *LoadError) Error() string {
	// Windows' own text for 193 holds a "%1" that only the loader fills in.
	reason := e.Err.Error()
	if errors.Is(e.Err, errorBadExeFormat) {
		reason = "not a DLL of this program's width"
	}
	return fmt.Sprintf("lmrmanip: cannot load %s: %s (a GOARCH=%s program needs the %s DLL; set %s to its path, or put it beside the program)",
		e.Path, reason, runtime.GOARCH, dllKind[runtime.GOARCH], DLLEnv)
}

func (e *LoadError) Unwrap() error { return e.Err }

// call runs one export with its arguments, each passed as a 32-bit value or
// a pointer, and returns its 32-bit result. A DLL that cannot be loaded is a
// panic with Load's error. Pointers converted to uintptr in a call's
// argument list stay valid for the call: the directive below moves what they
// point to off the stack.
//
//go:uintptrescapes
func call(p *proc, args ...uintptr) int32 {
	if !loaded.Load() {
		if err := Load(); err != nil {
			panic(err)
		}
	}
	r, _, _ := syscall.SyscallN(p.address, args...)
	return int32(r)
}
