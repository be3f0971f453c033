package lmrmanip

import "testing"

// With no host running every call that needs it fails with ErrHostNotFound,
// and the presence calls say it is gone without a code.
func TestWithoutHost(t *testing.T) {
	binDir(t)
	if err := Load(); err != nil {
		t.Fatal(err)
	}
	if IsAlive() || IsReady() {
		t.Fatal("a host is running; this test needs none")
	}
	calls := append(transactionCalls("x"),
		exportCall{"LumeralSpeech", func() error { return SpeakAndWait(Speech{Text: "x"}) }},
		exportCall{"StopLumeralSpeech", func() error { return Stop(0) }},
		exportCall{"IsLumeralSpeakingNow", func() error { _, err := IsSpeaking(); return err }})
	for _, c := range calls {
		wantCode(t, c.run(), c.function, ErrHostNotFound)
	}
	wantCode(t, Subscribe(1, 2), "RegisterEventMessage", ErrUnreported)
	wantCode(t, Unsubscribe(1, 2), "UnregisterEventMessage", ErrUnreported)
	if keys := ShortcutKeys(700); len(keys) != 0 {
		t.Errorf("keys %v without a host", keys)
	}
}

// The library attributes live in the process and need no host.
func TestLibraryAttributes(t *testing.T) {
	binDir(t)
	t.Cleanup(func() { SetAttribute(AttrPauseUnit, 20); SetAttribute(AttrLockTimeout, 2500) })
	cases := []struct {
		id          Attribute
		set, stored int32
	}{
		{AttrPauseUnit, 20000, 10000},
		{AttrReplyTimeout, 70000, 4464},
		{AttrLockTimeout, -1, 65535},
	}
	for _, c := range cases {
		SetAttribute(c.id, c.set)
		if v, err := LibraryAttribute(c.id); v != c.stored || err != nil {
			t.Errorf("attribute %d set to %d reads %d, %v; want %d", c.id, c.set, v, err, c.stored)
		}
	}
	SetAttribute(AttrReplyTimeout, 3500)
	if v, err := LibraryAttribute(AttrFixed); v != 5 || err != nil {
		t.Errorf("fixed attribute %d, %v", v, err)
	}

	// Refused ids never reach the DLL, whose refusal would store the
	// binding's mark: the last error stays the absent host's, and the no-op
	// command leaves it alone too.
	if Stop(0) == nil {
		t.Fatal("a host is running; this test needs none")
	}
	_, err := LibraryAttribute(4)
	wantCode(t, err, "GetLMDllAttributeInt", ErrInvalidArgument)
	wantCode(t, SetAttribute(AttrFixed, 9), "SetLMDllAttributeInt", ErrInvalidArgument)
	wantCode(t, SetAttribute(4, 9), "SetLMDllAttributeInt", ErrInvalidArgument)
	Command(3, 4)
	if c := LastError(); c != ErrHostNotFound {
		t.Errorf("last error %v after the refused attribute calls", c)
	}
	if v, _ := LibraryAttribute(AttrFixed); v != 5 {
		t.Errorf("fixed attribute changed to %d", v)
	}
}
