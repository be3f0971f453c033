package lmrmanip

import (
	"fmt"
	"os"
	"runtime"
	"sort"
	"sync"
	"syscall"
	"testing"
	"unsafe"
)

// The same calls made from C by the bindings' call timer of the build tree
// (LMR_CALL_TIMER, bench/CallTimer.c, which numbers the kinds),
// timed in the same run, alternately with the binding's, so that both meet
// the same machine and the same host.
var (
	procTimeCalls = syscall.NewLazyDLL(os.Getenv("LMR_CALL_TIMER")).NewProc("LmrTimeCalls")
	procQPC       = kernel32.NewProc("QueryPerformanceCounter")
	procQPF       = kernel32.NewProc("QueryPerformanceFrequency")
)

func counter(p *syscall.LazyProc) int64 {
	var v int64
	p.Call(uintptr(unsafe.Pointer(&v)))
	return v
}

func median(ns []float64) float64 {
	sort.Float64s(ns)
	return ns[len(ns)/2]
}

const benchText = "Benchmark text of 29 units..."

// Each kind's median through the binding (ns/op) and from C (c-ns/op), and
// their ratio.
func BenchmarkBindingAgainstC(b *testing.B) {
	binDir(b)
	if os.Getenv("LMR_CALL_TIMER") == "" {
		b.Skip("LMR_CALL_TIMER is not set")
	}
	startHost(b, "keytable version 3", "assign 1 49 18350 3 88")
	nsPerTick := 1e9 / float64(counter(procQPF))
	text, _ := syscall.UTF16PtrFromString(benchText)
	kinds := []struct {
		name string
		kind int
		run  func()
	}{
		{"IsLumeralAlive", 1, func() { IsAlive() }},
		{"LumeralSimpleSpeechW", 3, func() { SpeakSimple(benchText, 0, 0, 0) }},
		{"GetLumeralStatus", 4, func() { Status(2, 0) }},
		{"LumeralSpeechUnicodeLetter", 5, func() { SpeakLetter('A', 0) }},
		{"GetLumeralUnicodeLetterReading", 6, func() { LetterReading('A', 0) }},
		{"GetLumeralShortcutKey", 8, func() { ShortcutKeys(18350) }},
	}
	for _, k := range kinds {
		b.Run(k.name, func(b *testing.B) {
			goNs, cNs := make([]float64, b.N), make([]float64, b.N)
			for i := 0; i < b.N; i++ {
				start := counter(procQPC)
				k.run()
				goNs[i] = float64(counter(procQPC)-start) * nsPerTick
				var microseconds float64
				// The reading buffer the binding passes: readingUnits and its terminator.
				procTimeCalls.Call(uintptr(k.kind), 1, uintptr(unsafe.Pointer(text)), readingUnits+1,
					uintptr(unsafe.Pointer(&microseconds)))
				cNs[i] = microseconds * 1e3
			}
			goMedian, cMedian := median(goNs), median(cNs)
			b.ReportMetric(goMedian, "ns/op")
			b.ReportMetric(cMedian, "c-ns/op")
			b.ReportMetric(goMedian/cMedian, "binding/c")
		})
	}
}

// Queries from several goroutines at once, each on a thread of its own: the
// binding's cell lock runs them one at a time, as the DLL's transaction
// mutex does anyway, so the time per query should not grow with the threads.
func BenchmarkQueriesFromThreads(b *testing.B) {
	binDir(b)
	startHost(b)
	for _, threads := range []int{1, 4} {
		b.Run(fmt.Sprintf("threads=%d", threads), func(b *testing.B) {
			var wg sync.WaitGroup
			for i := 0; i < threads; i++ {
				wg.Add(1)
				go func(calls int) {
					defer wg.Done()
					runtime.LockOSThread()
					defer runtime.UnlockOSThread()
					for j := 0; j < calls; j++ {
						Status(2, 0)
					}
				}((b.N + threads - 1) / threads)
			}
			wg.Wait()
		})
	}
}
