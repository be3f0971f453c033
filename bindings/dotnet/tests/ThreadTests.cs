using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Threads of one process calling at once share the library's one last-error
    /// cell: a failure must never come back as an answer, nor with another call's code.</summary>
    public static class ThreadTests
    {
        private const int RunMs = 3000;
        // The library's transaction lock, held here as another client would hold it.
        private const string TransactionMutexName = "{72EDE029-D31C-403e-9707-8E2B69352E6D}";

        private sealed class Call
        {
            internal string Name;
            internal Action Run;
        }

        private static Call Of(string name, Action run)
        {
            return new Call { Name = name, Run = run };
        }

        // What went wrong over all threads: failures read as answers, and wrong codes.
        private sealed class Tally
        {
            internal int Calls, Answers, WrongCodes;
            internal readonly List<string> Seen = new List<string>();

            internal void Note(string what)
            {
                lock (Seen)
                {
                    if (Seen.Count < 5) Seen.Add(what);
                }
            }
        }

        // Each thread runs its call until the time is up; every run must throw `expected`.
        private static Task[] Failing(IList<Call> calls, int threadsPerCall, LumeralError expected, Tally tally, Stopwatch clock)
        {
            return calls.SelectMany(call => Enumerable.Range(0, threadsPerCall).Select(_ => Task.Factory.StartNew(() =>
            {
                while (clock.ElapsedMilliseconds < RunMs)
                {
                    Interlocked.Increment(ref tally.Calls);
                    try
                    {
                        call.Run();
                        Interlocked.Increment(ref tally.Answers);
                        tally.Note(call.Name + " answered");
                    }
                    catch (LumeralException e)
                    {
                        if (e.Error == expected) continue;
                        Interlocked.Increment(ref tally.WrongCodes);
                        tally.Note(call.Name + " failed with " + e.Error);
                    }
                }
            }, TaskCreationOptions.LongRunning))).ToArray();
        }

        private static void Report(string what, Tally tally)
        {
            Console.WriteLine("  " + what + ": " + tally.Calls + " failing calls, " + tally.Answers + " read as answers, " +
                              tally.WrongCodes + " with another code");
            Check.Equal(0, tally.Answers, what + ": failures read as answers (" + string.Join("; ", tally.Seen) + ")");
            Check.Equal(0, tally.WrongCodes, what + ": failures with another call's code (" + string.Join("; ", tally.Seen) + ")");
            Check.True(tally.Calls > 100, what + ": too few calls to tell (" + tally.Calls + ")");
        }

        // A call that needs no host, and whether it gave what it must without one.
        private sealed class HostlessCall
        {
            internal string Name;
            internal Func<bool> Run;
        }

        private static HostlessCall Hostless(string name, Func<bool> run)
        {
            return new HostlessCall { Name = name, Run = run };
        }

        // The attribute calls first; an attribute set out of its range is refused
        // before the library is called.
        private static readonly HostlessCall[] HostlessCalls =
        {
            Hostless("PauseUnitMs set", () => { Lumeral.PauseUnitMs = 20; return true; }),
            Hostless("PauseUnitMs", () => Lumeral.PauseUnitMs == 20),
            Hostless("ReplyTimeoutMs", () => Lumeral.ReplyTimeoutMs >= 0 && Lumeral.ReplyTimeoutMs <= 65535),
            Hostless("LockTimeoutMs set out of range", () =>
            {
                try
                {
                    Lumeral.LockTimeoutMs = 65536;
                    return false;
                }
                catch (ArgumentOutOfRangeException)
                {
                    return true;
                }
            }),
            Hostless("IsAlive", () => !Lumeral.IsAlive),
            Hostless("IsReady", () => !Lumeral.IsReady),
            Hostless("TrySubscribe", () => !Lumeral.TrySubscribe(1, 2)),
            Hostless("TryUnsubscribe", () => !Lumeral.TryUnsubscribe(1, 2)),
            // Either answer is right for these: they are made for what they do to the cell.
            Hostless("Command and HasSyncSpeechDone", () =>
            {
                Lumeral.Command(1, 2);
                bool done = Lumeral.HasSyncSpeechDone;
                return true;
            }),
            Hostless("GetShortcutKeys", () => Lumeral.GetShortcutKeys(700).Count == 0),
        };

        // Threads that run the calls of `calls` in turn until `done` is set; each wrong
        // outcome is noted in `tally`.
        private static Task[] Hostless(IList<HostlessCall>[] sets, Tally tally, ManualResetEventSlim done)
        {
            return sets.Select(calls => Task.Factory.StartNew(() =>
            {
                for (int i = 0; !done.IsSet; i++)
                {
                    HostlessCall call = calls[i % calls.Count];
                    Interlocked.Increment(ref tally.Calls);
                    if (call.Run()) continue;
                    Interlocked.Increment(ref tally.WrongCodes);
                    tally.Note(call.Name + " came back wrong");
                }
            }, TaskCreationOptions.LongRunning)).ToArray();
        }

        [Test]
        public static void FailuresWithoutAHostStayFailures()
        {
            Check.True(!Lumeral.IsAlive, "no host");
            var calls = new[]
            {
                Of("GetHostAttribute", () => Lumeral.GetHostAttribute(7)),
                Of("GetStatus", () => Lumeral.GetStatus(2)),
                Of("SetStatus", () => Lumeral.SetStatus(2, 1, 1)),
                Of("IsVoiceStopped", () => Lumeral.IsVoiceStopped()),
                Of("IsSpeaking", () => Lumeral.IsSpeaking()),
                Of("Stop", () => Lumeral.Stop()),
                Of("Speak", () => Lumeral.Speak("x")),
                Of("SpeakAnsi", () => Lumeral.SpeakAnsi(new byte[] { (byte)'x' })),
                Of("SpeakSimple", () => Lumeral.SpeakSimple("x")),
                Of("SpeakSimpleAnsi", () => Lumeral.SpeakSimpleAnsi("x")),
                Of("SpeakLetter", () => Lumeral.SpeakLetter('A')),
                Of("SpeakLetterAnsi", () => Lumeral.SpeakLetterAnsi("A")),
                Of("GetLetterReading", () => Lumeral.GetLetterReading('A')),
                Of("GetLetterReadingAnsi", () => Lumeral.GetLetterReadingAnsi("A")),
            };
            var tally = new Tally();
            var beside = new Tally();
            using (var done = new ManualResetEventSlim(false))
            {
                // Beside the failing calls: every call that needs no host, and the
                // attribute calls alone.
                Task[] hostless = Hostless(new IList<HostlessCall>[] { HostlessCalls, HostlessCalls.Take(4).ToList() }, beside, done);
                Task.WaitAll(Failing(calls, 2, LumeralError.HostNotFound, tally, Stopwatch.StartNew()));
                done.Set();
                Task.WaitAll(hostless);
            }
            Report("no host", tally);
            Console.WriteLine("  beside them: " + beside.Calls + " calls that need no host, " + beside.WrongCodes + " wrong");
            Check.Equal(0, beside.WrongCodes, "calls beside the failures that came back wrong (" + string.Join("; ", beside.Seen) + ")");
        }

        [Test]
        public static void BusyFailuresStayFailuresWhileOtherThreadsSucceed()
        {
            using (Fixture.Attributes(lockMs: 0))
            using (Fixture.Host("speaking 0"))
            using (var released = new ManualResetEventSlim(false))
            using (var held = new ManualResetEventSlim(false))
            {
                // Held on a thread of its own, as by another client, until the end.
                Task holder = Task.Factory.StartNew(() =>
                {
                    using (var transaction = new Mutex(false, TransactionMutexName))
                    {
                        transaction.WaitOne();
                        held.Set();
                        released.Wait();
                        transaction.ReleaseMutex();
                    }
                }, TaskCreationOptions.LongRunning);
                Check.True(held.Wait(10000), "transaction lock taken");
                try
                {
                    var calls = new[]
                    {
                        Of("GetHostAttribute", () => Lumeral.GetHostAttribute(7)),
                        Of("GetStatus", () => Lumeral.GetStatus(2)),
                        Of("SetStatus", () => Lumeral.SetStatus(2, 1, 1)),
                        Of("IsVoiceStopped", () => Lumeral.IsVoiceStopped()),
                        Of("GetLetterReading", () => Lumeral.GetLetterReading('A')),
                    };
                    var tally = new Tally();
                    var clock = Stopwatch.StartNew();
                    Task[] failing = Failing(calls, 2, LumeralError.Busy, tally, clock);
                    // The speaking query takes no transaction: it is answered meanwhile.
                    int answered = 0;
                    Task[] succeeding = Enumerable.Range(0, 4).Select(_ => Task.Factory.StartNew(() =>
                    {
                        while (clock.ElapsedMilliseconds < RunMs)
                        {
                            Check.True(!Lumeral.IsSpeaking(), "the host answers that it is not speaking");
                            Interlocked.Increment(ref answered);
                        }
                    }, TaskCreationOptions.LongRunning)).ToArray();
                    Task.WaitAll(failing.Concat(succeeding).ToArray());
                    Report("busy host, " + answered + " speaking queries answered", tally);
                    Check.True(answered > 0, "speaking queries answered");
                }
                finally
                {
                    released.Set();
                    holder.Wait();
                }
            }
        }
    }
}
