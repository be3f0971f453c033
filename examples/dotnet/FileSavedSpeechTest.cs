// The speech test of FileSaved.cs: saves through the application's own code
// against the stand-in host and checks that it said "File saved" once it had
// saved the file. Prints PASS and exits 0, or prints FAIL with the reason and
// exits 1. Any test framework can hold the same lines; this one uses none.
//   FileSavedSpeechTest.exe [LMRHOST]   (default: lmrhost.exe beside this program, then on PATH)
//   mcs -nostdlib -noconfig -r:netstandard.dll -r:LMRManip.Net.dll -r:LMRManip.Testing.dll -r:FileSaved.exe FileSavedSpeechTest.cs
using System;
using System.IO;
using LMRManip.Testing;

internal static class FileSavedSpeechTest
{
    private static int Fail(string what, string why)
    {
        Console.WriteLine("FAIL: " + what + ": " + why);
        return 1;
    }

    private static int Main(string[] args)
    {
        string file = Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "saved-by-test.txt");
        File.Delete(file);
        try
        {
            using (var host = new TestHost())
            {
                if (args.Length > 0) host.HostPath = args[0];
                host.Start(30000);
                int from = host.Reports.Count;                 // only what comes next
                if (!FileSaved.Save(file)) return Fail("the application", "did not save");
                Report said = host.WaitForSpeech("File saved", 5000, from).GetAwaiter().GetResult();
                if (!File.Exists(file)) return Fail("it said so", "but saved no file");
                host.Stop(5000);
                Console.WriteLine("PASS: the application said \"" + said.Text + "\"");
                return 0;
            }
        }
        catch (TestHostException e)
        {
            // "no speech containing 'File saved' within 5000 ms", "another host is already running ...", ...
            return Fail("the speech test (" + e.Result + ")", e.Message);
        }
    }
}
