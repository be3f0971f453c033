using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Which DLL a fresh process loads, run in folders laid out for each case.</summary>
    public static class LoadingTests
    {
        private static string Arch { get { return Fixture.Is64Bit ? "x64" : "x86"; } }
        private static string OtherArch { get { return Fixture.Is64Bit ? "x86" : "x64"; } }
        private static string ThisWidthDll { get { return Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "LMRManip.dll"); } }

        [Test]
        public static void MissingDllIsReportedWithTheWidthsAndPlaces()
        {
            string folder = Layout("missing");
            ChildResult result = Run(folder);
            Check.Equal(3, result.ExitCode, "load failure: " + result.Output);
            Check.Contains("LibraryLoadException", result.Output, "the binding's exception");
            Check.Contains(Fixture.Is64Bit ? "64-bit process (x64)" : "32-bit process (x86)", result.Output, "the width");
            Check.Contains(Path.Combine(folder, "LMRManip.dll"), result.Output, "the folder looked in");
            Check.Contains("runtimes", result.Output, "the package layout looked in");
        }

        [Test]
        public static void WrongWidthDllIsNamedAndRefused()
        {
            string folder = Layout("wrong-width");
            File.Copy(Fixture.OtherWidthDll, Path.Combine(folder, "LMRManip.dll"));
            ChildResult result = Run(folder);
            Check.Equal(3, result.ExitCode, "load failure: " + result.Output);
            Check.Contains(Path.Combine(folder, "LMRManip.dll") + " is " + (Fixture.Is64Bit ? "32-bit (x86)" : "64-bit (x64)"),
                           result.Output, "the wrong DLL and its width");
            Check.Contains("wrong width: 1", result.Output, "listed as wrong width");
        }

        [Test]
        public static void TheDllOfThisWidthIsFoundInEachLayout()
        {
            // The .NET Framework AnyCPU layout the package's .targets makes, the
            // package's own runtimes/ layout, and the DLL next to the program,
            // each with the other width nearby (last: next to the program).
            var layouts = new[]
            {
                new { Name = "anycpu", Mine = Arch, Other = OtherArch },
                new { Name = "runtimes", Mine = "runtimes/win-" + Arch + "/native", Other = "runtimes/win-" + OtherArch + "/native" },
                new { Name = "beside", Mine = ".", Other = OtherArch },
                new { Name = "wrong-beside", Mine = Arch, Other = "." },
            };
            foreach (var layout in layouts)
            {
                string folder = Layout(layout.Name);
                string mine = Place(ThisWidthDll, folder, layout.Mine);
                Place(Fixture.OtherWidthDll, folder, layout.Other);
                ChildResult result = Run(folder);
                Check.Equal(0, result.ExitCode, layout.Name + ": " + result.Output);
                Check.Contains("loaded " + Path.GetFullPath(mine).ToLowerInvariant(), result.Output.ToLowerInvariant(),
                               layout.Name + ": the DLL of this width");
            }
        }

        [Test]
        public static void APlantedDllInTheCurrentDirectoryIsNeverLoaded()
        {
            // The program's folder has no DLL; the folder the program runs in
            // has one that leaves "planted-loaded" beside itself when loaded.
            string folder = Layout("planted");
            string current = Path.GetFullPath(Path.Combine(folder, "..", "planted-current"));
            if (Directory.Exists(current)) Directory.Delete(current, true);
            Directory.CreateDirectory(current);
            File.Copy(Fixture.Setting("LMR_PLANTED_DLL"), Path.Combine(current, "LMRManip.dll"));
            ChildResult result = DotnetChild.Run(Path.Combine(folder, "LMRManip.Tests.dll"), "--probe", current);
            Check.True(!File.Exists(Path.Combine(current, "planted-loaded")), "the planted DLL was loaded: " + result.Output);
            Check.Equal(3, result.ExitCode, "no DLL of this width in a documented place: " + result.Output);
        }

        [Test]
        public static void EachArchitectureTakesItsOwnDll()
        {
            var cases = new[]
            {
                new { Architecture = "X86", Folder = "x86", Machine = (ushort)0x014c },
                new { Architecture = "X64", Folder = "x64", Machine = (ushort)0x8664 },
                new { Architecture = "Arm64", Folder = "arm64", Machine = (ushort)0xaa64 },
            };
            foreach (var c in cases)
            {
                LibraryLoader.NativeKind kind = LibraryLoader.ForArchitecture(c.Architecture);
                Check.Equal(c.Folder, kind.Folder, c.Architecture + ": folder");
                Check.Equal(c.Machine, kind.Machine, c.Architecture + ": machine");
            }
            Check.True(LibraryLoader.ForArchitecture("Arm") == null, "no DLL for 32-bit Arm");
            // Only x86 and x64 runtimes run here: the process is the one its pointer size says.
            Check.Equal(Fixture.Is64Bit ? "X64" : "X86", LibraryLoader.ProcessArchitecture(), "this process");
        }

        /// <summary>The child's side: load the binding through a first call and report.</summary>
        internal static int Probe()
        {
            try
            {
                bool alive = Lumeral.IsAlive;
                var path = new StringBuilder(1024);
                GetModuleFileNameW(GetModuleHandleW("LMRManip.dll"), path, path.Capacity);
                Console.WriteLine("loaded " + path + " alive=" + alive);
                return 0;
            }
            catch (LibraryLoadException e)
            {
                Console.WriteLine("LibraryLoadException: " + e.Message);
                Console.WriteLine("wrong width: " + e.WrongWidthPaths.Count);
                return 3;
            }
            catch (Exception e)
            {
                Console.WriteLine(e.GetType().Name + ": " + e.Message);
                return 4;
            }
        }

        // A folder with this test program and the binding, and no native DLL yet.
        private static string Layout(string name)
        {
            string folder = Path.GetFullPath(Path.Combine(Path.Combine(Fixture.ScratchDir, Arch), name));
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            string from = AppDomain.CurrentDomain.BaseDirectory;
            foreach (string file in new[] { "LMRManip.Tests.dll", "LMRManip.Net.dll", "LMRManip.Tests.runtimeconfig.json" })
                File.Copy(Path.Combine(from, file), Path.Combine(folder, file));
            return folder;
        }

        private static string Place(string dll, string folder, string under)
        {
            string dir = Path.GetFullPath(Path.Combine(folder, under));
            Directory.CreateDirectory(dir);
            string to = Path.Combine(dir, "LMRManip.dll");
            File.Copy(dll, to);
            return to;
        }

        private static ChildResult Run(string folder)
        {
            return DotnetChild.Run(Path.Combine(folder, "LMRManip.Tests.dll"), "--probe", folder);
        }

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern IntPtr GetModuleHandleW(string name);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern int GetModuleFileNameW(IntPtr module, StringBuilder path, int size);
    }
}
