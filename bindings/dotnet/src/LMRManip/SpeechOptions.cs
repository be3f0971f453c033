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
