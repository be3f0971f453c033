using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Runtime.InteropServices;
using LMRManip;
using LMRManip.Testing;

// Each call through the binding against the same export called from C
// (CallLoop.c) in the same run, in alternating rounds, against one host.
// It measures and prints; it never fails on a figure.
internal static class Bench
{
    private const string Text = "Hello from the benchmark.";

    private static readonly string[] Names =
    {
        "IsAlive / IsLumeralAlive (no host round trip)",
        "Speak / LumeralSpeech",
        "SpeakSimple / LumeralSimpleSpeechW",
        "GetStatus(2) / GetLumeralStatus: a command exchange",
        "SpeakLetter / LumeralSpeechUnicodeLetter",
        "GetLetterReading / GetLumeralUnicodeLetterReading",
        "GetShortcutKeys / GetLumeralShortcutKey, one match",
    };

    private static readonly Action[] Binding =
    {
        () => { bool alive = Lumeral.IsAlive; },
        () => Lumeral.Speak(Text),
        () => Lumeral.SpeakSimple(Text),
        () => Lumeral.GetStatus(2),
        () => Lumeral.SpeakLetter('A'),
        () => Lumeral.GetLetterReading('A'),
        () => Lumeral.GetShortcutKeys(18000),
    };

    [DllImport("LMRManipBenchC.dll", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
    private static extern double LmrBenchCallLoop(int call, int count);

    private static int Main(string[] args)
    {
        int count = args.Length > 0 ? int.Parse(args[0]) : 2000;
        const int rounds = 5;
        int perRound = Math.Max(1, count / rounds);
        string hostPath = Environment.GetEnvironmentVariable("LMR_HOST");
        using (var host = new TestHost("keytable version 2", "key 0 65 18000") { HostPath = hostPath })
        {
            host.Start();
            Console.WriteLine((IntPtr.Size * 8) + "-bit process, " + perRound * rounds + " calls each, "
                              + rounds + " alternating rounds; time per call (median of the rounds)");
            Console.WriteLine();
            Console.WriteLine("| call | C | binding | binding / C |");
            Console.WriteLine("|---|---|---|---|");
            for (int call = 0; call < Names.Length; call++)
            {
                Binding[call]();
                LmrBenchCallLoop(call, 1);
                var c = new List<double>();
                var binding = new List<double>();
                for (int round = 0; round < rounds; round++)
                {
                    c.Add(LmrBenchCallLoop(call, perRound));
                    binding.Add(TimeBinding(Binding[call], perRound));
                }
                double cMedian = Median(c), bindingMedian = Median(binding);
                Console.WriteLine("| " + Names[call] + " | " + Micro(cMedian) + " | " + Micro(bindingMedian) + " | "
                                  + (bindingMedian / cMedian).ToString("0.00") + " |");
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
