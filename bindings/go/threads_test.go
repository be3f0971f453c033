package lmrmanip

import (
	"runtime"
	"sync"
	"sync/atomic"
	"testing"
)

// Threads that make failing calls at once, with no host: each call has the
// DLL's one error cell to tell its failure by, and the others' calls write
// it meanwhile. No failure may come back as an answer.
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
	answered := make([]int64, len(calls))
	var wg sync.WaitGroup
	for i := 0; i < threads; i++ {
		wg.Add(1)
		go func(first int) {
			defer wg.Done()
			runtime.LockOSThread()
			defer runtime.UnlockOSThread()
			for j := 0; j < rounds; j++ {
				k := (first + j) % len(calls)
				if calls[k].run() == nil {
					atomic.AddInt64(&answered[k], 1)
				}
			}
		}(i)
	}
	wg.Wait()
	for k, c := range calls {
		if answered[k] != 0 {
			t.Errorf("%s: %d of its failures came back as answers", c.function, answered[k])
		}
	}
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
