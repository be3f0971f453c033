using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;
using LMRManip.Testing;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>LMRManip.Testing against the real host and DLL: each report kind read into
    /// its members, the failures it names, waits that end in time, a host that dies
    /// under it, and a second host refused.</summary>
    public static class TestHostTests
    {
        internal static TestHost Started(params string[] script)
        {
            var host = new TestHost(script) { HostPath = Fixture.HostPath };
            try
            {
                host.Start();
            }
            catch
            {
                host.Dispose();
                throw;
            }
            return host;
        }

        internal static TestHostException Fails(TestHostResult expected, Action action, string what)
        {
            TestHostException e = Check.Throws<TestHostException>(action, what);
            Check.Equal(expected, e.Result, what + ": " + e.Message);
            return e;
        }

        private static Report Next(TestHost host, ReportKind kind, int from)
        {
            return host.WaitForKind(kind, 10000, from).GetAwaiter().GetResult();
        }

        // The client's calls in turn, each waited for from the report after the
        // last, so the order is checked with the members.
        [Test]
        public static void EachKindArrivesInOrderWithItsMembers()
        {
            // The start lines reach the host through its command line: a quote and
            // a backslash before the closing quote must come through as written.
            using (Fixture.Attributes(replyMs: 300))
            using (TestHost host = Started("reply attribute 7 words=42,1,2,-1", "reply get-status 5 silent",
                                           "reading 66 \"B\\u00E9e\"", "reading 67 C:\\\\", "speaking 3"))
            {
                Report started = host.Reports[0];
                Check.Equal(ReportKind.Started, started.Kind, "first report");
                Check.True(started.Window != 0 && started.Pid != 0, "window and pid: " + started);

                const string text = "say \"it\" \\ é€\U0001F600 tab\tend";
                Lumeral.Speak(text, new SpeechOptions { Param1 = 5, Param2 = -6, Param3 = int.MaxValue });
                Report speech = Next(host, ReportKind.Speech, 1);
                Check.Equal(text, speech.Text, "text, every character as sent");
                Check.Equal((uint)text.Length, speech.Length, "length in UTF-16 units");
                Check.Equal(1u, speech.Current, "current");
                Check.Equal(5u, speech.Param1, "param1");
                Check.Equal(-6, unchecked((int)speech.Param2), "param2 as its bit pattern");
                Check.Equal((uint)int.MaxValue, speech.Param3, "param3");
                Check.Equal(speech.Lparam, speech.RequestId, "the message names the request");
                Check.Equal("speech", speech.Event, "event name");
                Check.Equal(text, string.Join("|", host.Spoken), "Spoken");

                Lumeral.SpeakLetter('A', 7);
                Report letter = Next(host, ReportKind.Letter, speech.Index + 1);
                Check.Equal(65u, letter.Character, "letter character");
                Check.Equal(7u, letter.Value, "letter value");
                Check.Equal("A", letter.Letter, "letter as text");

                Check.Equal("\"Bée\"", Lumeral.GetLetterReading('B'), "reading through the binding");
                Report reading = Next(host, ReportKind.Reading, letter.Index + 1);
                Check.Equal(66u, reading.Character, "reading character");
                Check.Equal("\"Bée\"", reading.Reading, "reading written back");
                Check.Equal("answer", reading.Mode, "reading mode");
                Check.Equal(5u, reading.Length, "reading length");
                Check.Equal("C:\\", Lumeral.GetLetterReading('C'), "a backslash at the end of a start line");
                reading = Next(host, ReportKind.Reading, reading.Index + 1);

                Check.Equal(42, Lumeral.GetHostAttribute(7), "attribute");
                Report answered = Next(host, ReportKind.Command, reading.Index + 1);
                Check.Equal(1000u, answered.Command, "command code");
                Check.Equal(7u, answered.Param2, "command id");
                Check.Equal(1u, answered.Replied, "answered");
                Check.Equal(0u, answered.ReplyStatus, "reply status");
                Check.Equal("42,1,2,4294967295", string.Join(",", answered.ReplyWords), "reply words");
                Check.Equal("0,0,0,0", string.Join(",", answered.Words), "words placed");

                Check.Throws<LumeralException>(() => Lumeral.GetStatus(5, 11), "a silent host");
                Report unanswered = Next(host, ReportKind.Command, answered.Index + 1);
                Check.Equal(1002u, unanswered.Command, "status command");
                Check.Equal(11u, unanswered.Param1, "status value");
                Check.Equal(0u, unanswered.Replied, "not answered");

                Check.True(Lumeral.TrySubscribe(3, 4), "subscribe");
                Report subscribe = Next(host, ReportKind.Subscribe, unanswered.Index + 1);
                Check.Equal(3u, subscribe.Lparam, "subscribe lparam");
                Check.Equal(4u, subscribe.Wparam, "subscribe wparam");

                Lumeral.IsSpeaking();
                Check.Equal(3u, Next(host, ReportKind.Speaking, subscribe.Index + 1).Answer, "speaking answer");
                Lumeral.Stop(9);
                Report stop = Next(host, ReportKind.Stop, subscribe.Index + 1);
                Check.Equal(9u, stop.Lparam, "stop value");

                host.Send("speaking 1");
                Report applied = Next(host, ReportKind.Applied, stop.Index + 1);
                Check.Equal("speaking 1", applied.Line, "applied line");
                host.Stop();
                Check.Equal(ReportKind.Stopped, host.Reports[host.Reports.Count - 1].Kind, "stopped last");
                Check.Equal(0, host.ExitCode, "exit code");
                for (int i = 0; i < host.Reports.Count; i++)
                {
                    Check.Equal(i, host.Reports[i].Index, "index");
                    Check.True(host.Reports[i].Kind != ReportKind.Other, "read: " + host.Reports[i]);
                }
            }
        }

        [Test]
        public static async Task WaitsFindLaterReportsFromTheGivenIndex()
        {
            using (TestHost host = Started())
            {
                // One after the other, each found before the next is made, so that
                // the second wait can only find the second text.
                Lumeral.SpeakSimple("File saved");
                Report first = await host.WaitForSpeech("File saved", 10000);
                Lumeral.SpeakSimple("File saved again");
                Report second = await host.WaitForSpeech("File saved", 10000, first.Index + 1);
                Check.Equal("File saved", first.Text, "first");
                Check.Equal("File saved again", second.Text, "second");
                Check.Equal(first, await host.WaitForSpeech("File saved", 0), "from 0: the first again");
                Check.Equal("File saved|File saved again", string.Join("|", host.Spoken), "Spoken");

                var clock = Stopwatch.StartNew();
                Task<Report> none = host.WaitForSpeech("File saved", 300, second.Index + 1);
                TestHostException e = Fails(TestHostResult.Timeout, () => none.GetAwaiter().GetResult(), "no third");
                Check.Equal("no speech containing 'File saved' within 300 ms", e.Message, "message");
                Check.True(clock.ElapsedMilliseconds >= 290 && clock.ElapsedMilliseconds < 2000,
                           "ended at its time-out: " + clock.ElapsedMilliseconds + " ms");

                // A wait that is pending when its report comes, and a match that throws.
                Task<Report> later = host.WaitFor(r => r.Kind == ReportKind.Stop && r.Lparam == 4, 10000);
                Check.True(!later.IsCompleted, "nothing yet");
                Lumeral.Stop(4);
                Check.Equal(4u, (await later).Lparam, "found when it came");
                Task<Report> broken = host.WaitFor(r => { throw new InvalidOperationException("from the match"); }, 1000);
                Check.Contains("from the match", Check.Throws<InvalidOperationException>(
                    () => broken.GetAwaiter().GetResult(), "the match's exception").Message, "its message");
            }
        }

        [DllImport("user32.dll", CharSet = CharSet.Ansi, ExactSpelling = true)]
        private static extern uint RegisterWindowMessageA(string name);

        [DllImport("user32.dll", ExactSpelling = true)]
        private static extern bool PostMessageA(IntPtr window, uint message, UIntPtr wParam, IntPtr lParam);

        // A second message for the request the host took last, and one for an id the
        // block does not hold: both name requests lost, as when a later request
        // overwrites a posted one before the host reads it.
        [Test]
        public static void AWaitThatTimesOutNamesTheRequestsLost()
        {
            using (TestHost host = Started())
            {
                Lumeral.SpeakSimple("taken");
                Report taken = host.WaitForSpeech("taken", 10000).GetAwaiter().GetResult();
                uint message = RegisterWindowMessageA("UserDemand{D901FD89-EF30-4953-BCB6-2A6E0C700C40}");
                var window = (IntPtr)host.Reports[0].Window;
                foreach (uint id in new[] { taken.RequestId, taken.RequestId + 1 })
                    Check.True(PostMessageA(window, message, (UIntPtr)7500u, (IntPtr)id), "posted " + id);
                Report first = Next(host, ReportKind.Speech, taken.Index + 1);
                Report second = Next(host, ReportKind.Speech, first.Index + 1);
                Check.Equal("1,0,1,0", first.Lost + "," + first.Current + "," + second.Lost + "," + second.Current,
                            "lost, current");
                Check.Equal(taken.RequestId + 1, second.Lparam, "the message's id");
                Check.Equal("taken", string.Join("|", host.Spoken), "taken once");

                Task<Report> none = host.WaitForSpeech("File saved", 200, taken.Index);
                TestHostException e = Fails(TestHostResult.Timeout, () => none.GetAwaiter().GetResult(), "speech");
                Check.Equal("no speech containing 'File saved' within 200 ms; 2 speech requests from report " +
                            taken.Index + " on were lost, overwritten by a later request before the host read them",
                            e.Message, "speech message");
                e = Fails(TestHostResult.Timeout,
                          () => host.WaitForKind(ReportKind.Stop, 200, second.Index).GetAwaiter().GetResult(), "stop");
                Check.Contains("; 1 request from report " + second.Index + " on was lost", e.Message, "any kind");
                e = Fails(TestHostResult.Timeout,
                          () => host.WaitForKind(ReportKind.Stop, 200, second.Index + 1).GetAwaiter().GetResult(), "after");
                Check.True(e.Message.IndexOf("lost", StringComparison.Ordinal) < 0, "none lost after: " + e.Message);
            }
        }

        private struct StartCase
        {
            public string Name, HostPath, Message;
            public string[] Script;
            public int TimeoutMs;
            public TestHostResult Result;
        }

        [Test]
        public static void StartFailuresNameTheirCause()
        {
            string bin = Path.GetDirectoryName(Fixture.HostPath);
            StartCase[] cases =
            {
                new StartCase { Name = "no such file", HostPath = Path.Combine(bin, "no-such-host.exe"), Script = new string[0],
                                TimeoutMs = 5000, Result = TestHostResult.HostNotFound, Message = "no-such-host.exe" },
                new StartCase { Name = "bad start line", HostPath = Fixture.HostPath, Script = new[] { "speaking 1", "speaking soon" },
                                TimeoutMs = 30000, Result = TestHostResult.BadScript, Message = "-e #2" },
                new StartCase { Name = "a program that ends at once", HostPath = Path.Combine(bin, "lmrclient.exe"),
                                Script = new string[0], TimeoutMs = 10000, Result = TestHostResult.CannotStart, Message = "exit code" },
                // It waits on its input and reports nothing: the start gives up.
                new StartCase { Name = "a program that never comes up", HostPath = Path.Combine(Environment.SystemDirectory, "cmd.exe"),
                                Script = new string[0], TimeoutMs = 1500, Result = TestHostResult.CannotStart,
                                Message = "not up within 1500 ms" },
            };
            foreach (StartCase c in cases)
            {
                using (var host = new TestHost(c.Script) { HostPath = c.HostPath })
                {
                    var clock = Stopwatch.StartNew();
                    TestHostException e = Fails(c.Result, () => host.Start(c.TimeoutMs), c.Name);
                    Check.True(clock.ElapsedMilliseconds < c.TimeoutMs + 5000, c.Name + ": bounded, " + clock.ElapsedMilliseconds + " ms");
                    Check.Contains(c.Message, e.Message, c.Name);
                    Fails(TestHostResult.NotRunning, () => host.Send("speaking 1", 1000), c.Name + ": send");
                    Fails(TestHostResult.NotRunning, () => host.Stop(1000), c.Name + ": stop");
                }
            }
        }

        [Test]
        public static void MisuseIsRefusedAndARefusedLineChangesNothing()
        {
            using (var idle = new TestHost())
            {
                Fails(TestHostResult.NotRunning, () => idle.Send("speaking 1", 1000), "send before the start");
                Fails(TestHostResult.NotRunning, () => idle.WaitForKind(ReportKind.Speech, 1000).GetAwaiter().GetResult(), "wait before the start");
                Fails(TestHostResult.InvalidArgument, () => idle.AddScriptLine("speaking 1\nquit"), "two lines in one");
            }
            using (TestHost host = Started("speaking 4"))
            {
                Fails(TestHostResult.InvalidArgument, () => host.AddScriptLine("speaking 1"), "a start line after the start");
                Fails(TestHostResult.InvalidArgument, () => host.HostPath = "x", "a path after the start");
                Fails(TestHostResult.InvalidArgument, () => host.Start(1000), "a second start");
                Fails(TestHostResult.InvalidArgument, () => host.Send("speaking 1\rquit"), "a line end in a sent line");
                Check.Contains("stdin:1", Fails(TestHostResult.BadScript, () => host.Send("speaking 1 hang=never"), "refused").Message, "names the line");
                Lumeral.IsSpeaking();
                Check.Equal(4u, Next(host, ReportKind.Speaking, 0).Answer, "the refused line changed nothing");
                // The answers still pair with their lines after a refusal.
                host.Send("speaking 2");
                Check.Contains("stdin:3", Fails(TestHostResult.BadScript, () => host.Send("bogus"), "unknown").Message, "counts every line");
            }
        }

        [DllImport("kernel32.dll")]
        private static extern bool TerminateProcess(IntPtr process, uint exitCode);

        [DllImport("user32.dll")]
        private static extern IntPtr SendMessageTimeoutW(IntPtr window, uint message, IntPtr wParam, IntPtr lParam,
                                                         uint flags, uint timeoutMs, out IntPtr result);

        // The host's window thread applies script lines; while a speaking query
        // that hangs holds it, nothing it is asked answers, and each wait must
        // still end at its time-out.
        [Test]
        public static void WaitsEndAtTheirTimeOutsWhileTheHostHangs()
        {
            using (Fixture.Attributes(replyMs: 10000))
            using (TestHost host = Started("speaking 1 hang=8000"))
            {
                var window = new IntPtr(unchecked((int)host.Reports[0].Window));
                Task<bool> query = Task.Run(() => Lumeral.IsSpeaking());
                bool busy = false;
                for (var clock = Stopwatch.StartNew(); !busy && clock.ElapsedMilliseconds < 10000; Thread.Sleep(20))
                {
                    IntPtr result;
                    busy = SendMessageTimeoutW(window, 0, IntPtr.Zero, IntPtr.Zero, 2 /* abort if hung */, 50, out result) == IntPtr.Zero;
                }
                Check.True(busy, "the speaking query did not hold the host's window");

                var waits = new[]
                {
                    Tuple.Create("script line", 400, (Action<int>)(ms => host.Send("speaking 0", ms))),
                    Tuple.Create("speech", 300, (Action<int>)(ms => host.WaitForSpeech("never said", ms).GetAwaiter().GetResult())),
                    Tuple.Create("zero time-out", 0, (Action<int>)(ms => host.WaitForKind(ReportKind.Stop, ms).GetAwaiter().GetResult())),
                };
                foreach (var wait in waits)
                {
                    var clock = Stopwatch.StartNew();
                    Fails(TestHostResult.Timeout, () => wait.Item3(wait.Item2), wait.Item1);
                    long took = clock.ElapsedMilliseconds;
                    Check.True(took + 20 >= wait.Item2 && took < wait.Item2 + 1500, wait.Item1 + ": took " + took + " ms");
                }
                // More input than the pipe holds, none of it read: each line still ends at its time-out.
                var flood = Stopwatch.StartNew();
                string comment = "# " + new string('x', 200);
                for (int i = 0; i < 500; i++) Fails(TestHostResult.Timeout, () => host.Send(comment, 0), "line " + i + " of the flood");
                Check.True(flood.ElapsedMilliseconds < 3000, "100 kB unread did not block: " + flood.ElapsedMilliseconds + " ms");
                // The quit cannot be applied either: the stop ends it by force.
                var stopClock = Stopwatch.StartNew();
                Fails(TestHostResult.StopForced, () => host.Stop(500), "stop");
                Check.True(stopClock.ElapsedMilliseconds < 5000, "stop bounded: " + stopClock.ElapsedMilliseconds + " ms");
                Check.Equal(255, host.ExitCode, "terminated");
                query.Wait(15000);
            }
        }

        [Test]
        public static void AHostKilledUnderAWaitIsReportedAtOnce()
        {
            using (TestHost host = Started())
            {
                Task<Report> wait = host.WaitForSpeech("never said", 20000);
                var clock = Stopwatch.StartNew();
                using (Process process = Process.GetProcessById((int)host.Reports[0].Pid))
                {
                    Thread.Sleep(300);
                    Check.True(TerminateProcess(process.Handle, 77), "killed");
                }
                TestHostException e = Fails(TestHostResult.HostEnded, () => wait.GetAwaiter().GetResult(), "the pending wait");
                Check.True(clock.ElapsedMilliseconds < 5000, "at once: " + clock.ElapsedMilliseconds + " ms");
                Check.Contains("ended unexpectedly (exit code 77, 0x0000004D) without reporting 'stopped'", e.Message, "message");
                Check.Equal(77, host.ExitCode, "exit code");
                Fails(TestHostResult.HostEnded, () => host.WaitForKind(ReportKind.Stop, 5000).GetAwaiter().GetResult(), "a later wait");
                Fails(TestHostResult.HostEnded, () => host.Send("speaking 1", 5000), "send");
                Fails(TestHostResult.HostEnded, () => host.Stop(5000), "stop");
                Check.Equal(ReportKind.Started, host.Reports[0].Kind, "what came before stays");
            }
        }

        // "--hold-host FILE": starts a host, writes its process id to FILE, and waits to be killed.
        internal static int HoldHost(string pidFile)
        {
            TestHost host = Started();
            File.WriteAllText(pidFile + ".part", host.Reports[0].Pid.ToString());
            File.Move(pidFile + ".part", pidFile);
            Thread.Sleep(120000);
            return 1;
        }

        [Test]
        public static void AHostEndsWithTheTestThatStartedIt()
        {
            string program = typeof(TestHostTests).Assembly.Location;
            string pidFile = Path.Combine(Fixture.ScratchDir, "held-host.pid");
            Directory.CreateDirectory(Fixture.ScratchDir);
            File.Delete(pidFile);
            Process host = null;
            try
            {
                using (Process test = DotnetChild.Start(program, "--hold-host \"" + pidFile + "\"", Path.GetDirectoryName(program)))
                {
                    var clock = Stopwatch.StartNew();
                    while (!File.Exists(pidFile) && !test.HasExited && clock.ElapsedMilliseconds < 60000) Thread.Sleep(50);
                    bool started = File.Exists(pidFile);
                    if (started)
                    {
                        host = Process.GetProcessById(int.Parse(File.ReadAllText(pidFile)));
                        // Opened while it runs, so that its end can be waited for.
                        Check.True(!host.SafeHandle.IsInvalid, "the host's process opened");
                    }
                    if (!test.HasExited) test.Kill();
                    Check.True(test.WaitForExit(10000), "the test was killed");
                    // Read only now: a host that outlives the test may hold its output open.
                    if (!started) throw new CheckFailed("the test started no host: " + test.StandardError.ReadToEnd());
                }
                var sinceKill = Stopwatch.StartNew();
                Check.True(host.WaitForExit(5000), "the host ended with its test");
                Console.WriteLine("  the host ended " + sinceKill.ElapsedMilliseconds + " ms after its test");
            }
            finally
            {
                // Left behind, it would refuse every later host.
                if (host != null && !host.HasExited) host.Kill();
                if (host != null) host.Dispose();
            }
            using (TestHost next = Started())
                next.Stop();
        }

        // What the feeder (LMR_PIPE_FEEDER, "feed MS") writes into every pipe it inherited.
        private const string FedLine = "speaking 4242";

        // Another thread of the test starts processes that inherit what they can
        // (Process.Start always lets them) while the helper starts and stops hosts:
        // none of them gets an end of the host's pipes, so none feeds the host a line
        // or writes one among its reports, and each stop ends the host while they live.
        [Test]
        public static void AProcessStartedMeanwhileGetsNoneOfTheHostsPipes()
        {
            string feeder = Environment.GetEnvironmentVariable("LMR_PIPE_FEEDER");
            Check.True(!string.IsNullOrEmpty(feeder), "LMR_PIPE_FEEDER names the program that feeds inherited pipes");
            var feeders = new List<Process>();
            bool going = true;
            var starter = new Thread(() =>
            {
                while (Volatile.Read(ref going))
                {
                    Process started = Process.Start(new ProcessStartInfo(feeder, "feed 1500") { UseShellExecute = false });
                    lock (feeders) feeders.Add(started);
                }
            });
            starter.Start();
            int fed = 0, written = 0;
            try
            {
                for (int round = 0; round < 6; round++)
                {
                    using (TestHost host = Started())
                    {
                        host.Send("speaking 1");
                        var stop = Stopwatch.StartNew();
                        host.Stop();
                        Check.True(stop.ElapsedMilliseconds < 10000, "round " + round + ": the stop took " + stop.ElapsedMilliseconds + " ms");
                        foreach (Report report in host.Reports)
                        {
                            if (report.Kind == ReportKind.Applied && report.Line == FedLine) fed++;
                            if (report.Json == FedLine) written++;
                        }
                    }
                }
            }
            finally
            {
                Volatile.Write(ref going, false);
                starter.Join();
                foreach (Process started in feeders)
                {
                    started.WaitForExit(10000);
                    started.Dispose();
                }
            }
            Console.WriteLine("  " + feeders.Count + " processes started meanwhile; the host applied " + fed +
                              " fed lines and reported " + written + " written into its output");
            Check.True(feeders.Count > 6, "processes started meanwhile: " + feeders.Count);
            Check.Equal(0, fed, "lines fed to the host by a process started meanwhile");
            Check.Equal(0, written, "lines written among the host's reports by a process started meanwhile");
        }

        private const string FoundPrefix = "found ";

        // "--find-host": where TestHost finds the host, with this process's PATH and current directory.
        internal static int FindHost()
        {
            try
            {
                Console.WriteLine(FoundPrefix + HostLaunch.Find(null));
            }
            catch (TestHostException e)
            {
                Console.WriteLine(e.Result + ": " + e.Message);
            }
            return 0;
        }

        [Test]
        public static void TheHostIsFoundInAbsolutePathFoldersOnlyNeverTheCurrentDirectory()
        {
            // Any file of the name will do: the search looks for the name.
            string planted = Path.Combine(Fixture.ScratchDir, "planted");
            Directory.CreateDirectory(planted);
            File.WriteAllText(Path.Combine(planted, "lmrhost.exe"), "");
            string program = typeof(TestHostTests).Assembly.Location;
            string system = Environment.SystemDirectory;
            var cases = new[]
            {
                new { Path = ".;" + system, Found = "" },
                new { Path = "..\\planted;" + system, Found = "" },
                new { Path = system + ";\"" + planted + "\"", Found = Path.Combine(planted, "lmrhost.exe") },
            };
            foreach (var c in cases)
            {
                ChildResult result = DotnetChild.Run(program, "--find-host", planted, 60000,
                                                     new Dictionary<string, string> { { "PATH", c.Path } });
                string said = result.Output.Trim();
                if (c.Found.Length == 0)
                    Check.Contains("HostNotFound: ", said, "PATH " + c.Path + " in the planted folder");
                else
                    Check.Equal(FoundPrefix + c.Found, said, "PATH " + c.Path);
            }
        }

        [Test]
        public static void ASecondHostIsRefusedAndTheFirstRunsOn()
        {
            using (TestHost first = Started())
            {
                using (var second = new TestHost { HostPath = Fixture.HostPath })
                {
                    TestHostException e = Fails(TestHostResult.HostRunning, () => second.Start(), "second start");
                    Check.Contains("another host is already running", e.Message, "message");
                    Check.Equal(3, second.ExitCode, "its exit code");
                }
                Lumeral.SpeakSimple("still here");
                first.WaitForSpeech("still here", 10000).GetAwaiter().GetResult();
                first.Stop();
            }
            // Once the first has stopped, the next starts.
            using (TestHost third = Started())
                third.Stop();
        }
    }
}
