using System;
using System.IO;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Where the tests find the host and their scratch folder (set by ctest), and
    /// the library attributes put back after a test that changes them.</summary>
    internal static class Fixture
    {
        internal static string HostPath { get { return Setting("LMR_HOST"); } }
        internal static string ScratchDir { get { return Setting("LMR_SCRATCH"); } }
        internal static string OtherWidthDll { get { return Setting("LMR_OTHER_WIDTH_DLL"); } }
        internal static bool Is64Bit { get { return IntPtr.Size == 8; } }

        internal static HostProcess Host(params string[] script)
        {
            return new HostProcess(HostPath, script);
        }

        internal static IDisposable Attributes(int replyMs = 3500, int lockMs = 2500, int pauseUnitMs = 20)
        {
            Lumeral.ReplyTimeoutMs = replyMs;
            Lumeral.LockTimeoutMs = lockMs;
            Lumeral.PauseUnitMs = pauseUnitMs;
            return new Restore();
        }

        internal static string Setting(string name)
        {
            string value = Environment.GetEnvironmentVariable(name);
            if (string.IsNullOrEmpty(value)) throw new InvalidOperationException(name + " is not set");
            return value;
        }

        private sealed class Restore : IDisposable
        {
            public void Dispose()
            {
                Lumeral.ReplyTimeoutMs = 3500;
                Lumeral.LockTimeoutMs = 2500;
                Lumeral.PauseUnitMs = 20;
            }
        }
    }

    internal static class Program
    {
        // "--probe": load the binding in this process and say how it went (the
        // loading tests run it in folders laid out for the case); "--burst": one
        // client of the burst test; "--hold-host FILE": start a host and wait
        // to be killed; "--find-host": say where TestHost finds the host; otherwise run the tests whose names start with the arguments.
        private static int Main(string[] args)
        {
            if (args.Length == 1 && args[0] == "--probe") return LoadingTests.Probe();
            if (args.Length == 3 && args[0] == "--burst") return BurstTests.RunClient(int.Parse(args[1]), int.Parse(args[2]));
            if (args.Length == 2 && args[0] == "--hold-host") return TestHostTests.HoldHost(args[1]);
            if (args.Length == 1 && args[0] == "--find-host") return TestHostTests.FindHost();
            return TestRunner.Run(typeof(Program).Assembly, args);
        }
    }
}
