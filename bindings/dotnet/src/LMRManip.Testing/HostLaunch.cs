using System;
using System.Collections.Generic;
using System.ComponentModel;
using System.Diagnostics;
using System.IO;
using System.Text;

namespace LMRManip.Testing
{
    /// <summary>Finding lmrhost.exe and starting it with its standard handles redirected.</summary>
    internal static class HostLaunch
    {
        private const string HostFileName = "lmrhost.exe";

        /// <summary>The host's path: the one given, else lmrhost.exe beside this program,
        /// beside a loaded LMRManip.dll, or in PATH's absolute folders. The current
        /// directory is never searched, as in the C helper, so that a document folder
        /// cannot plant a host.</summary>
        internal static string Find(string given)
        {
            if (given != null)
            {
                if (File.Exists(given)) return Path.GetFullPath(given);
                throw new TestHostException(TestHostResult.HostNotFound, "no host program at '" + given + "'");
            }
            foreach (string folder in Folders())
            {
                string path = Path.Combine(folder, HostFileName);
                if (File.Exists(path)) return path;
            }
            throw new TestHostException(TestHostResult.HostNotFound,
                "lmrhost.exe was not found beside this program, beside a loaded LMRManip.dll or in PATH's " +
                "absolute folders; the current directory is not searched (give its path with TestHost.HostPath)");
        }

        private static IEnumerable<string> Folders()
        {
            yield return AppDomain.CurrentDomain.BaseDirectory;
            string library = LoadedLibraryFolder();
            if (library != null) yield return library;
            string path = Environment.GetEnvironmentVariable("PATH") ?? "";
            foreach (string entry in path.Split(Path.PathSeparator))
            {
                string folder = entry.Trim().Trim('"');
                if (IsAbsolute(folder) && folder.IndexOfAny(Path.GetInvalidPathChars()) < 0) yield return folder;
            }
        }

        // C:\... or \\server\...: a relative entry (".", "tools", "C:tools", "\tools")
        // would be read against the current directory or drive.
        private static bool IsAbsolute(string folder)
        {
            if (folder.Length < 3) return false;
            if (folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) return true;
            return folder[0] == '\\' && folder[1] == '\\';
        }

        private static string LoadedLibraryFolder()
        {
            try
            {
                using (Process self = Process.GetCurrentProcess())
                {
                    foreach (ProcessModule module in self.Modules)
                    {
                        if (string.Equals(module.ModuleName, "LMRManip.dll", StringComparison.OrdinalIgnoreCase))
                            return Path.GetDirectoryName(module.FileName);
                    }
                }
            }
            catch (Win32Exception)
            {
            }
            catch (InvalidOperationException)
            {
            }
            return null;
        }

        /// <summary>Starts <c>path --json -e LINE...</c>, tied to this process.</summary>
        internal static HostChild Start(string path, IList<string> script)
        {
            var commandLine = new StringBuilder(Quoted(path)).Append(" --json");
            foreach (string line in script) commandLine.Append(" -e ").Append(Quoted(line));
            try
            {
                return HostChild.Start(commandLine.ToString());
            }
            catch (Win32Exception e)
            {
                throw new TestHostException(TestHostResult.CannotStart, e.Message);
            }
        }

        /// <summary><paramref name="word"/> quoted the way the program's command line is
        /// split again: a run of backslashes is doubled where a quote follows it, and
        /// a quote escaped.</summary>
        internal static string Quoted(string word)
        {
            var quoted = new StringBuilder("\"");
            int backslashes = 0;
            foreach (char c in word)
            {
                if (c == '\\')
                {
                    backslashes++;
                    continue;
                }
                quoted.Append('\\', c == '"' ? 2 * backslashes + 1 : backslashes);
                backslashes = 0;
                quoted.Append(c);
            }
            return quoted.Append('\\', 2 * backslashes).Append('"').ToString();
        }
    }
}
