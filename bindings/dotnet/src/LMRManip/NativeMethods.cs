using System;
using System.Runtime.InteropServices;

namespace LMRManip
{
    /// <summary>
    /// The record <c>LumeralSpeech</c> reads. The handle and the text pointer are
    /// <see cref="IntPtr"/>, so the one declaration is 36 bytes in a 32-bit
    /// process and 48 bytes (the pointers 8-aligned) in a 64-bit one, as the DLL
    /// of each width expects.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    internal struct SpeechRequest
    {
        public ushort Version;
        public ushort Reserved;
        public int SpeechParam1;
        public int SpeechParam2;
        public int SpeechParam3;
        public uint Flags;
        public IntPtr NotifyEvent;
        public int IsAnsi;
        public uint Length;
        public IntPtr Text;
    }

    /// <summary>The 22 exports, declared exactly as the DLL defines them.</summary>
    internal static class NativeMethods
    {
        internal const string DllName = "LMRManip.dll";

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralLastError();

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern void SetLMDllAttributeInt(int id, int value);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLMDllAttributeInt(int id);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int IsLumeralAlive();

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralAttribute(int id);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern void StopLumeralSpeech(int stopParam);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int IsLumeralVoiceStopped(out int second);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralStatus(int id, int value);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int SetLumeralStatus(int id, int first, int second);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int LumeralSpeech([In] ref SpeechRequest request);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int HasSyncSpeechDone();

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int IsLumeralSpeakingNow();

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true,
                   CharSet = CharSet.Unicode)]
        internal static extern int LumeralSimpleSpeechW(string text, int param1, int flags, int param3);

        // ANSI text is passed as NUL-terminated bytes that AnsiText made in the
        // code page the DLL converts them with.
        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int LumeralSimpleSpeechA(byte[] text, int param1, int flags, int param3);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int LumeralSpeechAnsiLetter(byte[] text, int value);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int LumeralSpeechUnicodeLetter(int character, int value);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralAnsiLetterReading(byte[] text, int value, IntPtr buffer, int size);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralUnicodeLetterReading(int character, int value, IntPtr buffer,
                                                                  int count);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int GetLumeralShortcutKey(uint command, out ushort modifier, out ushort key,
                                                         int index);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern void LumeralCommand(int first, int second);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int RegisterEventMessage(int first, int second);

        [DllImport(DllName, CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        internal static extern int UnregisterEventMessage(int first, int second);
    }
}
