namespace LMRManip.Testing
{
    /// <summary>Why a <see cref="TestHost"/> call failed: the codes of the C test-host
    /// library (LMR_TH_*), with the same numbers.</summary>
    public enum TestHostResult
    {
        /// <summary>Done, or found.</summary>
        Ok = 0,
        /// <summary>Nothing matching arrived within the time-out; the host still runs.</summary>
        Timeout = 1,
        /// <summary>No lmrhost.exe at the path given, or in the places searched.</summary>
        HostNotFound = 2,
        /// <summary>Another host is already running in this session.</summary>
        HostRunning = 3,
        /// <summary>The host refused a script line; the message is the host's, naming the line.</summary>
        BadScript = 4,
        /// <summary>The program could not be started, ended before it was up, or was not up in time.</summary>
        CannotStart = 5,
        /// <summary>The host ended while it was expected to run (killed, crashed).</summary>
        HostEnded = 6,
        /// <summary>The host is not started, or was stopped.</summary>
        NotRunning = 7,
        /// <summary>A null or multi-line text, a set-up call after the start, a second start.</summary>
        InvalidArgument = 8,
        /// <summary>The host did not end within the stop's time-out and was terminated.</summary>
        StopForced = 9,
    }
}
