using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

namespace LMRManip
{
    /// <summary>
    /// Loads LMRManip.dll of the process's architecture before the first call,
    /// so that the imports bind to it by name. It looks in the native folders
    /// the .NET Core host names (NATIVE_DLL_SEARCH_DIRECTORIES: the package's
    /// runtimes/win-*/native of a `dotnet run` or a build output), next to the
    /// application and the binding, in the NuGet layout
    /// (runtimes/win-x86|win-x64|win-arm64/native) and in an x86/, x64/ or
    /// arm64/ subfolder (what the package's .targets copies for AnyCPU .NET
    /// Framework projects), then in the application's folder and the system
    /// folders. Never in the current directory: a DLL planted beside a
    /// document the application opens must not be loaded. A DLL of another
    /// architecture is skipped and named in the error.
    /// </summary>
    internal static class LibraryLoader
    {
        private const ushort MachineX86 = 0x014c;
        private const ushort MachineX64 = 0x8664;
        private const ushort MachineArm64 = 0xaa64;
        // The application's folder, System32 and folders added with AddDllDirectory.
        private const uint LoadLibrarySearchDefaultDirs = 0x00001000;
        private static readonly object Gate = new object();
        private static volatile bool loaded;

        /// <summary>What the process of one architecture loads: the folder name
        /// of its DLL in the package and beside the program, the DLL's machine
        /// type, and the width named in messages.</summary>
        internal sealed class NativeKind
        {
            internal NativeKind(string folder, ushort machine, string width)
            {
                Folder = folder;
                Machine = machine;
                Width = width;
            }

            internal string Folder { get; private set; }
            internal ushort Machine { get; private set; }
            internal string Width { get; private set; }
        }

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

        /// <summary>The DLL a process of the given architecture (a
        /// RuntimeInformation.ProcessArchitecture name) needs; null when there
        /// is none for it.</summary>
        internal static NativeKind ForArchitecture(string architecture)
        {
            switch (architecture)
            {
                case "X86": return new NativeKind("x86", MachineX86, "32-bit");
                case "X64": return new NativeKind("x64", MachineX64, "64-bit");
                case "Arm64": return new NativeKind("arm64", MachineArm64, "ARM64");
                default: return null;
            }
        }

        /// <summary>The process's architecture, from RuntimeInformation,
        /// looked up by name so that the mcs build of these sources (against
        /// Mono's mscorlib) binds on .NET Core too, where the type lives in
        /// its own assembly. .NET Framework before 4.7.1 lacks it; it runs
        /// x86 and x64 processes only, which the pointer size tells apart.</summary>
        internal static string ProcessArchitecture()
        {
            Type info = Type.GetType("System.Runtime.InteropServices.RuntimeInformation, "
                                     + "System.Runtime.InteropServices.RuntimeInformation", false);
            PropertyInfo property = info == null ? null : info.GetProperty("ProcessArchitecture");
            if (property != null) return property.GetValue(null, null).ToString();
            return IntPtr.Size == 8 ? "X64" : "X86";
        }

        private static void Load()
        {
            if (GetModuleHandleW(NativeMethods.DllName) != IntPtr.Zero) return;
            string architecture = ProcessArchitecture();
            NativeKind kind = ForArchitecture(architecture);
            if (kind == null)
                throw new LibraryLoadException("LMRManip.dll exists for x86, x64 and ARM64 processes only; this process is "
                                               + architecture + ".", new string[0], new string[0]);
            var searched = new List<string>();
            var wrongWidth = new List<string>();
            var failures = new List<string>();
            foreach (string path in CandidatePaths(kind))
            {
                searched.Add(path);
                if (!File.Exists(path)) continue;
                ushort machine = ReadMachine(path);
                if (machine != kind.Machine)
                {
                    wrongWidth.Add(path + " is " + DescribeMachine(machine));
                    continue;
                }
                if (LoadLibraryW(path) != IntPtr.Zero) return;
                failures.Add(path + " (Windows error " + Marshal.GetLastWin32Error() + ")");
            }
            searched.Add("the application's folder and the system folders");
            if (LoadLibraryExW(NativeMethods.DllName, IntPtr.Zero, LoadLibrarySearchDefaultDirs) != IntPtr.Zero) return;
            int systemError = Marshal.GetLastWin32Error();
            throw new LibraryLoadException(Explain(kind, searched, wrongWidth, failures, systemError), searched, wrongWidth);
        }

        private static string Explain(NativeKind kind, List<string> searched, List<string> wrongWidth,
                                      List<string> failures, int systemError)
        {
            string text = "LMRManip.dll for this " + kind.Width + " process (" + kind.Folder + ") could not be loaded. Looked for a "
                + kind.Width + " LMRManip.dll in: " + string.Join("; ", searched.ToArray()) + ".";
            if (wrongWidth.Count > 0)
                text += " Found only the wrong width: " + string.Join("; ", wrongWidth.ToArray())
                    + ". Put the " + kind.Width + " DLL (runtimes/win-" + kind.Folder
                    + "/native/LMRManip.dll of the package) next to the program.";
            if (failures.Count > 0)
                text += " Found but could not load: " + string.Join("; ", failures.ToArray()) + ".";
            if (systemError == 193)
                text += " The system search found a DLL of the wrong width (Windows error 193).";
            return text;
        }

        private static IEnumerable<string> CandidatePaths(NativeKind kind)
        {
            var hostDirs = new List<string>();
            foreach (string dir in HostNativeDirectories())
                AddDirectory(hostDirs, dir);
            foreach (string dir in hostDirs)
                yield return Path.Combine(dir, NativeMethods.DllName);
            var dirs = new List<string>();
            AddDirectory(dirs, AppDomain.CurrentDomain.BaseDirectory);
            AddDirectory(dirs, Path.GetDirectoryName(typeof(LibraryLoader).Assembly.Location));
            foreach (string dir in dirs)
            {
                if (!hostDirs.Contains(dir, StringComparer.OrdinalIgnoreCase))
                    yield return Path.Combine(dir, NativeMethods.DllName);
                yield return Path.Combine(Path.Combine(Path.Combine(Path.Combine(dir, "runtimes"), "win-" + kind.Folder),
                                                       "native"), NativeMethods.DllName);
                yield return Path.Combine(Path.Combine(dir, kind.Folder), NativeMethods.DllName);
            }
        }

        /// <summary>The native folders the .NET Core host gives the runtime: the
        /// packages' runtimes/win-*/native of the application's dependencies,
        /// the application's folder and the framework's. Absolute paths, so
        /// an empty entry (the list ends with a separator) is skipped, never
        /// taken for the current directory. Empty on .NET Framework.</summary>
        private static IEnumerable<string> HostNativeDirectories()
        {
            string list = AppContext.GetData("NATIVE_DLL_SEARCH_DIRECTORIES") as string;
            if (list == null) yield break;
            foreach (string dir in list.Split(Path.PathSeparator))
                if (dir.Length > 0 && Path.IsPathRooted(dir))
                    yield return dir;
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
            if (machine == MachineArm64) return "ARM64 (arm64)";
            if (machine == 0) return "not a Windows DLL";
            return "for machine type 0x" + machine.ToString("x4");
        }

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
        private static extern IntPtr LoadLibraryW(string path);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
        private static extern IntPtr LoadLibraryExW(string name, IntPtr reserved, uint flags);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern IntPtr GetModuleHandleW(string name);
    }
}
