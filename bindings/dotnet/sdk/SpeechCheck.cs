// Starts the stand-in host through LMRManip.Testing, lets the project's own
// code speak, and checks that the host received the text. Prints PASS and
// exits 0, or prints FAIL with the reason and exits 1.
using System;
using LMRManip.Testing;

internal static class SpeechCheck
{
    internal static int Run(string hostPath, string expected, Action speak)
    {
        try
        {
            using (var host = new TestHost())
            {
                host.HostPath = hostPath;
                host.Start(30000);
                int from = host.Reports.Count;
                speak();
                Report said = host.WaitForSpeech(expected, 5000, from).GetAwaiter().GetResult();
                host.Stop(5000);
                Console.WriteLine("PASS: the host received \"" + said.Text + "\" from a " + IntPtr.Size * 8 + "-bit process");
                return 0;
            }
        }
        catch (Exception e)
        {
            Console.WriteLine("FAIL: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
