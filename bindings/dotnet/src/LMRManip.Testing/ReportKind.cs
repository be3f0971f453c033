namespace LMRManip.Testing
{
    /// <summary>The events the stand-in host reports, by the <c>event</c> member of
    /// its JSON lines. <see cref="Other"/> is an event this version does not know:
    /// read <see cref="Report.Json"/>.</summary>
    public enum ReportKind
    {
        /// <summary>An event this version does not know.</summary>
        Other = 0,
        /// <summary><c>started</c>: <see cref="Report.Window"/>, <see cref="Report.Pid"/>.</summary>
        Started,
        /// <summary><c>speech</c>: a speech request, with its text, flags and parameters.</summary>
        Speech,
        /// <summary><c>sync-done</c>: a synchronous speech finished.</summary>
        SyncDone,
        /// <summary><c>letter</c>: a letter request.</summary>
        Letter,
        /// <summary><c>reading</c>: a reading request and the reply written back.</summary>
        Reading,
        /// <summary><c>stop</c>: a stop request; <see cref="Report.Lparam"/> is the client's value.</summary>
        Stop,
        /// <summary><c>speaking</c>: the speaking query and its <see cref="Report.Answer"/>.</summary>
        Speaking,
        /// <summary><c>command</c>: a command exchange and its reply.</summary>
        Command,
        /// <summary><c>subscribe</c>: <see cref="Report.Wparam"/>, <see cref="Report.Lparam"/>.</summary>
        Subscribe,
        /// <summary><c>unsubscribe</c>: <see cref="Report.Wparam"/>, <see cref="Report.Lparam"/>.</summary>
        Unsubscribe,
        /// <summary><c>message</c>: a host message with a code the host does not know.</summary>
        Message,
        /// <summary><c>applied</c>: a script line applied while the host runs.</summary>
        Applied,
        /// <summary><c>error</c>: a script line refused while the host runs.</summary>
        Error,
        /// <summary><c>warning</c>: something the host could not do.</summary>
        Warning,
        /// <summary><c>stopped</c>: the host is ending.</summary>
        Stopped,
    }
}
