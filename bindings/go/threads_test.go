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
