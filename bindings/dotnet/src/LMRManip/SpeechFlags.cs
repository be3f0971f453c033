using System;

namespace LMRManip
{
    /// <summary>Bits of a speech request's flags. Any other bit reaches the host unchanged.</summary>
    [Flags]
    public enum SpeechFlags : uint
    {
        /// <summary>No flag.</summary>
        None = 0,
        /// <summary>Set by the simple speech calls; no effect in the library.</summary>
        Simple = 0x00000004,
        /// <summary>Wait for the host's acknowledgement, which another client's reply can stand
        /// for or take away (see <see cref="SpeechOptions.Synchronous"/>).</summary>
        Sync = 0x00010000,
        /// <summary>With <see cref="Sync"/>: set the completion event when the speech has finished.</summary>
        Notify = 0x00020000,
        /// <summary>Added by the library when pause insertion rewrote the text.</summary>
        Tagged = 0x00080000,
        /// <summary>Turn runs of spaces into pause tags.</summary>
        InsertPauses = 0x00200000,
    }
}
