using System;
using System.Runtime.InteropServices;
using Microsoft.Win32.SafeHandles;

namespace LMRManip.Testing
{
    /// <summary>A kernel object's handle, closed with CloseHandle.</summary>
    internal sealed class KernelHandle : SafeHandleZeroOrMinusOneIsInvalid
    {
        private KernelHandle() : base(true)
        {
        }

        internal KernelHandle(IntPtr handle) : base(true)
        {
            SetHandle(handle);
        }

        protected override bool ReleaseHandle()
        {
            return Kernel32.CloseHandle(handle);
        }
    }

    /// <summary>STARTUPINFOEXW: the handles and pointers are IntPtr, so one declaration
    /// fits both widths (72 bytes in 32-bit, 112 in 64-bit).</summary>
    [StructLayout(LayoutKind.Sequential)]
    internal struct StartupInfoEx
    {
        public int Size;
        public IntPtr Reserved, Desktop, Title;
        public int X, Y, XSize, YSize, XCountChars, YCountChars, FillAttribute, Flags;
        public short ShowWindow, Reserved2Size;
        public IntPtr Reserved2, StdInput, StdOutput, StdError, AttributeList;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct ProcessInformation
    {
        public IntPtr Process, Thread;
        public int ProcessId, ThreadId;
    }

    /// <summary>JOBOBJECT_EXTENDED_LIMIT_INFORMATION (112 bytes in 32-bit, 144 in 64-bit).</summary>
    [StructLayout(LayoutKind.Sequential)]
    internal struct JobExtendedLimits
    {
        public long PerProcessUserTimeLimit, PerJobUserTimeLimit;
        public uint LimitFlags;
        public UIntPtr MinimumWorkingSetSize, MaximumWorkingSetSize;
        public uint ActiveProcessLimit;
        public UIntPtr Affinity;
        public uint PriorityClass, SchedulingClass;
        public ulong ReadOperations, WriteOperations, OtherOperations, ReadBytes, WriteBytes, OtherBytes;
        public UIntPtr ProcessMemoryLimit, JobMemoryLimit, PeakProcessMemoryUsed, PeakJobMemoryUsed;
    }

    /// <summary>The kernel32 functions the test helper starts and ends the host with.</summary>
    internal static class Kernel32
    {
        internal const uint CreateSuspended = 0x4;
        internal const uint CreateNoWindow = 0x08000000;
        internal const uint ExtendedStartupInfoPresent = 0x80000;
        internal const int UseStdHandles = 0x100;
        internal const int HandleFlagInherit = 0x1;
        internal const uint JobLimitKillOnJobClose = 0x2000;
        internal const int JobObjectExtendedLimitInformation = 9;
        internal static readonly IntPtr AttributeHandleList = (IntPtr)0x20002;
        internal const uint Infinite = 0xFFFFFFFF;
        internal const uint WaitObject0 = 0;

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool CloseHandle(IntPtr handle);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool CreatePipe(out SafeFileHandle read, out SafeFileHandle write, IntPtr attributes,
                                               int size);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool SetHandleInformation(SafeHandle handle, int mask, int flags);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool InitializeProcThreadAttributeList(IntPtr list, int count, int flags, ref IntPtr size);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool UpdateProcThreadAttribute(IntPtr list, uint flags, IntPtr attribute, IntPtr value,
                                                              IntPtr size, IntPtr previous, IntPtr returnSize);

        [DllImport("kernel32.dll")]
        internal static extern void DeleteProcThreadAttributeList(IntPtr list);

        [DllImport("kernel32.dll", SetLastError = true, CharSet = CharSet.Unicode, ExactSpelling = true)]
        internal static extern bool CreateProcessW(string application, System.Text.StringBuilder commandLine,
                                                   IntPtr processAttributes, IntPtr threadAttributes, bool inheritHandles,
                                                   uint flags, IntPtr environment, string directory,
                                                   ref StartupInfoEx startup, out ProcessInformation information);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern uint ResumeThread(IntPtr thread);

        [DllImport("kernel32.dll", SetLastError = true, CharSet = CharSet.Unicode, ExactSpelling = true)]
        internal static extern KernelHandle CreateJobObjectW(IntPtr attributes, string name);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool SetInformationJobObject(KernelHandle job, int infoClass, ref JobExtendedLimits info,
                                                            int size);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool AssignProcessToJobObject(KernelHandle job, KernelHandle process);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool TerminateProcess(KernelHandle process, uint exitCode);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern uint WaitForSingleObject(KernelHandle handle, uint milliseconds);

        [DllImport("kernel32.dll", SetLastError = true)]
        internal static extern bool GetExitCodeProcess(KernelHandle process, out uint exitCode);
    }
}
