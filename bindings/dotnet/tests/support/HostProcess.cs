using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using System.Threading;

namespace LMRManip.Testing.Support
{
    /// <summary>One report line of the stand-in host, read from its --json output.</summary>
    public sealed class HostReport
    {
        public HostReport(string line)
        {
            Line = line;
            Fields = Json.ParseObject(line);
        }

        public string Line { get; private set; }
        public Dictionary<string, object> Fields { get; private set; }
        public string Event { get { return (string)Fields["event"]; } }

        public long Number(string name)
        {
            object value;
            if (!Fields.TryGetValue(name, out value) || !(value is long))
                throw new KeyNotFoundException("no number '" + name + "' in " + Line);
            return (long)value;
        }

        public string Text(string name)
        {
            object value;
            if (!Fields.TryGetValue(name, out value) || !(value is string))
                throw new KeyNotFoundException("no text '" + name + "' in " + Line);
            return (string)value;
        }

        public override string ToString()
        {
            return Line;
        }
    }

    /// <summary>
    /// The stand-in host lmrhost.exe as a child process: started with script
    /// lines, watched through its JSON reports (read on a background thread),
    /// changed while it runs through its standard input, ended with "quit".
    /// Every wait is bounded.
    /// </summary>
    public sealed class HostProcess : IDisposable
    {
        private readonly Process process;
        private readonly List<HostReport> reports = new List<HostReport>();
        private readonly object gate = new object();
        private int taken;
        private bool ended;

        /// <summary>Starts the host and waits until it has published its window.</summary>
        /// <param name="hostPath">Path of lmrhost.exe.</param>
        /// <param name="script">Script lines applied at start.</param>
        /// <param name="startTimeoutMs">How long to wait for it (the first window of a fresh Wine prefix takes seconds).</param>
        public HostProcess(string hostPath, IEnumerable<string> script = null, int startTimeoutMs = 30000)
        {
            var arguments = new StringBuilder("--json");
            if (script != null)
                foreach (string line in script) arguments.Append(" -e \"").Append(line.Replace("\"", "\\\"")).Append('"');
            var info = new ProcessStartInfo(hostPath, arguments.ToString())
            {
                UseShellExecute = false,
                RedirectStandardInput = true,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
                CreateNoWindow = true,
                StandardOutputEncoding = Encoding.UTF8,
            };
            process = Process.Start(info);
            StartReader(process.StandardOutput, true);
            StartReader(process.StandardError, false);
            HostReport started = Next("started", startTimeoutMs);
            if (started == null)
            {
                Kill();
                throw new InvalidOperationException("the stand-in host did not start: " + string.Join(" | ", Lines()));
            }
            Window = started.Number("window");
        }

        /// <summary>The host's window handle, from its started report.</summary>
        public long Window { get; private set; }

        /// <summary>Every report so far.</summary>
        public List<HostReport> Reports()
        {
            lock (gate) return new List<HostReport>(reports);
        }

        /// <summary>Applies a script line in the running host; throws when it is refused.</summary>
        public void Apply(string line)
        {
            process.StandardInput.WriteLine(line);
            process.StandardInput.Flush();
            HostReport answer = WaitFor(r => r.Event == "applied" || r.Event == "error", 10000);
            if (answer == null || answer.Event != "applied")
                throw new InvalidOperationException("the host did not apply '" + line + "': " + answer);
        }

        /// <summary>The next report of <paramref name="eventName"/> after those already taken, or null.</summary>
        public HostReport Next(string eventName, int timeoutMs = 10000)
        {
            return WaitFor(r => r.Event == eventName, timeoutMs);
        }

        /// <summary>The next report that matches, after those already taken, or null after the time-out.</summary>
        public HostReport WaitFor(Func<HostReport, bool> match, int timeoutMs)
        {
            var clock = Stopwatch.StartNew();
            lock (gate)
            {
                for (;;)
                {
                    for (; taken < reports.Count; taken++)
                    {
                        if (match(reports[taken])) return reports[taken++];
                    }
                    long left = timeoutMs - clock.ElapsedMilliseconds;
                    if (ended || left <= 0) return null;
                    Monitor.Wait(gate, (int)Math.Min(left, 100));
                }
            }
        }

        /// <summary>Ends the host the clean way; returns its exit code (-1 when it had to be killed).</summary>
        public int Stop()
        {
            if (process.HasExited) return process.ExitCode;
            try
            {
                process.StandardInput.WriteLine("quit");
                process.StandardInput.Flush();
            }
            catch (System.IO.IOException)
            {
            }
            if (process.WaitForExit(10000)) return process.ExitCode;
            Kill();
            return -1;
        }

        /// <summary>Ends the host at once, as a crash would.</summary>
        public void Kill()
        {
            try
            {
                if (!process.HasExited) process.Kill();
                process.WaitForExit(5000);
            }
            catch (InvalidOperationException)
            {
            }
        }

        public void Dispose()
        {
            Stop();
            process.Dispose();
        }

        private List<string> Lines()
        {
            lock (gate)
            {
                var lines = new List<string>();
                foreach (HostReport r in reports) lines.Add(r.Line);
                return lines;
            }
        }

        // Wine's helper processes may keep the pipe open after the host ends, so
        // the readers are background threads that nothing waits to join.
        private void StartReader(System.IO.StreamReader stream, bool reports)
        {
            var thread = new Thread(() => Read(stream, reports)) { IsBackground = true };
            thread.Start();
        }

        private void Read(System.IO.StreamReader stream, bool isReports)
        {
            try
            {
                string line;
                while ((line = stream.ReadLine()) != null)
                {
                    if (line.Length == 0) continue;
                    HostReport report = isReports && line.StartsWith("{", StringComparison.Ordinal)
                        ? new HostReport(line)
                        : new HostReport("{\"event\":\"stderr\",\"message\":" + Quote(line) + "}");
                    lock (gate)
                    {
                        this.reports.Add(report);
                        Monitor.PulseAll(gate);
                    }
                }
            }
            catch (Exception)
            {
            }
            if (isReports)
            {
                lock (gate)
                {
                    ended = true;
                    Monitor.PulseAll(gate);
                }
            }
        }

        private static string Quote(string text)
        {
            var quoted = new StringBuilder("\"");
            foreach (char c in text)
            {
                if (c == '"' || c == '\\') quoted.Append('\\').Append(c);
                else if (c < ' ') quoted.Append("\\u").Append(((int)c).ToString("x4"));
                else quoted.Append(c);
            }
            return quoted.Append('"').ToString();
        }
    }
}
