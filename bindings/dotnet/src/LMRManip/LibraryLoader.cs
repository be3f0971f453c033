using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;

namespace LMRManip
{
    /// <summary>
    /// Loads LMRManip.dll of the process's width before the first call, so that
    /// the imports bind to it by name. It looks next to the application and the
    /// binding, in the NuGet layout (runtimes/win-x86|win-x64/native) and in an
    /// x86/ or x64/ subfolder (what the package's .targets copies for AnyCPU
    /// .NET Framework projects), then lets Windows search as usual. A DLL of
    /// the other width is skipped and named in the error.
    /// </summary>
    internal static class LibraryLoader
    {
        private const ushort MachineX86 = 0x014c;
        private const ushort MachineX64 = 0x8664;
        private static readonly object Gate = new object();
        private static volatile bool loaded;

        internal static void EnsureLoaded()
        {
            if (loaded) return;
            lock (Gate)
            {
                if (loaded) return;
                Load();
                loaded = true;
            }
        }

        private static bool Is64Bit { get { return IntPtr.Size == 8; } }
        private static string Arch { get { return Is64Bit ? "x64" : "x86"; } }
        private static string Width { get { return Is64Bit ? "64-bit" : "32-bit"; } }

        private static void Load()
        {
            if (GetModuleHandleW(NativeMethods.DllName) != IntPtr.Zero) return;
            var searched = new List<string>();
            var wrongWidth = new List<string>();
            var failures = new List<string>();
            foreach (string path in CandidatePaths())
            {
                searched.Add(path);
                if (!File.Exists(path)) continue;
                ushort machine = ReadMachine(path);
                if (machine != (Is64Bit ? MachineX64 : MachineX86))
                {
                    wrongWidth.Add(path + " is " + DescribeMachine(machine));
                    continue;
                }
                if (LoadLibraryW(path) != IntPtr.Zero) return;
                failures.Add(path + " (Windows error " + Marshal.GetLastWin32Error() + ")");
            }
            searched.Add("the system's DLL search path");
            if (LoadLibraryW(NativeMethods.DllName) != IntPtr.Zero) return;
            int systemError = Marshal.GetLastWin32Error();
            throw new LibraryLoadException(Explain(searched, wrongWidth, failures, systemError), searched, wrongWidth);
        }

        private static string Explain(List<string> searched, List<string> wrongWidth, List<string> failures,
                                      int systemError)
        {
            string text = "LMRManip.dll for this " + Width + " process (" + Arch + ") could not be loaded. Looked for a "
                + Width + " LMRManip.dll in: " + string.Join("; ", searched.ToArray()) + ".";
            if (wrongWidth.Count > 0)
                text += " Found only the wrong width: " + string.Join("; ", wrongWidth.ToArray())
                    + ". Put the " + Width + " DLL (runtimes/win-" + Arch + "/native/LMRManip.dll of the package) next to the program.";
            if (failures.Count > 0)
                text += " Found but could not load: " + string.Join("; ", failures.ToArray()) + ".";
            if (systemError == 193)
                text += " The system search found a DLL of the wrong width (Windows error 193).";
            return text;
        }

        private static IEnumerable<string> CandidatePaths()
        {
            var dirs = new List<string>();
            AddDirectory(dirs, AppDomain.CurrentDomain.BaseDirectory);
            AddDirectory(dirs, Path.GetDirectoryName(typeof(LibraryLoader).Assembly.Location));
            foreach (string dir in dirs)
            {
                yield return Path.Combine(dir, NativeMethods.DllName);
                yield return Path.Combine(Path.Combine(Path.Combine(Path.Combine(dir, "runtimes"), "win-" + Arch),
                                                       "native"), NativeMethods.DllName);
                yield return Path.Combine(Path.Combine(dir, Arch), NativeMethods.DllName);
            }
        }

        private static void AddDirectory(List<string> dirs, string dir)
        {
            if (string.IsNullOrEmpty(dir)) return;
            string full = Path.GetFullPath(dir).TrimEnd('\\', '/');
            foreach (string known in dirs)
                if (string.Equals(known, full, StringComparison.OrdinalIgnoreCase)) return;
            dirs.Add(full);
        }

        /// <summary>The machine field of a PE file's header; 0 when it is not a PE file.</summary>
        internal static ushort ReadMachine(string path)
        {
            try
            {
                using (var file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
                using (var reader = new BinaryReader(file))
                {
                    if (file.Length < 0x40 || reader.ReadUInt16() != 0x5A4D) return 0;
                    file.Position = 0x3C;
                    long header = reader.ReadUInt32();
                    if (header + 6 > file.Length) return 0;
                    file.Position = header;
                    if (reader.ReadUInt32() != 0x00004550) return 0;
                    return reader.ReadUInt16();
                }
            }
            catch (IOException)
            {
                return 0;
            }
            catch (UnauthorizedAccessException)
            {
                return 0;
            }
        }

        private static string DescribeMachine(ushort machine)
        {
            if (machine == MachineX86) return "32-bit (x86)";
            if (machine == MachineX64) return "64-bit (x64)";
            if (machine == 0) return "not a Windows DLL";
            return "for machine type 0x" + machine.ToString("x4");
        }

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
        private static extern IntPtr LoadLibraryW(string path);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern IntPtr GetModuleHandleW(string name);
    }
}
