using System;
using System.Runtime.InteropServices;

namespace LMRManip
{
    /// <summary>
    /// ANSI text in the code page the DLL converts it with: the calling
    /// thread's ANSI code page (CP_THREAD_ACP), which the DLL uses on every
    /// Windows that runs .NET Standard 2.0 (NT 6 and later). The marshaller's
    /// own ANSI conversion would use the system code page instead, which
    /// differs from it once the thread's locale is changed.
    /// </summary>
    internal static class AnsiText
    {
        private const uint ThreadCodePage = 3;            // CP_THREAD_ACP
        private const uint NoBestFitCharacters = 0x400;   // WC_NO_BEST_FIT_CHARS
        private const int ErrorInvalidParameter = 87;
        private const int ErrorInvalidFlags = 1004;

        [DllImport("kernel32.dll", ExactSpelling = true, SetLastError = true)]
        private static extern int WideCharToMultiByte(uint codePage, uint flags,
                                                      [MarshalAs(UnmanagedType.LPWStr)] string text, int units,
                                                      byte[] bytes, int size, IntPtr defaultCharacter,
                                                      int[] usedDefault);

        // CharSet.Unicode: a char[] is otherwise marshalled as one byte per char.
        [DllImport("kernel32.dll", ExactSpelling = true, SetLastError = true, CharSet = CharSet.Unicode)]
        private static extern int MultiByteToWideChar(uint codePage, uint flags, IntPtr bytes, int size,
                                                      [Out] char[] text, int units);

        /// <summary>
        /// <paramref name="text"/> as NUL-terminated bytes of the thread's code
        /// page; a character without its own form there (which would become a
        /// default or a look-alike) throws ArgumentException instead.
        /// </summary>
        internal static byte[] Encode(string text)
        {
            if (text.Length == 0) return new byte[1];
            var usedDefault = new int[1];
            int size = WideCharToMultiByte(ThreadCodePage, NoBestFitCharacters, text, text.Length, null, 0,
                                           IntPtr.Zero, usedDefault);
            if (size == 0) return EncodeWithoutCheck(text);
            if (usedDefault[0] != 0)
                throw new ArgumentException("The text has a character with no form in the thread's ANSI code page.",
                                            "text");
            var bytes = new byte[size + 1];
            WideCharToMultiByte(ThreadCodePage, NoBestFitCharacters, text, text.Length, bytes, size, IntPtr.Zero,
                                usedDefault);
            return bytes;
        }

        // A thread code page of UTF-8 takes neither the flag nor the report
        // of default characters, and has a form for every character.
        private static byte[] EncodeWithoutCheck(string text)
        {
            int error = Marshal.GetLastWin32Error();
            if (error != ErrorInvalidParameter && error != ErrorInvalidFlags)
                throw new ArgumentException("The text could not be converted to the thread's ANSI code page (error "
                                            + error + ").", "text");
            int size = WideCharToMultiByte(ThreadCodePage, 0, text, text.Length, null, 0, IntPtr.Zero, null);
            var bytes = new byte[size + 1];
            WideCharToMultiByte(ThreadCodePage, 0, text, text.Length, bytes, size, IntPtr.Zero, null);
            return bytes;
        }

        /// <summary>The NUL-terminated bytes at <paramref name="bytes"/> of the thread's code page.</summary>
        internal static string Decode(IntPtr bytes)
        {
            int units = MultiByteToWideChar(ThreadCodePage, 0, bytes, -1, null, 0);
            if (units <= 1) return "";
            var text = new char[units];
            MultiByteToWideChar(ThreadCodePage, 0, bytes, -1, text, units);
            return new string(text, 0, units - 1);
        }
    }
}
