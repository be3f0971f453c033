using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Runtime.InteropServices;
using LMRManip;
using LMRManip.Testing;

// Each call through the binding against the same export called from C (by
// the bindings' call timer, bench/CallTimer.c) in the same run, in
// alternating rounds, against one host.
// It measures and prints; it never fails on a figure.
internal static class Bench
{
    private const string Text = "Hello from the benchmark.";
    // The reading buffer the binding passes.
    private const int ReadingUnits = 8192;
    // The shortcut command of the host's key table.
    private const int Command = 700;

    // Each call: its name, its kind in the call timer, and the binding's call.
    private static readonly Tuple<string, int, Action>[] Calls =
    {
        Call("IsAlive / IsLumeralAlive (no host round trip)", 1, () => { bool alive = Lumeral.IsAlive; }),
        Call("Speak / LumeralSpeech", 2, () => Lumeral.Speak(Text)),
        Call("SpeakSimple / LumeralSimpleSpeechW", 3, () => Lumeral.SpeakSimple(Text)),
        Call("GetStatus(2) / GetLumeralStatus: a command exchange", 4, () => Lumeral.GetStatus(2)),
        Call("SpeakLetter / LumeralSpeechUnicodeLetter", 5, () => Lumeral.SpeakLetter('A')),
        Call("GetLetterReading / GetLumeralUnicodeLetterReading", 6, () => Lumeral.GetLetterReading('A')),
        Call("GetShortcutKeys / GetLumeralShortcutKey, one match", 7, () => Lumeral.GetShortcutKeys(Command)),
        Call("SpeakSimpleAnsi / LumeralSimpleSpeechA", 9, () => Lumeral.SpeakSimpleAnsi(Text)),
        Call("SpeakAnsi / LumeralSpeech, ANSI", 10, () => Lumeral.SpeakAnsi(AnsiText)),
        Call("SpeakLetterAnsi / LumeralSpeechAnsiLetter", 11, () => Lumeral.SpeakLetterAnsi("A")),
        Call("GetLetterReadingAnsi / GetLumeralAnsiLetterReading", 12, () => Lumeral.GetLetterReadingAnsi("A")),
        Call("Stop / StopLumeralSpeech", 13, () => Lumeral.Stop()),
        Call("IsSpeaking / IsLumeralSpeakingNow", 14, () => Lumeral.IsSpeaking()),
        Call("GetHostAttribute(7) / GetLumeralAttribute: a command exchange", 15, () => Lumeral.GetHostAttribute(7)),
        Call("IsVoiceStopped / IsLumeralVoiceStopped: a command exchange", 16, () => Lumeral.IsVoiceStopped()),
        Call("SetStatus(2) / SetLumeralStatus: a command exchange", 17, () => Lumeral.SetStatus(2, 0, 0)),
        Call("TrySubscribe / RegisterEventMessage", 18, () => Lumeral.TrySubscribe(0, 0)),
        Call("TryUnsubscribe / UnregisterEventMessage", 19, () => Lumeral.TryUnsubscribe(0, 0)),
        Call("IsReady / GetLumeralStatus(1) (no exchange)", 20, () => { bool ready = Lumeral.IsReady; }),
        Call("HasSyncSpeechDone / HasSyncSpeechDone", 21, () => { bool done = Lumeral.HasSyncSpeechDone; }),
        Call("ReplyTimeoutMs get / GetLMDllAttributeInt (no host)", 22, () => { int ms = Lumeral.ReplyTimeoutMs; }),
        Call("ReplyTimeoutMs set / SetLMDllAttributeInt (no host)", 23, () => Lumeral.ReplyTimeoutMs = 3500),
        Call("SpeakToEndAsync, waited / LumeralSpeech Sync+Notify, waited", 24,
             () => Lumeral.SpeakToEndAsync(Text).Wait()),
    };

    // The ANSI request's bytes, ready as a caller of SpeakAnsi holds them.
    private static readonly byte[] AnsiText = System.Text.Encoding.ASCII.GetBytes(Text);

    private static Tuple<string, int, Action> Call(string name, int kind, Action binding)
    {
        return Tuple.Create(name, kind, binding);
    }

    [DllImport("lmr_call_timer.dll", CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
               ExactSpelling = true)]
    private static extern void LmrTimeCalls(int kind, int count, string text, int readingUnits, out double microseconds);

    // Microseconds per call of `count` calls of one kind from C.
    private static double TimeC(int kind, int count)
    {
        double microseconds;
        LmrTimeCalls(kind, count, Text, ReadingUnits, out microseconds);
        return microseconds;
    }

    private static int Main(string[] args)
    {
        int count = args.Length > 0 ? int.Parse(args[0]) : 2000;
        const int rounds = 5;
        int perRound = Math.Max(1, count / rounds);
        string hostPath = Environment.GetEnvironmentVariable("LMR_HOST");
        using (var host = new TestHost("keytable version 2", "key 0 65 " + Command) { HostPath = hostPath })
        {
            host.Start();
            Console.WriteLine((IntPtr.Size * 8) + "-bit process, " + DateTime.UtcNow.ToString("yyyy-MM-dd HH:mm") + " UTC, "
                              + perRound * rounds + " calls each, " + rounds
                              + " alternating rounds; time per call (median of the rounds), and the lowest"
                              + " and highest of the rounds' ratios");
            Console.WriteLine();
            Console.WriteLine("| call | C | binding | binding / C | rounds' ratios |");
            Console.WriteLine("|---|---|---|---|---|");
            foreach (var call in Calls)
            {
                string name = call.Item1;
                int kind = call.Item2;
                Action bindingCall = call.Item3;
                bindingCall();
                TimeC(kind, 1);
                var c = new List<double>();
                var binding = new List<double>();
                var ratios = new List<double>();
                for (int round = 0; round < rounds; round++)
                {
                    c.Add(TimeC(kind, perRound));
                    binding.Add(TimeBinding(bindingCall, perRound));
                    ratios.Add(binding[round] / c[round]);
                }
                double cMedian = Median(c), bindingMedian = Median(binding);
                Console.WriteLine("| " + name + " | " + Micro(cMedian) + " | " + Micro(bindingMedian) + " | "
                                  + (bindingMedian / cMedian).ToString("0.00") + " | "
                                  + ratios.Min().ToString("0.00") + " to " + ratios.Max().ToString("0.00") + " |");
            }
        }
        return 0;
    }

    private static double TimeBinding(Action call, int count)
    {
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < count; i++) call();
        return clock.Elapsed.TotalMilliseconds * 1000.0 / count;
    }

    private static double Median(List<double> values)
    {
        var sorted = values.OrderBy(v => v).ToList();
        return sorted[sorted.Count / 2];
    }

    private static string Micro(double value)
    {
        return value < 10 ? value.ToString("0.000") + " us" : value.ToString("0.0") + " us";
    }
}
