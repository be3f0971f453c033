using System;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class HostLinkTests
    {
        [Test]
        public static void PresenceAndReadinessFollowTheHost()
        {
            Check.True(!Lumeral.IsAlive && !Lumeral.IsReady, "no host yet");
            using (HostProcess host = Fixture.Host())
            {
                Check.True(Lumeral.IsAlive && Lumeral.IsReady, "host up and ready");
                host.Apply("ready off");
                Check.True(Lumeral.IsAlive, "alive while not ready");
                Check.True(!Lumeral.IsReady, "not ready");
                host.Apply("ready on");
                Check.True(Lumeral.IsReady, "ready again");
                Check.Equal(0, host.Stop(), "host exit code");
            }
            Check.True(!Lumeral.IsAlive, "host gone");
        }

        [Test]
        public static void SubscriptionsCarryBothValuesCrossed()
        {
            Check.True(!Lumeral.TrySubscribe(1, 2), "no host: subscribe refused");
            Check.True(!Lumeral.TryUnsubscribe(1, 2), "no host: unsubscribe refused");
            using (HostProcess host = Fixture.Host())
            {
                Check.True(Lumeral.TrySubscribe(5, -7), "subscribe");
                HostReport sub = host.Next("subscribe");
                Check.Equal(5L, sub.Number("lparam"), "first value as lParam");
                Check.Equal(-7L, (long)(int)sub.Number("wparam"), "second value as wParam");
                Check.True(Lumeral.TryUnsubscribe(3, 4), "unsubscribe");
                HostReport unsub = host.Next("unsubscribe");
                Check.Equal(3L, unsub.Number("lparam"), "unsubscribe lParam");
                Check.Equal(4L, unsub.Number("wparam"), "unsubscribe wParam");
            }
        }

        [Test]
        public static void QueriesPlaceTheirFieldsAndReturnTheHostsWords()
        {
            using (HostProcess host = Fixture.Host(
                       "reply attribute 7 words=42", "reply voice-stopped * words=1,77",
                       "reply get-status 2 words=-1", "reply set-status 3 words=12"))
            {
                Check.Equal(42, Lumeral.GetHostAttribute(7), "attribute 7");
                ExpectCommand(host, 1000, 0, 7, new long[] { 0, 0, 0, 0 });

                VoiceStoppedReply stopped = Lumeral.IsVoiceStopped();
                Check.Equal(1, stopped.Answer, "voice stopped answer");
                Check.Equal(77, stopped.Second, "voice stopped second answer");
                ExpectCommand(host, 1001, 0, 7950, new long[] { 0, 0, 0, 0 });

                // A host answer of -1 is a value, not a failure.
                Check.Equal(-1, Lumeral.GetStatus(2, 9), "status 2");
                ExpectCommand(host, 1002, 9, 2, new long[] { 0, 0, 0, 0 });

                Check.Equal(12, Lumeral.SetStatus(3, 11, -5), "set status 3");
                ExpectCommand(host, 1003, 0, 3, new long[] { 0, 11, -5, 0 });
            }
        }

        [Test]
        public static void QueryFailuresCarryTheirCodes()
        {
            var cases = new[]
            {
                new { Script = "reply * * status=0x8000", Error = LumeralError.ReplyError },
                new { Script = "reply * * status=0xC000", Error = LumeralError.ReplyErrorMarked },
                new { Script = "reply * * delay=800", Error = LumeralError.NoReply },
                new { Script = "reply * * silent", Error = LumeralError.NoReply },
                new { Script = "reply * * hold=1000", Error = LumeralError.BlockBusy },
            };
            using (Fixture.Attributes(replyMs: 300, lockMs: 300))
            {
                foreach (var c in cases)
                {
                    using (HostProcess host = Fixture.Host(c.Script))
                    {
                        // Each query twice: a failure that repeats the last code is still seen.
                        for (int round = 0; round < 2; round++)
                        {
                            Check.Error(c.Error, () => Lumeral.GetHostAttribute(7), c.Script + ": attribute");
                            Check.Error(c.Error, () => Lumeral.IsVoiceStopped(), c.Script + ": voice stopped");
                            Check.Error(c.Error, () => Lumeral.GetStatus(2), c.Script + ": get status");
                            Check.Error(c.Error, () => Lumeral.SetStatus(2, 1, 1), c.Script + ": set status");
                            // Let a held block go before the next round.
                            System.Threading.Thread.Sleep(c.Script.Contains("hold") ? 1100 : 0);
                        }
                    }
                }
            }
            Check.Error(LumeralError.HostNotFound, () => Lumeral.GetHostAttribute(7), "no host: attribute");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.IsVoiceStopped(), "no host: voice stopped");
            Check.Error(LumeralError.HostNotFound, () => Lumeral.GetStatus(2), "no host: get status");
            var e = Check.Throws<LumeralException>(() => Lumeral.SetStatus(2, 1, 1), "no host: set status");
            Check.Equal("HostNotFound", e.ErrorName, "code name");
            Check.Equal(1, e.NativeCode, "native code");
            Check.Contains("HostNotFound", e.Message, "message names the code");
        }

        [Test]
        public static void LibraryAttributesRoundTripAndRefuseOutOfRange()
        {
            Check.Equal(20, Lumeral.PauseUnitMs, "default pause unit");
            Check.Equal(3500, Lumeral.ReplyTimeoutMs, "default reply time-out");
            Check.Equal(2500, Lumeral.LockTimeoutMs, "default lock time-out");
            using (Fixture.Attributes(replyMs: 65535, lockMs: 0, pauseUnitMs: 10000))
            {
                Check.Equal(10000, Lumeral.PauseUnitMs, "pause unit set");
                Check.Equal(65535, Lumeral.ReplyTimeoutMs, "reply time-out set");
                Check.Equal(0, Lumeral.LockTimeoutMs, "lock time-out set");
                Check.Throws<ArgumentOutOfRangeException>(() => Lumeral.PauseUnitMs = 10001, "pause unit too big");
                Check.Throws<ArgumentOutOfRangeException>(() => Lumeral.ReplyTimeoutMs = 65536, "reply time-out too big");
                Check.Throws<ArgumentOutOfRangeException>(() => Lumeral.LockTimeoutMs = -1, "negative lock time-out");
                Check.Equal(10000, Lumeral.PauseUnitMs, "refused value left the pause unit");
                Check.Equal(65535, Lumeral.ReplyTimeoutMs, "refused value left the reply time-out");
                Check.Equal(0, Lumeral.LockTimeoutMs, "refused value left the lock time-out");
            }
        }

        [Test]
        public static void CommandIsAcceptedAndReachesNoOne()
        {
            using (HostProcess host = Fixture.Host())
            {
                Lumeral.Command(1, 2);
                Lumeral.Stop(3);
                Check.Equal(3L, host.Next("stop").Number("lparam"), "stop after the command");
                foreach (HostReport report in host.Reports())
                    Check.True(report.Event == "started" || report.Event == "stop", "the host saw only the stop: " + report);
            }
        }

        internal static void ExpectCommand(HostProcess host, long command, long param1, long param2, long[] words)
        {
            HostReport report = host.Next("command");
            Check.True(report != null, "command " + command + " reached the host");
            Check.Equal(command, report.Number("command"), "command code");
            Check.Equal(param1, report.Number("param1"), "param1 of " + command);
            Check.Equal(param2, report.Number("param2"), "param2 of " + command);
            for (int i = 0; i < words.Length; i++)
                Check.Equal(unchecked((uint)words[i]), report.Report.Words[i], "word " + i + " of " + command);
        }
    }
}
