namespace LMRManip
{
    /// <summary>
    /// Tells which code a call set. The library's last error is process-wide
    /// and never cleared, and some failures leave it unchanged, so before a
    /// call that can fail the code is set to InvalidArgument (by naming an
    /// attribute the library does not define, which changes nothing else);
    /// none of the calls guarded this way sets that code for the arguments the
    /// binding passes, so any other code afterwards is the call's own.
    /// </summary>
    internal static class CallErrors
    {
        private const int UndefinedAttribute = 0;

        internal static void Mark()
        {
            LibraryLoader.EnsureLoaded();
            NativeMethods.SetLMDllAttributeInt(UndefinedAttribute, 0);
        }

        /// <summary>The code set since <see cref="Mark"/>, or None when there is none.</summary>
        internal static LumeralError SinceMark()
        {
            int code = NativeMethods.GetLumeralLastError();
            return code == (int)LumeralError.InvalidArgument ? LumeralError.None : (LumeralError)code;
        }

        internal static LumeralException Failure(string call, string unmarkedDetail)
        {
            LumeralError error = SinceMark();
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
                case LumeralError.Busy: return "another client held the host past the lock time-out, or the host did not answer in time";
                case LumeralError.ReadingFailed: return "the host could not give a reading";
                case LumeralError.BadRequestVersion: return "the request's version is not 1";
                default: return "the library reported code " + (int)error;
            }
        }
    }
}
