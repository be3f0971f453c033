using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Threading;
using System.Threading.Tasks;

namespace LMRManip.Testing
{
    /// <summary>
    /// The stand-in host <c>lmrhost.exe</c> run from a test: started with script
    /// lines, every report it writes read on a background thread into a list that
    /// only grows, bounded waits for the report a test expects, further script
    /// lines while it runs, and a clean stop. It uses no test framework: failures
    /// are <see cref="TestHostException"/>s whose message names the cause. The
    /// host never outlives the process that started it, however that process
    /// ends: it runs in a job object that Windows ends with it.
    /// </summary>
    /// <remarks>
    /// One host runs in a Windows session (or a Wine prefix) at a time, so a
    /// second started TestHost fails with <see cref="TestHostResult.HostRunning"/>.
    /// <see cref="Reports"/>, <see cref="Spoken"/>, <see cref="Send"/>, the waits and
    /// <see cref="ExitCode"/> may be called from any thread, several at once;
    /// <see cref="HostPath"/>, <see cref="AddScriptLine"/>, <see cref="Start"/>,
    /// <see cref="Stop"/> and <see cref="Dispose"/> change the host's state: call
    /// them from one thread at a time.
    /// </remarks>
    public sealed class TestHost : IDisposable
    {
        private const int StderrKept = 2048;
        private const uint TerminatedExitCode = 255;
        // A helper process of Wine can inherit the host's output pipes, so they
        // need not close when the host ends: once it has ended, the readers are
        // given this long without a new line to take what it wrote last.
        private const int DrainQuietMs = 250;
        private const int DrainMostMs = 3000;

        private readonly List<string> script = new List<string>();
        private readonly object gate = new object();
        // Under `gate`.
        private readonly List<Report> reports = new List<Report>();
        private readonly List<int> answers = new List<int>();
        private readonly List<Waiter> waiters = new List<Waiter>();
        // A List, not a Queue: Mono's mscorlib holds Queue<T>, so mcs would bind it
        // there, where the mscorlib of .NET has none.
        private readonly List<string> toSend = new List<string>();
        private readonly StringBuilder errorOutput = new StringBuilder();
        private int linesSent, readersOpen;
        private int lastRead;
        private bool up, stoppedReport, ended, forced;
        private int exitCode = -1;

        private string hostPath;
        private bool started;
        private HostChild child;
        private StreamWriter input;

        /// <summary>A host to be started with these script lines (more may be added
        /// with <see cref="AddScriptLine"/> before <see cref="Start"/>).</summary>
        /// <param name="scriptLines">Script lines, as the stand-in host's reference describes them.</param>
        public TestHost(params string[] scriptLines) : this((IEnumerable<string>)scriptLines)
        {
        }

        /// <summary>A host to be started with these script lines.</summary>
        /// <param name="scriptLines">Script lines; null for none.</param>
        public TestHost(IEnumerable<string> scriptLines)
        {
            if (scriptLines != null)
                foreach (string line in scriptLines) AddScriptLine(line);
        }

        /// <summary>Before the start: the path of lmrhost.exe. Without one it is looked for
        /// beside the running program, then beside the LMRManip.dll the process has loaded,
        /// then in PATH's absolute folders; never in the current directory.</summary>
        public string HostPath
        {
            get { return hostPath; }
            set
            {
                if (started) throw Invalid("the host path is set before the start");
                hostPath = value;
            }
        }

        /// <summary>Before the start: one more script line for the host to apply at start.
        /// The host checks every line before it starts.</summary>
        /// <param name="line">One line of text.</param>
        public void AddScriptLine(string line)
        {
            if (started) throw Invalid("start script lines are added before the start");
            CheckOneLine(line);
            script.Add(line);
        }

        /// <summary>Starts <c>lmrhost.exe --json</c> with the script lines and waits until it
        /// is up (its window published). The first window in a fresh Wine prefix can take
        /// several seconds: 30000 ms is a safe time-out there.</summary>
        /// <param name="timeoutMs">How long to wait for it.</param>
        /// <exception cref="TestHostException">HostNotFound, HostRunning, BadScript, CannotStart,
        /// or InvalidArgument for a second start.</exception>
        public void Start(int timeoutMs = 30000)
        {
            if (started) throw Invalid("this test host was started already");
            string path = HostLaunch.Find(hostPath);
            child = HostLaunch.Start(path, script);
            started = true;
            input = new StreamWriter(child.Input, new UTF8Encoding(false)) { AutoFlush = true };
            readersOpen = 2;
            StartThread(WriteLines, "lmrhost input");
            StartThread(() => ReadReports(child.Output), "lmrhost reports");
            StartThread(() => ReadErrors(child.Errors), "lmrhost errors");
            StartThread(WatchEnd, "lmrhost end");

            var clock = Stopwatch.StartNew();
            lock (gate)
            {
                while (!up && !ended && WaitForChange(clock, timeoutMs))
                {
                }
                if (up) return;
            }
            bool endedByItself = Ended();
            if (!endedByItself) Terminate();
            WaitForEnd(DrainMostMs + 5000);
            if (endedByItself)
            {
                lock (gate) throw StartFailure();
            }
            throw new TestHostException(TestHostResult.CannotStart, "the host was not up within " + timeoutMs + " ms");
        }

        /// <summary>Applies one more script line in the running host and waits for its answer.</summary>
        /// <param name="line">One line of text, for instance to make the host fail, hang or go away.</param>
        /// <param name="timeoutMs">How long to wait for the host's answer.</param>
        /// <exception cref="TestHostException">BadScript with the host's message when it refused the
        /// line; Timeout; HostEnded; NotRunning.</exception>
        public void Send(string line, int timeoutMs = 10000)
        {
            CheckOneLine(line);
            var clock = Stopwatch.StartNew();
            lock (gate)
            {
                if (!Running()) throw EndedFailure();
            }
            lock (gate)
            {
                int ordinal = Queue(line);
                while (answers.Count < ordinal && !ended && WaitForChange(clock, timeoutMs))
                {
                }
                if (answers.Count >= ordinal)
                {
                    Report answer = reports[answers[ordinal - 1]];
                    if (answer.Kind == ReportKind.Applied) return;
                    throw new TestHostException(TestHostResult.BadScript, answer.Message);
                }
                if (ended) throw EndedFailure();
                throw new TestHostException(TestHostResult.Timeout,
                    "the host did not answer '" + line + "' within " + timeoutMs + " ms");
            }
        }

        /// <summary>Every report received so far, in the order the host wrote them; a
        /// report keeps its <see cref="Report.Index"/> here.</summary>
        public IReadOnlyList<Report> Reports
        {
            get
            {
                lock (gate) return reports.ToArray();
            }
        }

        /// <summary>The texts of the speech requests received so far that the host took as
        /// current (<see cref="Report.Current"/> 1), in order.</summary>
        public IReadOnlyList<string> Spoken
        {
            get
            {
                var texts = new List<string>();
                lock (gate)
                {
                    foreach (Report report in reports)
                        if (IsSpoken(report)) texts.Add(report.Text);
                }
                return texts;
            }
        }

        /// <summary>
        /// The first report at index <paramref name="from"/> or later that
        /// <paramref name="match"/> accepts, those already received included. The task
        /// fails with a <see cref="TestHostException"/>: Timeout when none came within
        /// the time-out (its message says how many requests from <paramref name="from"/> on
        /// were lost, as the one waited for may be among them), HostEnded at once when the
        /// host ends first, NotRunning when it is not running. To wait for the next one, pass
        /// the found report's <see cref="Report.Index"/> + 1 as <paramref name="from"/>.
        /// </summary>
        /// <param name="match">True for the report waited for. It runs on the thread that reads
        /// the reports, or the calling one, with the report list locked: keep it short, and do
        /// not wait in it for the same host.</param>
        /// <param name="timeoutMs">How long to wait.</param>
        /// <param name="from">The index to look from.</param>
        public Task<Report> WaitFor(Func<Report, bool> match, int timeoutMs, int from = 0)
        {
            if (match == null) throw Invalid("no match function");
            return Wait(match, timeoutMs, from, null);
        }

        /// <summary>As <see cref="WaitFor"/>, for a speech request the host took as current
        /// whose text contains <paramref name="part"/> (compared ordinally). A time-out names the
        /// speech requests lost meanwhile.</summary>
        /// <param name="part">The text to look for.</param>
        /// <param name="timeoutMs">How long to wait.</param>
        /// <param name="from">The index to look from.</param>
        public Task<Report> WaitForSpeech(string part, int timeoutMs, int from = 0)
        {
            if (part == null) throw Invalid("no text to wait for");
            return Wait(r => IsSpoken(r) && r.Text.IndexOf(part, StringComparison.Ordinal) >= 0, timeoutMs, from,
                        "no speech containing '" + part + "' within " + timeoutMs + " ms", ReportKind.Speech);
        }

        /// <summary>As <see cref="WaitFor"/>, for a report of that kind.</summary>
        /// <param name="kind">The kind.</param>
        /// <param name="timeoutMs">How long to wait.</param>
        /// <param name="from">The index to look from.</param>
        public Task<Report> WaitForKind(ReportKind kind, int timeoutMs, int from = 0)
        {
            return Wait(r => r.Kind == kind, timeoutMs, from, null);
        }

        /// <summary>Ends the host the clean way (the script line <c>quit</c>), waits for it to
        /// exit, and terminates it if it has not. The reports stay.</summary>
        /// <param name="timeoutMs">How long to wait for the end.</param>
        /// <exception cref="TestHostException">StopForced when it was terminated; HostEnded when it
        /// had ended by itself unexpectedly; NotRunning when it was never up.</exception>
        public void Stop(int timeoutMs = 10000)
        {
            lock (gate)
            {
                if (!started || !up) throw new TestHostException(TestHostResult.NotRunning, "the host is not running");
            }
            if (!Ended())
            {
                lock (gate) Queue("quit");
                if (!child.WaitForExit(timeoutMs)) Terminate();
            }
            WaitForEnd(DrainMostMs + 5000);
            lock (gate)
            {
                if (forced)
                    throw new TestHostException(TestHostResult.StopForced,
                        "the host did not end within " + timeoutMs + " ms and was terminated");
                if (!(stoppedReport && exitCode == 0)) throw EndedFailure();
            }
        }

        /// <summary>The host's exit code once it has ended, -1 while it runs or before the start.</summary>
        public int ExitCode
        {
            get
            {
                lock (gate) return ended ? exitCode : -1;
            }
        }

        /// <summary>Stops the host if it runs (as <see cref="Stop"/>, never throwing).</summary>
        public void Dispose()
        {
            if (child == null) return;
            try
            {
                bool running;
                lock (gate) running = up && !ended;
                if (running) Stop(5000);
                else if (!Ended()) Terminate();
            }
            catch (TestHostException)
            {
            }
            WaitForEnd(DrainMostMs + 5000);
            child.Dispose();
        }

        // ---- Waits -----------------------------------------------------------

        private sealed class Waiter
        {
            internal Func<Report, bool> Match;
            internal TaskCompletionSource<Report> Done;
            internal Timer Timer;
            internal int TimeoutMs;
            internal int From;
            internal string TimeoutMessage; // null: the general one
            internal ReportKind LostKind;   // the kind of lost request the time-out names; Other: any
        }

        private Task<Report> Wait(Func<Report, bool> match, int timeoutMs, int from, string timeoutMessage,
                                  ReportKind lostKind = ReportKind.Other)
        {
            var done = new TaskCompletionSource<Report>(TaskCreationOptions.RunContinuationsAsynchronously);
            lock (gate)
            {
                for (int i = Math.Max(from, 0); i < reports.Count; i++)
                {
                    if (!Try(match, reports[i], done)) continue;
                    return done.Task;
                }
                if (!Running())
                {
                    done.SetException(EndedFailure());
                    return done.Task;
                }
                var waiter = new Waiter
                {
                    Match = match, Done = done, TimeoutMs = timeoutMs, From = Math.Max(from, 0),
                    TimeoutMessage = timeoutMessage, LostKind = lostKind,
                };
                waiters.Add(waiter);
                waiter.Timer = new Timer(_ => TimeOut(waiter), null, Math.Max(timeoutMs, 0), Timeout.Infinite);
            }
            return done.Task;
        }

        // True when the wait is over: the report matched, or the match threw.
        private static bool Try(Func<Report, bool> match, Report report, TaskCompletionSource<Report> done)
        {
            try
            {
                if (!match(report)) return false;
                done.TrySetResult(report);
            }
            catch (Exception e)
            {
                done.TrySetException(e);
            }
            return true;
        }

        private void TimeOut(Waiter waiter)
        {
            lock (gate)
            {
                if (!waiters.Remove(waiter)) return;
                waiter.Timer.Dispose();
                string message = waiter.TimeoutMessage ?? "no matching report within " + waiter.TimeoutMs + " ms (" +
                                 reports.Count + " reports so far)";
                waiter.Done.TrySetException(new TestHostException(TestHostResult.Timeout, message + LostNote(waiter)));
            }
        }

        // "; N requests from report F on were lost (...)" when any of the waiter's kind were,
        // else "": what a wait that timed out may have missed. Called with `gate` held.
        private string LostNote(Waiter waiter)
        {
            int lost = 0;
            for (int i = waiter.From; i < reports.Count; i++)
                if (reports[i].Lost == 1 && (waiter.LostKind == ReportKind.Other || reports[i].Kind == waiter.LostKind))
                    lost++;
            if (lost == 0) return "";
            return "; " + lost + (waiter.LostKind == ReportKind.Speech ? " speech" : "") +
                   (lost == 1 ? " request" : " requests") + " from report " + waiter.From + " on " +
                   (lost == 1 ? "was" : "were") + " lost, overwritten by a later request before the host read " +
                   (lost == 1 ? "it" : "them");
        }

        // Called with `gate` held, for a new report.
        private void Offer(Report report)
        {
            for (int i = waiters.Count - 1; i >= 0; i--)
            {
                Waiter waiter = waiters[i];
                if (!Try(waiter.Match, report, waiter.Done)) continue;
                waiter.Timer.Dispose();
                waiters.RemoveAt(i);
            }
        }

        // Called with `gate` held, once the host has ended.
        private void FailWaiters()
        {
            foreach (Waiter waiter in waiters)
            {
                waiter.Timer.Dispose();
                waiter.Done.TrySetException(EndedFailure());
            }
            waiters.Clear();
        }

        // Sleeps until something changes or the time-out has passed; false once it has.
        // Called with `gate` held.
        private bool WaitForChange(Stopwatch clock, int timeoutMs)
        {
            long left = timeoutMs - clock.ElapsedMilliseconds;
            if (left <= 0) return false;
            Monitor.Wait(gate, (int)Math.Min(left, int.MaxValue));
            return true;
        }

        // ---- The host's input and output -----------------------------------------

        // Queues a line for the host's input; returns the number its answer will
        // have among the answers (from 1). Called with `gate` held.
        private int Queue(string line)
        {
            toSend.Add(line);
            Monitor.PulseAll(gate);
            return ++linesSent;
        }

        // Writes the queued lines in order. A host that does not read (its window
        // thread held) can fill the pipe and block this thread, never a caller: a
        // Send then ends at its time-out.
        private void WriteLines()
        {
            for (;;)
            {
                string line;
                lock (gate)
                {
                    while (toSend.Count == 0 && !ended) Monitor.Wait(gate);
                    if (ended) return;
                    line = toSend[0];
                    toSend.RemoveAt(0);
                }
                try
                {
                    input.WriteLine(line);
                }
                catch (IOException)
                {
                    return; // the host has gone: the watcher reports the end
                }
                catch (ObjectDisposedException)
                {
                    return;
                }
            }
        }

        private static void StartThread(ThreadStart body, string name)
        {
            new Thread(body) { IsBackground = true, Name = name }.Start();
        }

        private void ReadReports(StreamReader stream)
        {
            // An empty line is a report too (of kind Other), so that indices agree with
            // the C helper's.
            ReadLines(stream, line =>
            {
                var report = new Report(line, reports.Count);
                reports.Add(report);
                if (report.Kind == ReportKind.Applied || report.Kind == ReportKind.Error) answers.Add(report.Index);
                if (report.Kind == ReportKind.Started) up = true;
                if (report.Kind == ReportKind.Stopped) stoppedReport = true;
                Offer(report);
            });
        }

        private void ReadErrors(StreamReader stream)
        {
            ReadLines(stream, line =>
            {
                if (errorOutput.Length < StderrKept) errorOutput.Append(line).Append('\n');
            });
        }

        // Hands each line to `take` with `gate` held, until the stream ends.
        private void ReadLines(StreamReader stream, Action<string> take)
        {
            try
            {
                var pending = new StringBuilder();
                string line;
                while ((line = ReportLines.Next(stream, pending)) != null)
                {
                    lock (gate)
                    {
                        take(line);
                        lastRead = Environment.TickCount;
                        Monitor.PulseAll(gate);
                    }
                }
            }
            catch (IOException)
            {
            }
            catch (ObjectDisposedException)
            {
            }
            lock (gate)
            {
                readersOpen--;
                Monitor.PulseAll(gate);
            }
        }

        // Marks the end once the process has exited and its output is read.
        private void WatchEnd()
        {
            int code;
            try
            {
                child.WaitForExit(Timeout.Infinite);
                code = child.ExitCode;
            }
            catch (InvalidOperationException)
            {
                code = -1; // disposed under it: nothing waits for it any more
            }
            var clock = Stopwatch.StartNew();
            lock (gate)
            {
                lastRead = Environment.TickCount;
                // A clean end always reports 'stopped' last: wait for it the longest.
                while (readersOpen > 0 && clock.ElapsedMilliseconds < DrainMostMs &&
                       (unchecked(Environment.TickCount - lastRead) < DrainQuietMs || (code == 0 && !stoppedReport)))
                    Monitor.Wait(gate, DrainQuietMs / 5);
                exitCode = code;
                ended = true;
                FailWaiters();
                Monitor.PulseAll(gate);
            }
        }

        // ---- The end -----------------------------------------------------------

        private bool Running()
        {
            return started && !ended;
        }

        private bool Ended()
        {
            lock (gate) return ended;
        }

        private void WaitForEnd(int timeoutMs)
        {
            var clock = Stopwatch.StartNew();
            lock (gate)
            {
                while (!ended && WaitForChange(clock, timeoutMs))
                {
                }
            }
        }

        // With exit code 255, as the C test-host library.
        private void Terminate()
        {
            try
            {
                if (child.Terminate(TerminatedExitCode)) child.WaitForExit(5000);
            }
            catch (ObjectDisposedException)
            {
            }
            lock (gate) forced = true;
        }

        // Why nothing more can come; called with `gate` held.
        private TestHostException EndedFailure()
        {
            if (!started || !up) return new TestHostException(TestHostResult.NotRunning, "the host is not running");
            if (forced) return new TestHostException(TestHostResult.NotRunning, "the host was stopped");
            if (stoppedReport && exitCode == 0) return new TestHostException(TestHostResult.NotRunning, "the host has stopped");
            return new TestHostException(TestHostResult.HostEnded,
                "the host ended unexpectedly (exit code " + exitCode + ", 0x" + exitCode.ToString("X8") + ")" +
                (stoppedReport ? "" : " without reporting 'stopped'"));
        }

        // The host ended before it was up: its exit code says why, when it is the
        // host's own (its messages start with its name). Called with `gate` held.
        private TestHostException StartFailure()
        {
            string said = errorOutput.ToString();
            int end = said.IndexOfAny(new[] { '\r', '\n' });
            if (end >= 0) said = said.Substring(0, end);
            bool hostSaid = said.StartsWith("lmrhost: ", StringComparison.Ordinal);
            if (hostSaid && exitCode == 2)
                return new TestHostException(TestHostResult.BadScript, "the host refused its start script: " + said);
            if (hostSaid && exitCode == 3)
                return new TestHostException(TestHostResult.HostRunning,
                    "another host is already running in this session (lmrhost exit code 3): " +
                    "stop it, or the other test host, first");
            return new TestHostException(TestHostResult.CannotStart,
                "the host ended before it was up (exit code " + exitCode + ")" + (said.Length > 0 ? ": " + said : ""));
        }

        private static bool IsSpoken(Report report)
        {
            return report.Kind == ReportKind.Speech && report.Current == 1;
        }

        private static void CheckOneLine(string line)
        {
            if (line == null) throw Invalid("a script line is one line of text, not null");
            if (line.IndexOf('\n') >= 0 || line.IndexOf('\r') >= 0) throw Invalid("a script line holds a line end");
        }

        private static TestHostException Invalid(string message)
        {
            return new TestHostException(TestHostResult.InvalidArgument, message);
        }
    }
}
