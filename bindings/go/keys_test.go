package lmrmanip

import (
	"reflect"
	"testing"
)

// Key lookups in the table the host publishes, and the subscription and
// readiness calls, which need no request block either.
func TestKeysAndPresence(t *testing.T) {
	h := startHost(t, "keytable version 3", "key 0 65 700", "key 3 68 700", "key 17 90 700",
		"assign 1 49 18350 3 88", "key 5 66 65535")
	cases := []struct {
		command uint32
		want    []Shortcut
	}{
		{700, []Shortcut{{0, 65}, {4, 68}, {4096, 90}}},
		{18350, []Shortcut{{3, 88}}},
		{65535, []Shortcut{{5, 66}}},
		{701, nil},
	}
	for _, c := range cases {
		if got := ShortcutKeys(c.command); !reflect.DeepEqual(got, c.want) {
			t.Errorf("ShortcutKeys(%d) = %v, want %v", c.command, got, c.want)
		}
	}

	if !IsAlive() || !IsReady() {
		t.Error("host not seen alive and ready")
	}
	h.send("ready off")
	if IsReady() || !IsAlive() {
		t.Error("host not ready still seen ready")
	}
	if err := Subscribe(5, -7); err != nil {
		t.Error(err)
	}
	if err := Unsubscribe(6, 8); err != nil {
		t.Error(err)
	}
	for _, c := range []struct {
		event          string
		wparam, lparam int64
	}{{"subscribe", -7, 5}, {"unsubscribe", 8, 6}} {
		if r := h.seen(c.event); r.num(t, "wparam") != c.wparam || r.num(t, "lparam") != c.lparam {
			t.Errorf("host got %v", r)
		}
	}
}
