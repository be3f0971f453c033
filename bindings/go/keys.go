package lmrmanip

import "unsafe"

// Shortcut is one key assignment of a host command: a modifier code and a
// key code.
type Shortcut struct {
	Modifier uint16
	Key      uint16
}

// ShortcutKeys returns the keys the host assigns to command, in the host's
// table order (GetLumeralShortcutKey, once per match): at most 12, none when
// the host or its key table is missing or damaged.
func ShortcutKeys(command uint32) []Shortcut {
	var keys []Shortcut
	// Each call gives the number of matches and one of them.
	for index, count := 0, 1; index < count; index++ {
		var s Shortcut
		count = int(call(procGetLumeralShortcutKey, uintptr(command),
			uintptr(unsafe.Pointer(&s.Modifier)), uintptr(unsafe.Pointer(&s.Key)), uintptr(index)))
		if index < count {
			keys = append(keys, s)
		}
	}
	return keys
}
