using System.Collections.Generic;
using System.Diagnostics;

namespace LMRManip.Testing.Support
{
    /// <summary>What a child program printed and how it ended.</summary>
    public struct ChildResult
    {
        public int ExitCode;
        public string Output;
    }

    /// <summary>Runs another .NET program on the runtime that runs this one.</summary>
    public static class DotnetChild
    {
        /// <summary>Starts it, its output and errors redirected, with the variables of
        /// <paramref name="environment"/> (if any) set or replaced.</summary>
        public static Process Start(string assembly, string arguments, string workingDirectory,
                                    IDictionary<string, string> environment = null)
        {
            string runtime = Process.GetCurrentProcess().MainModule.FileName;
            var info = new ProcessStartInfo(runtime, "\"" + assembly + "\" " + arguments)
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
                WorkingDirectory = workingDirectory,
                CreateNoWindow = true,
            };
            if (environment != null)
                foreach (KeyValuePair<string, string> variable in environment) info.Environment[variable.Key] = variable.Value;
            return Process.Start(info);
        }

        public static ChildResult Run(string assembly, string arguments, string workingDirectory, int timeoutMs = 60000,
                                      IDictionary<string, string> environment = null)
        {
            using (Process child = Start(assembly, arguments, workingDirectory, environment))
            {
                var output = child.StandardOutput.ReadToEndAsync();
                var errors = child.StandardError.ReadToEndAsync();
                if (!child.WaitForExit(timeoutMs))
                {
                    child.Kill();
                    throw new CheckFailed(assembly + " did not end within " + timeoutMs + " ms");
                }
                // Bounded: a helper process of Wine may keep a pipe open.
                string text = (output.Wait(5000) ? output.Result : "(no end of output)")
                    + (errors.Wait(5000) ? errors.Result : "(no end of errors)");
                return new ChildResult { ExitCode = child.ExitCode, Output = text };
            }
        }
    }
}
