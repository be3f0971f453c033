using System;
using System.Diagnostics;
using System.Threading;
using System.Threading.Tasks;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class SpeechTests
    {
        private const long Tagged = 0x80000, InsertPauses = 0x200000, Sync = 0x10000, Notify = 0x20000, Simple = 4;

        [Test]
        public static void EveryRequestFieldReachesTheHost()
        {
            // Text, length, parameters and flags at their offsets in this width's
            // record; a wrong declaration shifts them.
            string text = "Grüße, 世界 ✓ \U0001F600";
            using (HostProcess host = Fixture.Host())
            {
                Lumeral.Speak(text, new SpeechOptions
                {
                    Param1 = 11, Param2 = -22, Param3 = 0x7FFFFFFF, ExtraFlags = (SpeechFlags)0x40001000,
                });
                HostReport speech = host.Next("speech");
                Check.Equal(text, speech.Text("text"), "text");
                Check.Equal((long)text.Length, speech.Number("length"), "length in UTF-16 units");
                Check.Equal(0x40001000L, speech.Number("flags"), "flags unchanged");
                Check.Equal(11L, speech.Number("param1"), "param1");
                Check.Equal(-22, unchecked((int)speech.Number("param2")), "param2");
                Check.Equal(0x7FFFFFFFL, speech.Number("param3"), "param3");
                Check.Equal(1L, speech.Number("current"), "the message names this request");
            }
        }

        [Test]
        public static void PauseInsertionUsesThePauseUnit()
        {
            using (Fixture.Attributes(pauseUnitMs: 50))
            using (HostProcess host = Fixture.Host())
            {
                Lumeral.Speak("a   b", new SpeechOptions { InsertPauses = true });
                HostReport speech = host.Next("speech");
                Check.Equal("a\\Pau=150\\b", speech.Text("text"), "three spaces of 50 ms");
                Check.Equal(InsertPauses | Tagged, speech.Number("flags"), "flags");
            }
        }

        [Test]
        public static void AnsiTextIsConvertedWithTheCodePage()
        {
            using (HostProcess host = Fixture.Host())
            {
                // Bytes of "café" in code page 1252, the system code page here.
                Lumeral.SpeakAnsi(new byte[] { 0x63, 0x61, 0x66, 0xE9 }, new SpeechOptions { Param3 = 4 });
                HostReport speech = host.Next("speech");
                Check.Equal("café", speech.Text("text"), "ANSI bytes");
                Check.Equal(4L, speech.Number("param3"), "param3 of the ANSI request");

                Lumeral.SpeakSimpleAnsi("déjà vu", 3, SpeechFlags.None, 9);
                HostReport simple = host.Next("speech");
                Check.Equal("déjà vu", simple.Text("text"), "ANSI simple speech");
                Check.Equal(Simple, simple.Number("flags"), "simple flag");

                var e = Check.Throws<ArgumentException>(() => Lumeral.SpeakSimpleAnsi("日本"), "no form in 1252");
                Check.Equal("text", e.ParamName, "parameter named");
                Check.True(host.Next("speech", 300) == null, "an unmappable text sends nothing");
            }
        }

        [Test]
        public static void SimpleSpeechSetsSimpleAndDropsNotify()
        {
            using (HostProcess host = Fixture.Host())
            {
                Lumeral.SpeakSimple("Hello ✓", 3, (SpeechFlags)0x1000 | SpeechFlags.Notify, 9);
                HostReport speech = host.Next("speech");
                Check.Equal("Hello ✓", speech.Text("text"), "text");
                Check.Equal(0x1000L | Simple, speech.Number("flags"), "flags");
                Check.Equal(3L, speech.Number("param1"), "param1");
                Check.Equal(0L, speech.Number("param2"), "param2");
                Check.Equal(9L, speech.Number("param3"), "param3");
            }
        }

        [Test]
        public static void BadTextIsRefusedBeforeTheLibrary()
        {
            using (HostProcess host = Fixture.Host())
            {
                Check.Throws<ArgumentNullException>(() => Lumeral.Speak(null), "null text");
                Check.Throws<ArgumentNullException>(() => Lumeral.SpeakAnsi(null), "null ANSI text");
                Check.Throws<ArgumentNullException>(() => Lumeral.SpeakSimple(null), "null simple text");
                Check.Throws<ArgumentNullException>(() => Lumeral.SpeakToEndAsync(null), "null text to the end");
                Check.Throws<ArgumentException>(() => Lumeral.Speak("cut\0here"), "embedded NUL");
                Check.True(host.Next("speech", 300) == null, "nothing reached the host");
            }
        }

        [Test]
        public static void AbsentHostFailsEverySpeechCall()
        {
            Check.Error(LumeralError.HostNotFound, () => Lumeral.Speak("x"), "speak");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakAnsi(new byte[] { 0x78 }), "speak ANSI");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakSimple("x"), "simple");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakSimpleAnsi("x"), "simple ANSI");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.SpeakToEndAsync("x"), "to the end");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.Stop(), "stop");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.IsSpeaking(), "speaking query");
            Check.True(!Lumeral.TrySpeak("x"), "try speak");
        }

        [Test]
        public static void SynchronousSpeechWaitsForTheAcknowledgement()
        {
            using (Fixture.Attributes(replyMs: 300))
            using (HostProcess host = Fixture.Host("sync ack=off"))
            {
                var e = Check.Throws<LumeralException>(
                    () => Lumeral.Speak("unanswered", new SpeechOptions { Synchronous = true }), "no acknowledgement");
                Check.Equal(LumeralError.None, e.Error, "the library sets no code for it");
                Check.Contains("acknowledge", e.Message, "message says why");
                Check.True(!Lumeral.TrySpeak("again", new SpeechOptions { Synchronous = true }), "try form");
                Check.Error(LumeralError.None, () => Lumeral.SpeakToEndAsync("to the end"), "to the end");

                host.Apply("sync ack=on");
                Lumeral.Speak("answered", new SpeechOptions { Synchronous = true });
                Check.Equal(Sync, host.WaitFor(r => r.Event == "speech" && r.Text("text") == "answered", 5000)
                                      .Number("flags"), "sync flag");
            }
        }

        [Test]
        public static void SpeechToTheEndCompletesWhenTheHostFinishes()
        {
            using (HostProcess host = Fixture.Host("sync done=1000"))
            {
                var clock = Stopwatch.StartNew();
                Task finished = Lumeral.SpeakToEndAsync("long sentence");
                Check.True(!finished.IsCompleted, "not finished on return");
                Check.True(!Lumeral.HasSyncSpeechDone, "sync speech under way");
                Check.True(((IAsyncResult)finished).AsyncWaitHandle.WaitOne(10000), "finished within 10 s");
                Check.True(clock.ElapsedMilliseconds >= 900, "not before the host finished: " + clock.ElapsedMilliseconds);
                Check.True(finished.Status == TaskStatus.RanToCompletion, "completed");
                Check.True(Lumeral.HasSyncSpeechDone, "sync speech done");
                HostReport speech = host.Next("speech");
                Check.Equal(Sync | Notify, speech.Number("flags"), "sync and notify");
                Check.True(host.Next("sync-done") != null, "host reported the end");
            }
        }

        [Test]
        public static void SpeechWhileAnotherCallHoldsTheHostIsBusy()
        {
            using (Fixture.Attributes(lockMs: 200))
            using (HostProcess host = Fixture.Host("reply get-status 2 words=5 delay=1500"))
            {
                Task<int> query = Task.Run(() => Lumeral.GetStatus(2));
                Thread.Sleep(500);
                Check.Error(LumeralError.Busy, () => Lumeral.Speak("waits too long"), "speech behind the query");
                // The stop goes out all the same, and is no failure.
                Lumeral.Stop(4);
                Check.Equal(4L, host.Next("stop").Number("lparam"), "stop delivered");
                Check.Equal(5, query.Result, "the query itself succeeded");
                Check.True(host.Next("speech", 300) == null, "the busy request was not placed");
            }
        }

        [Test]
        public static void StopAndSpeakingQuery()
        {
            using (Fixture.Attributes(replyMs: 300))
            using (HostProcess host = Fixture.Host("speaking 1"))
            {
                Lumeral.Stop(-9);
                Check.Equal(-9, unchecked((int)host.Next("stop").Number("lparam")), "stop value");
                Check.True(Lumeral.IsSpeaking(), "speaking 1");
                Check.Equal(1L, host.Next("speaking").Number("answer"), "host answered");
                host.Apply("speaking 0");
                Check.True(!Lumeral.IsSpeaking(), "speaking 0");
                host.Apply("speaking 1 hang=1000");
                Check.True(!Lumeral.IsSpeaking(), "a window that does not answer in time counts as silent");
            }
        }
    }
}
