using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using LMRManip.Testing;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    /// <summary>Several client processes at once against one host: every report the host
    /// writes reaches the list whole, in the order written.</summary>
    public static class BurstTests
    {
        private const int Clients = 4;
        private const int PerClient = 60;
        private const string StartEvent = "LMRManipDotnetBurstStart";
        private const string ReadyCount = "LMRManipDotnetBurstReady";

        private static int Value(int client, int sequence)
        {
            return (client + 1) << 16 | sequence;
        }

        private static string Text(int client, int sequence)
        {
            return "client " + client + " line " + sequence + " " + new string('x', (client * 997 + sequence * 389) % 3000);
        }

        // "--burst CLIENT COUNT": one client of the burst, started by the test.
        internal static int RunClient(int client, int count)
        {
            EventWaitHandle start;
            Semaphore ready;
            if (!EventWaitHandle.TryOpenExisting(StartEvent, out start) || !Semaphore.TryOpenExisting(ReadyCount, out ready))
                return 4;
            bool alive = Lumeral.IsAlive; // the DLL loaded before the start
            ready.Release();
            if (!alive || !start.WaitOne(30000)) return 4;
            int wrong = 0;
            for (int i = 0; i < count; i++)
            {
                if (Lumeral.GetStatus(2, Value(client, i)) != Value(client, i)) wrong++;
                Lumeral.SpeakSimple(Text(client, i));
            }
            return wrong == 0 ? 0 : 1;
        }

        [Test]
        public static void ReportsOfSeveralClientsArriveWholeAndInOrder()
        {
            using (var go = new EventWaitHandle(false, EventResetMode.ManualReset, StartEvent))
            using (var ready = new Semaphore(0, Clients, ReadyCount))
            using (TestHost host = TestHostTests.Started("reply get-status 2 echo"))
            {
                string program = typeof(BurstTests).Assembly.Location;
                string folder = Path.GetDirectoryName(program);
                // Pending while the reports come: the last exchange of client 0.
                Task<Report> lastOfFirst = host.WaitFor(r => r.Kind == ReportKind.Command && r.Param1 == (uint)Value(0, PerClient - 1), 120000);
                Task<ChildResult>[] clients = Enumerable.Range(0, Clients)
                    .Select(c => Task.Run(() => DotnetChild.Run(program, "--burst " + c + " " + PerClient, folder, 120000)))
                    .ToArray();
                // Each client starts its runtime in its own time; all go at once.
                for (int c = 0; c < Clients; c++)
                    Check.True(ready.WaitOne(60000), "client " + c + " of " + Clients + " did not get ready");
                go.Set();
                for (int c = 0; c < Clients; c++)
                {
                    ChildResult result = clients[c].Result;
                    Check.Equal(0, result.ExitCode, "client " + c + ": " + result.Output);
                }
                Check.Equal(Value(0, PerClient - 1), (int)lastOfFirst.Result.Param1, "a pending wait saw its report");
                foreach (ReportKind kind in new[] { ReportKind.Command, ReportKind.Speech })
                {
                    int seen = 0;
                    host.WaitFor(r => r.Kind == kind && ++seen == Clients * PerClient, 20000).GetAwaiter().GetResult();
                }
                host.Stop();

                var nextExchange = new int[Clients];
                var nextSpeech = new int[Clients];
                int commands = 0, speeches = 0, current = 0;
                IReadOnlyList<Report> reports = host.Reports;
                for (int i = 0; i < reports.Count; i++)
                {
                    Report r = reports[i];
                    Check.Equal(i, r.Index, "index");
                    Check.True(r.Kind != ReportKind.Other, "not read: " + r);
                    if (r.Kind == ReportKind.Command)
                    {
                        commands++;
                        int client = (int)(r.Param1 >> 16) - 1, sequence = (int)(r.Param1 & 0xFFFF);
                        Check.True(client >= 0 && client < Clients, "client of " + r);
                        Check.Equal(nextExchange[client]++, sequence, "client " + client + " in order: " + r);
                        Check.Equal(1u, r.Replied, "answered");
                        Check.Equal(r.Param1, r.ReplyWords[0], "its own answer");
                    }
                    else if (r.Kind == ReportKind.Speech)
                    {
                        speeches++;
                        // A lost request (overwritten before the host read it) is shown with
                        // whatever the block holds then; the current ones are whole.
                        if (r.Current != 1) continue;
                        current++;
                        string[] words = r.Text.Split(' ');
                        int client = int.Parse(words[1]), sequence = int.Parse(words[3]);
                        // The host takes each request once, in the order made; one that a
                        // later request overwrote first is reported lost instead.
                        Check.True(nextSpeech[client] <= sequence,
                                   "client " + client + " out of order or taken twice at " + sequence);
                        nextSpeech[client] = sequence + 1;
                        Check.Equal(Text(client, sequence), r.Text, "text whole");
                        Check.Equal((uint)r.Text.Length, r.Length, "length");
                    }
                }
                Check.Equal(Clients * PerClient, commands, "exchanges");
                Check.Equal(Clients * PerClient, speeches, "speech requests");
                Check.True(current > 0, "some speech current");
                Console.WriteLine("burst: " + reports.Count + " reports, " + commands + " exchanges, " + speeches +
                                  " speech requests (" + current + " current)");
            }
        }
    }
}
