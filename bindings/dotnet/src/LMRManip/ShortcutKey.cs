namespace LMRManip
{
    /// <summary>One key combination the host assigns to a command.</summary>
    public struct ShortcutKey
    {
        /// <summary>Creates a combination.</summary>
        /// <param name="modifier">The host's modifier code.</param>
        /// <param name="key">The key code.</param>
        public ShortcutKey(ushort modifier, ushort key)
            : this()
        {
            Modifier = modifier;
            Key = key;
        }

        /// <summary>The host's modifier code (0 for none).</summary>
        public ushort Modifier { get; private set; }

        /// <summary>The key code.</summary>
        public ushort Key { get; private set; }

        /// <summary>The two codes, as "modifier+key".</summary>
        public override string ToString()
        {
            return Modifier + "+" + Key;
        }
    }

    /// <summary>The host's answer to the voice-stopped query.</summary>
    public struct VoiceStoppedReply
    {
        /// <summary>Creates a reply.</summary>
        /// <param name="answer">The host's answer.</param>
        /// <param name="second">The host's second answer.</param>
        public VoiceStoppedReply(int answer, int second)
            : this()
        {
            Answer = answer;
            Second = second;
        }

        /// <summary>The host's answer, as it gave it.</summary>
        public int Answer { get; private set; }

        /// <summary>The host's second answer, as it gave it.</summary>
        public int Second { get; private set; }
    }
}
