package lmrmanip

import (
	"strings"
	"sync/atomic"
	"syscall"
	"testing"
	"unsafe"
)

// The stand-in host has no way to refuse a posted message, so the tests make
// the DLL's own PostMessageA fail, as a full message queue would: its import
// slot is pointed at a function that refuses, and put back afterwards.

var (
	refusedPosts int32
	refusePost   = syscall.NewCallback(func(window, message, wparam, lparam uintptr) uintptr {
		atomic.AddInt32(&refusedPosts, 1)
		return 0
	})
	procVirtualProtect = kernel32.NewProc("VirtualProtect")
	procRtlMoveMemory  = kernel32.NewProc("RtlMoveMemory")
)

const pageReadWrite = 0x04

// The DLL's image is not Go memory: it is read and written by copying, so
// that no address becomes a Go pointer. The directive keeps the Go values
// whose addresses are passed off the stack, as in call.
//
//go:uintptrescapes
func copyMemory(to, from, bytes uintptr) { procRtlMoveMemory.Call(to, from, bytes) }

func peek32(address uintptr) (v uint32) {
	copyMemory(uintptr(unsafe.Pointer(&v)), address, unsafe.Sizeof(v))
	return v
}

func peekPointer(address uintptr) (v uintptr) {
	copyMemory(uintptr(unsafe.Pointer(&v)), address, unsafe.Sizeof(v))
	return v
}

func peekName(address uintptr) string {
	var name []byte
	for {
		var b byte
		copyMemory(uintptr(unsafe.Pointer(&b)), address+uintptr(len(name)), 1)
		if b == 0 {
			return string(name)
		}
		name = append(name, b)
	}
}

// importSlot is the address of the slot through which the module at base
// calls dll!name, found in its import table.
func importSlot(t testing.TB, base uintptr, dll, name string) uintptr {
	t.Helper()
	const pointerBytes = unsafe.Sizeof(uintptr(0))
	header := base + uintptr(peek32(base+0x3c))
	// The import directory, in the optional header's data directories.
	importsAt := header + 24 + 104
	if pointerBytes == 8 {
		importsAt = header + 24 + 120
	}
	ordinalFlag := uintptr(1) << (8*pointerBytes - 1)
	for descriptor := base + uintptr(peek32(importsAt)); peek32(descriptor+12) != 0; descriptor += 20 {
		if !strings.EqualFold(peekName(base+uintptr(peek32(descriptor+12))), dll) {
			continue
		}
		names := base + uintptr(peek32(descriptor))
		slots := base + uintptr(peek32(descriptor+16))
		for i := uintptr(0); ; i++ {
			entry := peekPointer(names + i*pointerBytes)
			if entry == 0 {
				break
			}
			if entry&ordinalFlag == 0 && peekName(base+entry+2) == name {
				return slots + i*pointerBytes
			}
		}
	}
	t.Fatalf("the DLL does not import %s!%s", dll, name)
	return 0
}

func writeSlot(t testing.TB, slot, value uintptr) {
	t.Helper()
	var old uint32
	if r, _, err := procVirtualProtect.Call(slot, unsafe.Sizeof(slot), pageReadWrite, uintptr(unsafe.Pointer(&old))); r == 0 {
		t.Fatalf("VirtualProtect: %v", err)
	}
	copyMemory(slot, uintptr(unsafe.Pointer(&value)), unsafe.Sizeof(value))
	procVirtualProtect.Call(slot, unsafe.Sizeof(slot), uintptr(old), uintptr(unsafe.Pointer(&old)))
}

// withPostsRefused runs body while every PostMessageA of the DLL fails, and
// returns how many it refused.
func withPostsRefused(t testing.TB, body func()) int {
	t.Helper()
	if err := Load(); err != nil {
		t.Fatal(err)
	}
	slot := importSlot(t, uintptr(dllModule), "user32.dll", "PostMessageA")
	original := peekPointer(slot)
	atomic.StoreInt32(&refusedPosts, 0)
	writeSlot(t, slot, refusePost)
	defer writeSlot(t, slot, original)
	body()
	return int(atomic.LoadInt32(&refusedPosts))
}
