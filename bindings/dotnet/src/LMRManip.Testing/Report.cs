using System;
using System.Collections.Generic;

namespace LMRManip.Testing
{
    /// <summary>
    /// One report line of the stand-in host (<c>lmrhost.exe --json</c>). Each member
    /// holds the JSON member of the same name, its first letter in capitals
    /// (<c>requestId</c> is <see cref="RequestId"/>); a member the event does not
    /// have is 0, or "" for a text. Numbers are the 32-bit values the host wrote,
    /// as <c>uint</c> (a negative value as its bit pattern:
    /// <c>unchecked((int)report.Param2)</c> gives it back).
    /// </summary>
    public sealed class Report
    {
        private static readonly IReadOnlyList<uint> NoWords = Array.AsReadOnly(new uint[4]);

        private static readonly Dictionary<string, ReportKind> Kinds = new Dictionary<string, ReportKind>
        {
            { "started", ReportKind.Started }, { "speech", ReportKind.Speech }, { "sync-done", ReportKind.SyncDone },
            { "letter", ReportKind.Letter }, { "reading", ReportKind.Reading }, { "stop", ReportKind.Stop },
            { "speaking", ReportKind.Speaking }, { "command", ReportKind.Command },
            { "subscribe", ReportKind.Subscribe }, { "unsubscribe", ReportKind.Unsubscribe },
            { "message", ReportKind.Message }, { "applied", ReportKind.Applied }, { "error", ReportKind.Error },
            { "warning", ReportKind.Warning }, { "stopped", ReportKind.Stopped },
        };

        private readonly Dictionary<string, object> members;

        internal Report(string line, int index)
        {
            Json = line;
            Index = index;
            try
            {
                members = LMRManip.Testing.Json.ParseObject(line);
            }
            catch (FormatException)
            {
                members = new Dictionary<string, object>();
            }
            catch (ArgumentOutOfRangeException)
            {
                members = new Dictionary<string, object>();
            }
            Event = TextOf("event");
            ReportKind kind;
            Kind = Kinds.TryGetValue(Event, out kind) ? kind : ReportKind.Other;
            var reply = Member("reply") as Dictionary<string, object>;
            Replied = reply != null ? 1u : 0u;
            if (reply != null)
            {
                ReplyStatus = NumberIn(reply, "status");
                ReplyWords = WordsIn(reply, "words");
            }
            else
            {
                ReplyWords = NoWords;
            }
            Words = WordsIn(members, "words");
        }

        /// <summary>The event, <see cref="ReportKind.Other"/> for one this version does not know.</summary>
        public ReportKind Kind { get; private set; }
        /// <summary>Its place among the reports of its host, from 0, in the order the host wrote them.</summary>
        public int Index { get; private set; }
        /// <summary>The event's name, such as <c>speech</c>.</summary>
        public string Event { get; private set; }
        /// <summary>The whole line as the host wrote it.</summary>
        public string Json { get; private set; }

        /// <summary>speech: the text as the client sent it.</summary>
        public string Text { get { return TextOf("text"); } }
        /// <summary>letter, reading: the character as text.</summary>
        public string Letter { get { return TextOf("letter"); } }
        /// <summary>reading: the reading written back.</summary>
        public string Reading { get { return TextOf("reading"); } }
        /// <summary>reading: answer, late, delay, fail or never.</summary>
        public string Mode { get { return TextOf("mode"); } }
        /// <summary>applied: the script line.</summary>
        public string Line { get { return TextOf("line"); } }
        /// <summary>error, warning: what the host says.</summary>
        public string Message { get { return TextOf("message"); } }

        /// <summary>speech, letter, reading: the request's id.</summary>
        public uint RequestId { get { return Number("requestId"); } }
        /// <summary>speech, letter, reading: 1 when the host took the request the message named
        /// (a lost one is shown, but was not spoken).</summary>
        public uint Current { get { return Number("current"); } }
        /// <summary>speech, letter, reading: 1 when the request was lost, overwritten by a later
        /// request before the host read it (<see cref="Current"/> is then 0, and the other members
        /// are those of the request the block held instead).</summary>
        public uint Lost { get { return Number("lost"); } }
        /// <summary>The message's lParam (stop: the client's stop value).</summary>
        public uint Lparam { get { return Number("lparam"); } }
        /// <summary>subscribe, unsubscribe: the message's wParam.</summary>
        public uint Wparam { get { return Number("wparam"); } }
        /// <summary>speech: the request's flags.</summary>
        public uint Flags { get { return Number("flags"); } }
        /// <summary>speech: the first parameter; command: the exchange's first parameter.</summary>
        public uint Param1 { get { return Number("param1"); } }
        /// <summary>speech: the second parameter; command: the exchange's id.</summary>
        public uint Param2 { get { return Number("param2"); } }
        /// <summary>speech: the third parameter.</summary>
        public uint Param3 { get { return Number("param3"); } }
        /// <summary>speech: the text's length in UTF-16 units; reading: the ResultLength written back.</summary>
        public uint Length { get { return Number("length"); } }
        /// <summary>The request's command code.</summary>
        public uint Command { get { return Number("command"); } }
        /// <summary>The request's status (reading: the status written back).</summary>
        public uint Status { get { return Number("status"); } }
        /// <summary>letter, reading: the request's status.</summary>
        public uint RequestStatus { get { return Number("requestStatus"); } }
        /// <summary>The request's ResultLength.</summary>
        public uint ResultLength { get { return Number("resultLength"); } }
        /// <summary>The request's first auxiliary word.</summary>
        public uint AuxWord1 { get { return Number("auxWord1"); } }
        /// <summary>The request's second auxiliary word.</summary>
        public uint AuxWord2 { get { return Number("auxWord2"); } }
        /// <summary>letter, reading: the UTF-16 unit.</summary>
        public uint Character { get { return Number("character"); } }
        /// <summary>letter, reading: the request's Flags.</summary>
        public uint Value { get { return Number("value"); } }
        /// <summary>command: the four words the client placed.</summary>
        public IReadOnlyList<uint> Words { get; private set; }
        /// <summary>command: 1 when the host answered (the JSON <c>reply</c> is not null).</summary>
        public uint Replied { get; private set; }
        /// <summary>command: the status written back (<c>reply.status</c>).</summary>
        public uint ReplyStatus { get; private set; }
        /// <summary>command: the words written back (<c>reply.words</c>).</summary>
        public IReadOnlyList<uint> ReplyWords { get; private set; }
        /// <summary>speaking: the answer given.</summary>
        public uint Answer { get { return Number("answer"); } }
        /// <summary>message: the code the host does not know.</summary>
        public uint Code { get { return Number("code"); } }
        /// <summary>started: the host's window handle.</summary>
        public uint Window { get { return Number("window"); } }
        /// <summary>started: the host's process id.</summary>
        public uint Pid { get { return Number("pid"); } }

        /// <summary>The whole line.</summary>
        public override string ToString()
        {
            return Json;
        }

        private object Member(string name)
        {
            object value;
            return members.TryGetValue(name, out value) ? value : null;
        }

        private string TextOf(string name)
        {
            return Member(name) as string ?? "";
        }

        private uint Number(string name)
        {
            return NumberIn(members, name);
        }

        private static uint NumberIn(Dictionary<string, object> from, string name)
        {
            object value;
            return from.TryGetValue(name, out value) && value is long ? unchecked((uint)(long)value) : 0u;
        }

        private static IReadOnlyList<uint> WordsIn(Dictionary<string, object> from, string name)
        {
            object value;
            var list = from.TryGetValue(name, out value) ? value as List<object> : null;
            if (list == null) return NoWords;
            var words = new uint[4];
            for (int i = 0; i < words.Length && i < list.Count; i++)
                words[i] = list[i] is long ? unchecked((uint)(long)list[i]) : 0u;
            return Array.AsReadOnly(words);
        }
    }
}
