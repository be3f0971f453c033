using System;
using System.Threading;

namespace LMRManip
{
    /// <summary>
    /// Tells which code a call set. The library's last error is one cell for the
    /// whole process, written only on failure and never cleared, and some
    /// failures leave it unchanged. So before a call the code is set to
    /// InvalidArgument (by naming an attribute the library does not define,
    /// which changes nothing else) and read after it; none of the calls guarded
    /// this way sets that code for the arguments the binding passes, so any
    /// other code is the call's own.
    /// <para>
    /// That holds only while no other thread writes the cell in between: another
    /// thread's mark would erase a failure, which would then read as an answer,
    /// and its failure would stand for this call's. So every call that writes
    /// the cell runs with its mark and its reading under one lock of the
    /// binding. The library already lets one host transaction run at a time
    /// across every client, so queries, speech and letters lose no concurrency
    /// by it; what waits is a stop or a speaking query behind another thread's
    /// call, and calls behind a synchronous speech until its acknowledgement,
    /// which another thread's reply would otherwise be taken for.
    /// </para>
    /// </summary>
    internal static class CallErrors
    {
        private const int UndefinedAttribute = 0;
        private const int AttributeLockTimeout = 1001;
        private static readonly object Cell = new object();

        /// <summary>Runs <paramref name="call"/>, a host transaction, guarded. Another thread's
        /// call is waited for at most the lock time-out, as the library waits for another
        /// client's; after it the call is not made, <paramref name="error"/> is Busy and the
        /// result is <paramref name="failure"/>.</summary>
        internal static int Transaction(Func<int> call, int failure, out LumeralError error)
        {
            LibraryLoader.EnsureLoaded();
            int waitMs = NativeMethods.GetLMDllAttributeInt(AttributeLockTimeout);
            if (!Monitor.TryEnter(Cell, waitMs))
            {
                error = LumeralError.Busy;
                return failure;
            }
            try
            {
                return MarkedCall(call, out error);
            }
            finally
            {
                Monitor.Exit(Cell);
            }
        }

        /// <summary>Runs <paramref name="call"/>, which takes no host transaction, guarded; it
        /// waits for another thread's call, which the library bounds.</summary>
        internal static int Call(Func<int> call, out LumeralError error)
        {
            LibraryLoader.EnsureLoaded();
            lock (Cell) return MarkedCall(call, out error);
        }

        // Called with the lock held: the code the call set, None when it set none.
        private static int MarkedCall(Func<int> call, out LumeralError error)
        {
            NativeMethods.SetLMDllAttributeInt(UndefinedAttribute, 0);
            int result = call();
            int code = NativeMethods.GetLumeralLastError();
            error = code == (int)LumeralError.InvalidArgument ? LumeralError.None : (LumeralError)code;
            return result;
        }

        internal static LumeralException Failure(string call, LumeralError error, string unmarkedDetail)
        {
            return new LumeralException(call, error, error == LumeralError.None ? unmarkedDetail : Describe(error));
        }

        internal static string Describe(LumeralError error)
        {
            switch (error)
            {
                case LumeralError.HostNotFound: return "the host is not running";
                case LumeralError.NotInitialised: return "the library could not reach the host's shared objects, or a text could not be converted";
                case LumeralError.BlockBusy: return "the request block stayed locked";
                case LumeralError.NoReply: return "the host did not answer within the reply time-out";
                case LumeralError.ReplyError: return "the host answered with a failure";
                case LumeralError.ReplyErrorMarked: return "the host answered with a marked failure";
                case LumeralError.Busy: return "another client, or another thread's call, held the host past the lock time-out, or the host did not answer in time";
                case LumeralError.ReadingFailed: return "the host could not give a reading";
                case LumeralError.BadRequestVersion: return "the request's version is not 1";
                default: return "the library reported code " + (int)error;
            }
        }
    }
}
