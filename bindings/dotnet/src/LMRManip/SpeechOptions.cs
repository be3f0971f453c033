namespace LMRManip
{
    /// <summary>How a text is to be spoken; the defaults speak it asynchronously, as it is.</summary>
    public sealed class SpeechOptions
    {
        /// <summary>Turn each run of spaces that more text follows into a pause of
        /// spaces × <see cref="Lumeral.PauseUnitMs"/> (texts shorter than 2048 units).</summary>
        public bool InsertPauses { get; set; }

        /// <summary>Wait until the host has acknowledged the request (at most
        /// <see cref="Lumeral.ReplyTimeoutMs"/>); a request it does not acknowledge fails.</summary>
        /// <remarks>The acknowledgement is awaited on the protocol's one reply
        /// event, which every client shares, after the host's lock has been released (so
        /// that other clients may place requests meanwhile). Another client's reply in
        /// that time is taken for the acknowledgement, and another client can reset or
        /// take a genuine one: success says that some reply came within
        /// <see cref="Lumeral.ReplyTimeoutMs"/>, not that the host took this request, and a
        /// failure may be a lost acknowledgement of a request the host did take. Within
        /// one process the binding runs its calls one at a time, so only other processes
        /// interfere this way.</remarks>
        public bool Synchronous { get; set; }

        /// <summary>First speech parameter, passed to the host unchanged.</summary>
        public int Param1 { get; set; }

        /// <summary>Second speech parameter, passed to the host unchanged.</summary>
        public int Param2 { get; set; }

        /// <summary>Third speech parameter, passed to the host unchanged.</summary>
        public int Param3 { get; set; }

        /// <summary>Further flag bits for the host, added to those the options above set.</summary>
        public SpeechFlags ExtraFlags { get; set; }

        internal SpeechFlags Flags()
        {
            SpeechFlags flags = ExtraFlags;
            if (InsertPauses) flags |= SpeechFlags.InsertPauses;
            if (Synchronous) flags |= SpeechFlags.Sync;
            return flags;
        }
    }
}
