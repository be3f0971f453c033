package lmrmanip

import (
	"os"
	"sort"
	"syscall"
	"testing"
	"unsafe"
)

// The same calls made from C by a helper DLL of the build tree (LMR_C_CALLS),
// timed in the same run, alternately with the binding's, so that both meet
// the same machine and the same host.
var (
	procTimeCCall = syscall.NewLazyDLL(os.Getenv("LMR_C_CALLS")).NewProc("TimeCCall")
	procQPC       = kernel32.NewProc("QueryPerformanceCounter")
	procQPF       = kernel32.NewProc("QueryPerformanceFrequency")
)

func counter(p *syscall.LazyProc) int64 {
	var v int64
	p.Call(uintptr(unsafe.Pointer(&v)))
	return v
}

func median(ticks []int64) float64 {
	sort.Slice(ticks, func(i, j int) bool { return ticks[i] < ticks[j] })
	return float64(ticks[len(ticks)/2])
}

// Each kind's median through the binding (ns/op) and from C (c-ns/op), and
// their ratio.
func BenchmarkBindingAgainstC(b *testing.B) {
	binDir(b)
	if os.Getenv("LMR_C_CALLS") == "" {
		b.Skip("LMR_C_CALLS is not set")
	}
	startHost(b, "keytable version 3", "assign 1 49 18350 3 88")
	nsPerTick := 1e9 / float64(counter(procQPF))
	kinds := []struct {
		name string
		kind int
		run  func()
	}{
		{"IsLumeralAlive", 0, func() { IsAlive() }},
		{"LumeralSimpleSpeechW", 1, func() { SpeakSimple("Benchmark text of 29 units...", 0, 0, 0) }},
		{"GetLumeralStatus", 2, func() { Status(2, 0) }},
		{"LumeralSpeechUnicodeLetter", 3, func() { SpeakLetter('a', 0) }},
		{"GetLumeralUnicodeLetterReading", 4, func() { LetterReading('a', 0) }},
		{"GetLumeralShortcutKey", 5, func() { ShortcutKeys(18350) }},
	}
	for _, k := range kinds {
		b.Run(k.name, func(b *testing.B) {
			goTicks, cTicks := make([]int64, b.N), make([]int64, b.N)
			for i := 0; i < b.N; i++ {
				start := counter(procQPC)
				k.run()
				goTicks[i] = counter(procQPC) - start
				procTimeCCall.Call(uintptr(k.kind), uintptr(unsafe.Pointer(&cTicks[i])))
			}
			goNs, cNs := median(goTicks)*nsPerTick, median(cTicks)*nsPerTick
			b.ReportMetric(goNs, "ns/op")
			b.ReportMetric(cNs, "c-ns/op")
			b.ReportMetric(goNs/cNs, "binding/c")
		})
	}
}
