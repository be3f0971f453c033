namespace LMRManip
{
    /// <summary>The library's last-error codes.</summary>
    public enum LumeralError
    {
        /// <summary>No code: the call failed in a way the library reports without one
        /// (see <see cref="LumeralException"/>).</summary>
        None = 0,
        /// <summary>The host's window was not found: the host is not running.</summary>
        HostNotFound = 1,
        /// <summary>The host message is not registered or the request block is not
        /// available or damaged; in the ANSI letter calls also a text that cannot be converted.</summary>
        NotInitialised = 2,
        /// <summary>The request block stayed locked past its wait.</summary>
        BlockBusy = 3,
        /// <summary>The host did not answer a query within the reply time-out.</summary>
        NoReply = 4,
        /// <summary>The host answered a query with a failure.</summary>
        ReplyError = 5,
        /// <summary>The host answered a query with a marked failure.</summary>
        ReplyErrorMarked = 6,
        /// <summary>Another transaction held the host past the lock time-out (through the
        /// binding, also another thread's call of this process); also a reading request
        /// that was not delivered or not answered in time.</summary>
        Busy = 10,
        /// <summary>The host could not give a reading.</summary>
        ReadingFailed = 11,
        /// <summary>The speech request's version is not 1.</summary>
        BadRequestVersion = 100,
        /// <summary>A missing pointer, a zero size or an undefined attribute id.</summary>
        InvalidArgument = 101,
    }
}
