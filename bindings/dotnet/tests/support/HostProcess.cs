using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;

namespace LMRManip.Testing.Support
{
    /// <summary>One report of the host, with its members looked up by their JSON names.</summary>
    public sealed class HostReport
    {
        public HostReport(Report report)
        {
            Report = report;
        }

        public Report Report { get; private set; }
        public string Event { get { return Report.Event; } }

        public long Number(string name)
        {
            return (uint)Member(name);
        }

        public string Text(string name)
        {
            return (string)Member(name);
        }

        public override string ToString()
        {
            return Report.Json;
        }

        // The record's member of that JSON name: the name with its first letter in capitals.
        private object Member(string name)
        {
            PropertyInfo property = typeof(Report).GetProperty(char.ToUpperInvariant(name[0]) + name.Substring(1));
            if (property == null) throw new KeyNotFoundException("no member '" + name + "' in " + Report.Json);
            return property.GetValue(Report);
        }
    }

    /// <summary>
    /// The binding's tests' view of a <see cref="TestHost"/>: started at once with
    /// script lines, read in order (each <see cref="Next"/> looks after the report
    /// it returned last), script lines that must be applied.
    /// </summary>
    public sealed class HostProcess : IDisposable
    {
        private readonly TestHost host;
        private int taken;

        public HostProcess(string hostPath, IEnumerable<string> script = null, int startTimeoutMs = 30000)
        {
            host = new TestHost(script) { HostPath = hostPath };
            try
            {
                host.Start(startTimeoutMs);
            }
            catch
            {
                host.Dispose();
                throw;
            }
            Window = host.Reports[0].Window;
        }

        /// <summary>The host's window handle, from its started report.</summary>
        public long Window { get; private set; }

        public TestHost Host { get { return host; } }

        public List<HostReport> Reports()
        {
            return host.Reports.Select(r => new HostReport(r)).ToList();
        }

        public void Apply(string line)
        {
            host.Send(line);
        }

        /// <summary>The next report of <paramref name="eventName"/>, or null after the time-out.</summary>
        public HostReport Next(string eventName, int timeoutMs = 10000)
        {
            return WaitFor(r => r.Event == eventName, timeoutMs);
        }

        /// <summary>The next report that matches, or null after the time-out.</summary>
        public HostReport WaitFor(Func<HostReport, bool> match, int timeoutMs)
        {
            try
            {
                Report found = host.WaitFor(r => match(new HostReport(r)), timeoutMs, taken).GetAwaiter().GetResult();
                taken = found.Index + 1;
                return new HostReport(found);
            }
            catch (TestHostException e)
            {
                if (e.Result != TestHostResult.Timeout && e.Result != TestHostResult.HostEnded) throw;
                return null;
            }
        }

        /// <summary>Ends the host the clean way; its exit code.</summary>
        public int Stop()
        {
            host.Stop();
            return host.ExitCode;
        }

        public void Dispose()
        {
            host.Dispose();
        }
    }
}
