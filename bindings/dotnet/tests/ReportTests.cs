using System.Collections.Generic;
using System.IO;
using System.Text;
using LMRManip.Testing;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Lines the host does not write in a normal run: each still becomes a record,
    /// never a failure of the reader.</summary>
    public static class ReportTests
    {
        // A member nested `depth` arrays deep around 1.
        private static string Nested(int depth)
        {
            return "{\"event\":\"speech\",\"extra\":" + new string('[', depth) + "1" + new string(']', depth) +
                   ",\"text\":\"x\"}";
        }

        [Test]
        public static void OddLinesBecomeRecordsOfKindOther()
        {
            var cases = new[]
            {
                new { Line = "{\"event\":\"met\",\"line\":\"saved.expect:1: speech Hi\"}", Kind = ReportKind.Other, Event = "met", LineMember = "saved.expect:1: speech Hi", Text = "" },
                new { Line = "not a report", Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = "", Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = "{\"event\":\"speech\",\"text\":\"cut sh", Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = "{\"event\":\"speech\",\"text\":\"\\u12\"}", Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = "{\"event\":\"applied\",\"line\":7}", Kind = ReportKind.Applied, Event = "applied", LineMember = "", Text = "" },
                // Nesting as the C helper bounds it: 8 levels inside a member are read,
                // 9 are not, and 100000 do not exhaust the stack.
                new { Line = Nested(8), Kind = ReportKind.Speech, Event = "speech", LineMember = "", Text = "x" },
                new { Line = Nested(9), Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = Nested(100000), Kind = ReportKind.Other, Event = "", LineMember = "", Text = "" },
                new { Line = "{\"event\":\"speech\",\"extra\":{\"a\":[1,-2.5e3,{\"b\":null}],\"c\":true},\"more\":[],\"text\":\"x\"}",
                      Kind = ReportKind.Speech, Event = "speech", LineMember = "", Text = "x" },
            };
            foreach (var c in cases)
            {
                var report = new Report(c.Line, 3);
                string name = c.Line.Length > 80 ? c.Line.Substring(0, 80) + "..." : c.Line;
                Check.Equal(c.Kind, report.Kind, name);
                Check.Equal(c.Event, report.Event, name + ": event");
                Check.Equal(c.LineMember, report.Line, name + ": line member");
                Check.Equal(c.Line, report.Json, name + ": kept whole");
                Check.Equal(3, report.Index, name + ": index");
                Check.Equal(c.Text, report.Text, name + ": text");
            }
        }

        [Test]
        public static void OutputSplitsIntoLinesAsTheCHelperSplitsIt()
        {
            var lines = new List<string>();
            var pending = new StringBuilder();
            using (var output = new StringReader("a\n\nb\r\nc\rd\n\r\n\r\r\nlast"))
            {
                string line;
                while ((line = ReportLines.Next(output, pending)) != null) lines.Add("<" + line + ">");
            }
            Check.Equal("<a>,<>,<b>,<c\rd>,<>,<\r>,<last>", string.Join(",", lines), "lines");
            using (var output = new StringReader("a\n"))
            {
                Check.Equal("a", ReportLines.Next(output, pending), "a line");
                Check.Equal(null, ReportLines.Next(output, pending), "nothing after the last line end");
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
