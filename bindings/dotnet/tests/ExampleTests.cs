using System.IO;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class ExampleTests
    {
        [Test]
        public static void SpeakHelloSpeaksThroughTheHost()
        {
            // The example as the build compiled it, run as a program of its own.
            string folder = Path.GetFullPath(Path.Combine(Fixture.ScratchDir, Path.Combine(Fixture.Is64Bit ? "x64" : "x86", "example")));
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            string from = System.AppDomain.CurrentDomain.BaseDirectory;
            File.Copy(Fixture.Setting("LMR_EXAMPLE"), Path.Combine(folder, "SpeakHello.dll"));
            File.Copy(Path.Combine(from, "LMRManip.Tests.runtimeconfig.json"), Path.Combine(folder, "SpeakHello.runtimeconfig.json"));
            foreach (string file in new[] { "LMRManip.Net.dll", "LMRManip.dll" })
                File.Copy(Path.Combine(from, file), Path.Combine(folder, file));

            ChildResult absent = DotnetChild.Run(Path.Combine(folder, "SpeakHello.dll"), "", folder);
            Check.Equal(1, absent.ExitCode, "no host: " + absent.Output);
            Check.Contains("not running", absent.Output, "says the host is missing");

            using (HostProcess host = Fixture.Host("keytable version 2", "key 4 70 18000", "reading 65 Alpha", "sync done=300"))
            {
                ChildResult run = DotnetChild.Run(Path.Combine(folder, "SpeakHello.dll"), "\"Saved  at noon\"", folder);
                Check.Equal(0, run.ExitCode, "example: " + run.Output);
                Check.Contains("Command 18000 is on modifier 3, key 70", run.Output, "shortcut shown");
                Check.Contains("The host reads 'A' as: Alpha", run.Output, "reading shown");
                HostReport speech = host.Next("speech");
                Check.Equal("Saved\\Pau=40\\at\\Pau=20\\noon", speech.Text("text"), "spoken with a pause");
                Check.True(host.Next("sync-done") != null, "waited for the end");
                Check.Equal(65L, host.Next("letter").Number("character"), "letter spoken");
            }
        }

        // The example's speech test passes against the application, and fails,
        // naming the missing speech, against one that says something else.
        [Test]
        public static void FileSavedSpeechTestReportsMissingSpeech()
        {
            string folder = Path.GetFullPath(Path.Combine(Fixture.ScratchDir, Path.Combine(Fixture.Is64Bit ? "x64" : "x86", "file_saved")));
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            foreach (string file in Directory.GetFiles(Fixture.Setting("LMR_FILE_SAVED_TEST")))
                File.Copy(file, Path.Combine(folder, Path.GetFileName(file)));
            string test = Path.Combine(folder, "FileSavedSpeechTest.dll");

            ChildResult pass = DotnetChild.Run(test, "", folder);
            Check.Equal(0, pass.ExitCode, "against the application: " + pass.Output);
            Check.Contains("PASS: the application said \"File saved\"", pass.Output, "passes");

            File.Copy(Fixture.Setting("LMR_OTHER_FILE_SAVED"), Path.Combine(folder, "FileSaved.dll"), true);
            ChildResult fail = DotnetChild.Run(test, "", folder);
            Check.Equal(1, fail.ExitCode, "against the other words: " + fail.Output);
            Check.Contains("FAIL: the speech test (", fail.Output, "fails");
            Check.Contains("File saved", fail.Output, "names the missing speech");
        }
    }
}
