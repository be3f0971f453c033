package lmrmanip

import (
	"errors"
	"fmt"
	"runtime"
	"sync"
	"sync/atomic"
	"testing"
)

// Threads that make failing calls at once, with no host, while other
// threads make every call that needs no host (attributes, refused ones
// included, presence, subscriptions, keys): each failing call has the DLL's
// one error cell to tell its failure by, and all the others' calls write it
// meanwhile or are refused before they could. No failure may come back as
// an answer or with another code than the absent host's.
func TestConcurrentFailuresStayFailures(t *testing.T) {
	binDir(t)
	if err := Load(); err != nil {
		t.Fatal(err)
	}
	if IsAlive() {
		t.Fatal("a host is running; this test needs none")
	}
	calls := append(transactionCalls("x"),
		exportCall{"StopLumeralSpeech", func() error { return Stop(0) }},
		exportCall{"IsLumeralSpeakingNow", func() error { _, err := IsSpeaking(); return err }})
	const threads, rounds = 6, 10000
	answered, wrongCode := make([]int64, len(calls)), make([]int64, len(calls))
	var failing, others sync.WaitGroup
	done := make(chan struct{})
	for i := 0; i < threads; i++ {
		failing.Add(1)
		go func(first int) {
			defer failing.Done()
			runtime.LockOSThread()
			defer runtime.UnlockOSThread()
			for j := 0; j < rounds; j++ {
				k := (first + j) % len(calls)
				if err := calls[k].run(); err == nil {
					atomic.AddInt64(&answered[k], 1)
				} else if !errors.Is(err, ErrHostNotFound) {
					atomic.AddInt64(&wrongCode[k], 1)
				}
			}
		}(i)
	}
	var otherWrong sync.Map // what went wrong, by call
	// One thread makes every call that needs no host, one the attribute
	// calls alone, whose refusals the DLL would store as the mark's code.
	for _, set := range [][]hostlessCall{hostlessCalls, hostlessCalls[:5]} {
		others.Add(1)
		go func(set []hostlessCall) {
			defer others.Done()
			runtime.LockOSThread()
			defer runtime.UnlockOSThread()
			for j := 0; ; j++ {
				select {
				case <-done:
					return
				default:
				}
				c := set[j%len(set)]
				if wrong := c.run(); wrong != "" {
					otherWrong.Store(c.name, wrong)
				}
			}
		}(set)
	}
	failing.Wait()
	close(done)
	others.Wait()
	for k, c := range calls {
		if answered[k] != 0 || wrongCode[k] != 0 {
			t.Errorf("%s: of its failures %d came back as answers, %d with another code", c.function, answered[k], wrongCode[k])
		}
	}
	otherWrong.Range(func(name, wrong interface{}) bool {
		t.Errorf("%s beside the failing calls: %s", name, wrong)
		return true
	})
}

// A call that needs no host, with what it must give without one: "" when it
// did, else what it gave.
type hostlessCall struct {
	name string
	run  func() string
}

// The attribute calls first.
var hostlessCalls = []hostlessCall{
	{"SetAttribute(AttrPauseUnit)", func() string { return unlessNil(SetAttribute(AttrPauseUnit, 20)) }},
	{"SetAttribute(AttrFixed)", func() string { return unlessRefused(SetAttribute(AttrFixed, 0)) }},
	{"SetAttribute(7)", func() string { return unlessRefused(SetAttribute(7, 0)) }},
	{"LibraryAttribute(AttrFixed)", func() string {
		if v, err := LibraryAttribute(AttrFixed); v != 5 || err != nil {
			return fmt.Sprint(v, err)
		}
		return ""
	}},
	{"LibraryAttribute(7)", func() string { _, err := LibraryAttribute(7); return unlessRefused(err) }},
	{"Command", func() string { Command(1, 2); return "" }},
	{"IsAlive", func() string { return unlessFalse(IsAlive()) }},
	{"IsReady", func() string { return unlessFalse(IsReady()) }},
	{"Subscribe", func() string { return unlessUnreported(Subscribe(1, 2)) }},
	{"Unsubscribe", func() string { return unlessUnreported(Unsubscribe(1, 2)) }},
	{"ShortcutKeys", func() string {
		if keys := ShortcutKeys(700); len(keys) != 0 {
			return fmt.Sprint(keys)
		}
		return ""
	}},
	{"SyncSpeechDone", func() string { SyncSpeechDone(); return "" }},
	// The cell holds the mark or the absent host's code, nothing else.
	{"LastError", func() string {
		if c := LastError(); c != markCode && c != ErrHostNotFound {
			return c.Error()
		}
		return ""
	}},
}

func unlessNil(err error) string {
	if err != nil {
		return err.Error()
	}
	return ""
}

func unlessRefused(err error) string {
	if !errors.Is(err, ErrInvalidArgument) {
		return fmt.Sprint("not refused: ", err)
	}
	return ""
}

func unlessUnreported(err error) string {
	var e *Error
	if !errors.As(err, &e) || e.Code != ErrUnreported {
		return fmt.Sprint("not an unreported failure: ", err)
	}
	return ""
}

func unlessFalse(b bool) string {
	if b {
		return "true"
	}
	return ""
}

// With a host that answers one attribute and fails the other: threads whose
// queries fail, threads whose queries the host answers, and threads asking
// whether it speaks (a quick call that marks the code too, whose answer 0 is
// also its failure value and is not checked). Every failure stays one, and
// every answer that is not a failure value comes back.
func TestConcurrentAnswersAndFailures(t *testing.T) {
	startHost(t, "reply attribute 7 status=0x8000", "reply attribute 8 words=42")
	const rounds = 2500
	kinds := []string{"failing", "failing", "answered", "speaking", "speaking", "speaking"}
	var wrong [2]int64 // failures taken for answers, answers lost
	var wg sync.WaitGroup
	for _, kind := range kinds {
		wg.Add(1)
		go func(kind string) {
			defer wg.Done()
			runtime.LockOSThread()
			defer runtime.UnlockOSThread()
			for j := 0; j < rounds; j++ {
				switch kind {
				case "failing":
					if _, err := HostAttribute(7); err == nil {
						atomic.AddInt64(&wrong[0], 1)
					}
				case "answered":
					if v, err := HostAttribute(8); v != 42 || err != nil {
						atomic.AddInt64(&wrong[1], 1)
					}
				default:
					IsSpeaking()
				}
			}
		}(kind)
	}
	wg.Wait()
	if wrong[0] != 0 || wrong[1] != 0 {
		t.Errorf("%d failures came back as answers, %d answers as failures", wrong[0], wrong[1])
	}
}
