using System;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class LetterTests
    {
        [Test]
        public static void LettersReachTheHostAsUtf16Units()
        {
            using (HostProcess host = Fixture.Host())
            {
                Lumeral.SpeakLetter('語', -5);
                HostReport letter = host.Next("letter");
                Check.Equal(0x8A9EL, letter.Number("character"), "UTF-16 unit");
                Check.Equal(-5, unchecked((int)letter.Number("value")), "value");

                Lumeral.SpeakLetterAnsi("éa", 6);
                HostReport ansi = host.Next("letter");
                Check.Equal(0xE9L, ansi.Number("character"), "first character of the ANSI text");
                Check.Equal(6L, ansi.Number("value"), "ANSI value");
            }
        }

        [Test]
        public static void ReadingsComeBackInBothForms()
        {
            using (HostProcess host = Fixture.Host("reading 65 Alpha", "reading 0x8A9E \\u8a9e\\u308a", "reading 233 e\\u0020acute\\u0020é"))
            {
                Check.Equal("Alpha", Lumeral.GetLetterReading('A', 3), "Unicode reading");
                Check.Equal(3L, host.Next("reading").Number("value"), "value reached the host");
                Check.Equal("語り", Lumeral.GetLetterReading('語'), "reading outside the code page");
                Check.Equal("Alpha", Lumeral.GetLetterReadingAnsi("A"), "ANSI reading");
                Check.Equal("e acute é", Lumeral.GetLetterReadingAnsi("é"), "ANSI reading with a code-page character");
                Check.Equal("Z", Lumeral.GetLetterReading('Z'), "no rule: the character itself");
            }
        }

        [Test]
        public static void LetterFailuresCarryTheirCodes()
        {
            var cases = new[]
            {
                new { Script = "reading-mode fail", Error = LumeralError.ReadingFailed },
                new { Script = "reading-mode delay=800", Error = LumeralError.ReadingFailed },
                new { Script = "reading-mode late=800", Error = LumeralError.Busy },
            };
            using (Fixture.Attributes(replyMs: 300))
            {
                foreach (var c in cases)
                {
                    using (Fixture.Host(c.Script))
                    {
                        Check.Error(c.Error, () => Lumeral.GetLetterReading('A'), c.Script + ": Unicode");
                        Check.Error(c.Error, () => Lumeral.GetLetterReadingAnsi("A"), c.Script + ": ANSI");
                    }
                }
            }
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakLetter('A'), "no host: letter");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakLetterAnsi("A"), "no host: ANSI letter");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.GetLetterReading('A'), "no host: reading");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.GetLetterReadingAnsi("A"), "no host: ANSI reading");
        }

        [Test]
        public static void LetterNotPostedIsAFailureWithoutCode()
        {
            using (HostProcess host = Fixture.Host())
            {
                using (var refusal = new PostRefusal("LMRManip.dll"))
                {
                    var e = Check.Throws<LumeralException>(() => Lumeral.SpeakLetter('A'), "letter not posted");
                    Check.Equal(LumeralError.None, e.Error, "the library sets no code for it");
                    Check.Contains("could not be posted", e.Message, "message says why");
                    Check.Error(LumeralError.None, () => Lumeral.SpeakLetterAnsi("A"), "ANSI letter not posted");
                    Check.Equal(2, refusal.Refused, "both posts were refused");
                }
                Lumeral.SpeakLetter('Z');
                Check.Equal(90L, host.Next("letter").Number("character"), "posts go through again");
            }
        }

        [Test]
        public static void AnsiLetterTextMustHoldACharacter()
        {
            foreach (string text in new[] { null, "" })
            {
                Check.Throws<ArgumentException>(() => Lumeral.SpeakLetterAnsi(text), "letter of <" + text + ">");
                Check.Throws<ArgumentException>(() => Lumeral.GetLetterReadingAnsi(text), "reading of <" + text + ">");
            }
            Check.Throws<ArgumentException>(() => Lumeral.SpeakLetterAnsi("語"), "no form in the code page");
        }
    }
}
