using System;
using System.ComponentModel;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;
using Microsoft.Win32.SafeHandles;

namespace LMRManip.Testing
{
    /// <summary>
    /// The started host process and its three standard streams. It belongs to a
    /// job object that ends it when the job's one handle, held by this process
    /// only, closes, which Windows does however this process ends (a crash, a
    /// kill, a test runner's time-out), so a host never outlives its test. It is
    /// put into the job while still suspended, so that it never runs untied, and
    /// it inherits its three pipe ends and nothing else of this process.
    /// </summary>
    internal sealed class HostChild : IDisposable
    {
        private readonly KernelHandle process;
        private readonly KernelHandle job;

        private HostChild(KernelHandle process, KernelHandle job, SafeFileHandle input, SafeFileHandle output,
                          SafeFileHandle errors)
        {
            this.process = process;
            this.job = job;
            Input = new FileStream(input, FileAccess.Write, 4096, false);
            Output = new StreamReader(new FileStream(output, FileAccess.Read, 4096, false), Encoding.UTF8);
            Errors = new StreamReader(new FileStream(errors, FileAccess.Read, 4096, false), Encoding.UTF8);
        }

        /// <summary>The host's standard input.</summary>
        internal Stream Input { get; private set; }
        /// <summary>The host's standard output (its reports), UTF-8.</summary>
        internal StreamReader Output { get; private set; }
        /// <summary>The host's standard error, UTF-8.</summary>
        internal StreamReader Errors { get; private set; }

        /// <summary>Starts <paramref name="commandLine"/> (the program's quoted path first).</summary>
        /// <exception cref="Win32Exception">A step failed; the message says which.</exception>
        internal static HostChild Start(string commandLine)
        {
            KernelHandle job = KillOnCloseJob();
            SafeFileHandle inputRead = null, inputWrite = null, outputRead = null, outputWrite = null,
                           errorsRead = null, errorsWrite = null;
            KernelHandle process = null;
            try
            {
                Pipe(out inputRead, out inputWrite);
                Pipe(out outputRead, out outputWrite);
                Pipe(out errorsRead, out errorsWrite);
                process = StartSuspendedInJob(commandLine, job, inputRead, outputWrite, errorsWrite);
                return new HostChild(process, job, inputWrite, outputRead, errorsRead);
            }
            catch
            {
                // A host already running ends with the job.
                foreach (SafeHandle handle in new SafeHandle[] { inputWrite, outputRead, errorsRead, process, job })
                    if (handle != null) handle.Dispose();
                throw;
            }
            finally
            {
                // The host's ends are its own now: closing ours lets its pipes break when it ends.
                foreach (SafeHandle end in new SafeHandle[] { inputRead, outputWrite, errorsWrite })
                    if (end != null) end.Dispose();
            }
        }

        /// <summary>True once the host has ended, waiting at most <paramref name="timeoutMs"/>
        /// (<see cref="Timeout.Infinite"/> for no bound).</summary>
        internal bool WaitForExit(int timeoutMs)
        {
            uint wait = timeoutMs == Timeout.Infinite ? Kernel32.Infinite : (uint)Math.Max(timeoutMs, 0);
            return Kernel32.WaitForSingleObject(process, wait) == Kernel32.WaitObject0;
        }

        /// <summary>The host's exit code (259 while it runs).</summary>
        internal int ExitCode
        {
            get
            {
                uint code;
                if (!Kernel32.GetExitCodeProcess(process, out code)) throw Failure("cannot read the host's exit code");
                return unchecked((int)code);
            }
        }

        /// <summary>Ends the host with <paramref name="exitCode"/>; false when it could not be.</summary>
        internal bool Terminate(uint exitCode)
        {
            return Kernel32.TerminateProcess(process, exitCode);
        }

        /// <summary>Closes the streams and handles; a host still running then ends with the job.</summary>
        public void Dispose()
        {
            Input.Dispose();
            Output.Dispose();
            Errors.Dispose();
            process.Dispose();
            job.Dispose();
        }

        private static KernelHandle KillOnCloseJob()
        {
            KernelHandle job = Kernel32.CreateJobObjectW(IntPtr.Zero, null);
            if (job.IsInvalid) throw Failure("cannot create the job object that ties the host to this process");
            var limits = new JobExtendedLimits { LimitFlags = Kernel32.JobLimitKillOnJobClose };
            if (!Kernel32.SetInformationJobObject(job, Kernel32.JobObjectExtendedLimitInformation, ref limits,
                                                  Marshal.SizeOf(typeof(JobExtendedLimits))))
            {
                Win32Exception failure = Failure("cannot make the host's job end it with this process");
                job.Dispose();
                throw failure;
            }
            return job;
        }

        // A pipe, neither end inheritable: the host's is made so only while it is created.
        private static void Pipe(out SafeFileHandle read, out SafeFileHandle write)
        {
            if (!Kernel32.CreatePipe(out read, out write, IntPtr.Zero, 0)) throw Failure("cannot create a pipe for the host");
        }

        private static KernelHandle StartSuspendedInJob(string commandLine, KernelHandle job, SafeFileHandle input,
                                                        SafeFileHandle output, SafeFileHandle errors)
        {
            IntPtr handles = Marshal.AllocHGlobal(3 * IntPtr.Size);
            IntPtr list = IntPtr.Zero;
            try
            {
                Marshal.WriteIntPtr(handles, 0, input.DangerousGetHandle());
                Marshal.WriteIntPtr(handles, IntPtr.Size, output.DangerousGetHandle());
                Marshal.WriteIntPtr(handles, 2 * IntPtr.Size, errors.DangerousGetHandle());
                list = HandleList(handles, 3);
                var startup = new StartupInfoEx
                {
                    Size = Marshal.SizeOf(typeof(StartupInfoEx)),
                    Flags = Kernel32.UseStdHandles,
                    StdInput = input.DangerousGetHandle(),
                    StdOutput = output.DangerousGetHandle(),
                    StdError = errors.DangerousGetHandle(),
                    AttributeList = list,
                };
                ProcessInformation started;
                int error = CreateInheriting(commandLine, new[] { input, output, errors }, ref startup, out started);
                if (error != 0) throw Failure("cannot start the host", error);
                var process = new KernelHandle(started.Process);
                using (var thread = new KernelHandle(started.Thread))
                {
                    if (!Kernel32.AssignProcessToJobObject(job, process))
                    {
                        Win32Exception failure = Failure("cannot tie the host to this process with a job object");
                        Kernel32.TerminateProcess(process, 255);
                        process.Dispose();
                        throw failure;
                    }
                    Kernel32.ResumeThread(thread.DangerousGetHandle());
                }
                return process;
            }
            finally
            {
                if (list != IntPtr.Zero)
                {
                    Kernel32.DeleteProcThreadAttributeList(list);
                    Marshal.FreeHGlobal(list);
                }
                Marshal.FreeHGlobal(handles);
            }
        }

        // The lock that Process.Start holds while it creates a process, which it always
        // lets inherit every inheritable handle of this one. Under Wine a creation lasts
        // until the new process has initialised, so without it nearly every host start
        // overlaps a Process.Start made on another thread in a loop. Where the runtime
        // has no such lock, one of our own still keeps two hosts' ends apart.
        private static readonly object ProcessCreationLock = FindProcessCreationLock();

        private static object FindProcessCreationLock()
        {
            // The name in .NET Core and later, and in .NET Framework.
            foreach (string name in new[] { "s_createProcessLock", "s_CreateProcessLock" })
            {
                FieldInfo field = typeof(Process).GetField(name, BindingFlags.NonPublic | BindingFlags.Static);
                object found = field != null ? field.GetValue(null) : null;
                if (found != null && found.GetType() == typeof(object)) return found;
            }
            return new object();
        }

        // Creates the host suspended, its three ends inheritable for this call only and
        // under the process creation lock, so that no process that another thread of this
        // one starts inherits them. 0, or CreateProcessW's error.
        private static int CreateInheriting(string commandLine, SafeFileHandle[] ends, ref StartupInfoEx startup,
                                            out ProcessInformation started)
        {
            lock (ProcessCreationLock)
            {
                foreach (SafeFileHandle end in ends)
                    Kernel32.SetHandleInformation(end, Kernel32.HandleFlagInherit, Kernel32.HandleFlagInherit);
                bool created = Kernel32.CreateProcessW(null, new StringBuilder(commandLine), IntPtr.Zero, IntPtr.Zero, true,
                                                       Kernel32.CreateSuspended | Kernel32.CreateNoWindow |
                                                       Kernel32.ExtendedStartupInfoPresent,
                                                       IntPtr.Zero, null, ref startup, out started);
                int error = created ? 0 : Marshal.GetLastWin32Error();
                foreach (SafeFileHandle end in ends) Kernel32.SetHandleInformation(end, Kernel32.HandleFlagInherit, 0);
                return error;
            }
        }

        // An attribute list that hands the new process exactly `count` handles.
        private static IntPtr HandleList(IntPtr handles, int count)
        {
            IntPtr size = IntPtr.Zero;
            Kernel32.InitializeProcThreadAttributeList(IntPtr.Zero, 1, 0, ref size);
            IntPtr list = Marshal.AllocHGlobal(size);
            if (!Kernel32.InitializeProcThreadAttributeList(list, 1, 0, ref size))
            {
                Win32Exception failure = Failure("cannot prepare the host's handle list");
                Marshal.FreeHGlobal(list);
                throw failure;
            }
            if (!Kernel32.UpdateProcThreadAttribute(list, 0, Kernel32.AttributeHandleList, handles,
                                                    (IntPtr)(count * IntPtr.Size), IntPtr.Zero, IntPtr.Zero))
            {
                Win32Exception failure = Failure("cannot prepare the host's handle list");
                Kernel32.DeleteProcThreadAttributeList(list);
                Marshal.FreeHGlobal(list);
                throw failure;
            }
            return list;
        }

        // What could not be done, with the error of the call that just failed.
        private static Win32Exception Failure(string what)
        {
            return Failure(what, Marshal.GetLastWin32Error());
        }

        private static Win32Exception Failure(string what, int error)
        {
            return new Win32Exception(error, what + " (error " + error + ": " + new Win32Exception(error).Message + ")");
        }
    }
}
