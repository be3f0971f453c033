using System;
using System.Runtime.InteropServices;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class LayoutTests
    {
        [Test]
        public static void SpeechRequestHasThisWidthsLayout()
        {
            bool wide = Fixture.Is64Bit;
            Check.Equal(wide ? 48 : 36, Marshal.SizeOf(typeof(SpeechRequest)), "size");
            var offsets = new[]
            {
                new { Field = "Version", At = 0, At64 = 0 },
                new { Field = "Reserved", At = 2, At64 = 2 },
                new { Field = "SpeechParam1", At = 4, At64 = 4 },
                new { Field = "SpeechParam2", At = 8, At64 = 8 },
                new { Field = "SpeechParam3", At = 12, At64 = 12 },
                new { Field = "Flags", At = 16, At64 = 16 },
                new { Field = "NotifyEvent", At = 20, At64 = 24 },
                new { Field = "IsAnsi", At = 24, At64 = 32 },
                new { Field = "Length", At = 28, At64 = 36 },
                new { Field = "Text", At = 32, At64 = 40 },
            };
            foreach (var o in offsets)
                Check.Equal(wide ? o.At64 : o.At, (int)Marshal.OffsetOf(typeof(SpeechRequest), o.Field), o.Field);
        }
    }
}
