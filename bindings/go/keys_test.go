package lmrmanip

import (
	"reflect"
	"testing"
)

// Key lookups in the table the host publishes, and the subscription,
// readiness and no-op calls, which need no request block either.
func TestKeysAndPresence(t *testing.T) {
	h := startHost(t)
	// Only before the first lookup that finds a table: the DLL then keeps
	// the section open, and every later host rewrites that one.
	if keys := ShortcutKeys(700); keys != nil {
		t.Errorf("keys %v with no table published", keys)
	}
	for _, line := range []string{"keytable version 3", "key 0 65 700", "key 3 68 700", "key 17 90 700",
		"assign 1 49 18350 3 88", "key 5 66 65535"} {
		h.send(line)
	}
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

	refused := withPostsRefused(t, func() {
		wantCode(t, Subscribe(1, 2), "RegisterEventMessage", ErrUnreported)
		wantCode(t, Unsubscribe(1, 2), "UnregisterEventMessage", ErrUnreported)
	})
	if refused != 2 {
		t.Errorf("%d subscription posts refused, want 2", refused)
	}

	Command(3, 4)
	if got := h.pending(""); len(got) != 0 {
		t.Errorf("the host got %v after refused subscriptions and the no-op command", got)
	}
}

// A table whose header is damaged gives no keys.
func TestDamagedKeyTable(t *testing.T) {
	h := startHost(t)
	for _, damage := range []string{
		"keytable-raw 4 9 2",     // an unknown format
		"keytable-raw 0 70000 4", // tables beyond the section
		"keytable-raw 8 3 2",     // entries of the wrong size
	} {
		h.send("keytable version 2")
		h.send("key 0 65 700")
		if keys := ShortcutKeys(700); !reflect.DeepEqual(keys, []Shortcut{{0, 65}}) {
			t.Fatalf("keys %v from a sound table", keys)
		}
		h.send(damage)
		if keys := ShortcutKeys(700); keys != nil {
			t.Errorf("after %q: keys %v", damage, keys)
		}
	}
}
