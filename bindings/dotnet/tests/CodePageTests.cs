using System;
using System.Runtime.InteropServices;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>The ANSI members in code page 932, where the DLL converts: once with the
    /// thread's locale set to Japanese under another system code page, once in a
    /// process whose system code page is 932 (LC_ALL=ja_JP.UTF-8 under Wine).</summary>
    public static class CodePageTests
    {
        private const int JapaneseLocale = 0x411;

        [DllImport("kernel32.dll")]
        private static extern uint GetACP();

        [DllImport("kernel32.dll")]
        private static extern int GetThreadLocale();

        [DllImport("kernel32.dll")]
        private static extern bool SetThreadLocale(int locale);

        // The thread's code page changes what the DLL converts with, not the
        // system's: text converted with the system code page would not survive.
        // (The DLL finds a letter's lead byte by the system code page, so the
        // double-byte letters are checked in the 932 run only.)
        [Test]
        public static void AnsiTextFollowsTheThreadCodePage()
        {
            Check.True(GetACP() != 932, "the system code page is not already 932");
            int locale = GetThreadLocale();
            Check.True(SetThreadLocale(JapaneseLocale), "thread locale set to Japanese");
            try
            {
                CheckJapaneseText(false);
            }
            finally
            {
                SetThreadLocale(locale);
            }
        }

        [Test]
        public static void AnsiTextInSystemCodePage932()
        {
            Check.Equal(932u, GetACP(), "the run's system code page (LC_ALL=ja_JP.UTF-8)");
            CheckJapaneseText(true);
        }

        private static void CheckJapaneseText(bool doubleByteLetters)
        {
            using (HostProcess host = Fixture.Host("reading 0x8A9E \\u8a9e\\u308a", "reading 75 \\u30b1\\u30fc"))
            {
                Lumeral.SpeakSimpleAnsi("日本語の文", 0, SpeechFlags.None, 7);
                HostReport simple = host.Next("speech");
                Check.Equal("日本語の文", simple.Text("text"), "simple ANSI speech");
                Check.Equal(7L, simple.Number("param3"), "param3");

                // "日本" as code page 932 bytes.
                Lumeral.SpeakAnsi(new byte[] { 0x93, 0xFA, 0x96, 0x7B });
                Check.Equal("日本", host.Next("speech").Text("text"), "ANSI bytes");

                Check.Equal("ケー", Lumeral.GetLetterReadingAnsi("K"), "reading converted back");
                if (doubleByteLetters)
                {
                    Lumeral.SpeakLetterAnsi("語る", 2);
                    HostReport letter = host.Next("letter");
                    Check.Equal(0x8A9EL, letter.Number("character"), "a double-byte letter");
                    Check.Equal(2L, letter.Number("value"), "value");
                    Check.Equal("語り", Lumeral.GetLetterReadingAnsi("語"), "reading of a double-byte letter");
                }

                Check.Throws<ArgumentException>(() => Lumeral.SpeakSimpleAnsi("café"), "é has no form in 932");
                Check.Throws<ArgumentException>(() => Lumeral.SpeakLetterAnsi("é"), "nor as a letter");
                Check.True(host.Next("speech", 300) == null, "an unmappable text sends nothing");
            }
        }
    }
}
