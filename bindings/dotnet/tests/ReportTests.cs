using LMRManip.Testing;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Lines the host does not write in a normal run: each still becomes a record,
    /// never a failure of the reader.</summary>
    public static class ReportTests
    {
        [Test]
        public static void OddLinesBecomeRecordsOfKindOther()
        {
            var cases = new[]
            {
                new { Line = "{\"event\":\"met\",\"line\":\"saved.expect:1: speech Hi\"}", Kind = ReportKind.Other, Event = "met", LineMember = "saved.expect:1: speech Hi" },
                new { Line = "not a report", Kind = ReportKind.Other, Event = "", LineMember = "" },
                new { Line = "{\"event\":\"speech\",\"text\":\"cut sh", Kind = ReportKind.Other, Event = "", LineMember = "" },
                new { Line = "{\"event\":\"speech\",\"text\":\"\\u12\"}", Kind = ReportKind.Other, Event = "", LineMember = "" },
                new { Line = "{\"event\":\"applied\",\"line\":7}", Kind = ReportKind.Applied, Event = "applied", LineMember = "" },
            };
            foreach (var c in cases)
            {
                var report = new Report(c.Line, 3);
                Check.Equal(c.Kind, report.Kind, c.Line);
                Check.Equal(c.Event, report.Event, c.Line + ": event");
                Check.Equal(c.LineMember, report.Line, c.Line + ": line member");
                Check.Equal(c.Line, report.Json, c.Line + ": kept whole");
                Check.Equal(3, report.Index, c.Line + ": index");
                Check.Equal("", report.Text, c.Line + ": absent text");
            }
        }

        [Test]
        public static void CommandRepliesAndWordsAreReadWhateverTheirShape()
        {
            var answered = new Report("{\"event\":\"command\",\"command\":1000,\"words\":[1,2],\"reply\":{\"status\":32768,\"words\":[4294967295,0,0,9]}}", 0);
            Check.Equal("1,2,0,0", string.Join(",", answered.Words), "missing words are 0");
            Check.Equal(1u, answered.Replied, "answered");
            Check.Equal(0x8000u, answered.ReplyStatus, "reply status");
            Check.Equal(-1, unchecked((int)answered.ReplyWords[0]), "a negative word as its bit pattern");
            Check.Equal(9u, answered.ReplyWords[3], "last reply word");
            var silent = new Report("{\"event\":\"command\",\"command\":1002,\"reply\":null}", 1);
            Check.Equal(0u, silent.Replied, "no answer");
            Check.Equal("0,0,0,0", string.Join(",", silent.ReplyWords), "no reply words");
        }
    }
}
