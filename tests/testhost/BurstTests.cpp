// Several client processes at once against one host: every report the
// host writes reaches the list whole, in the order written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BurstClient.h"
#include "TestHostSupport.h"
#include "support/Process.h"

namespace {

constexpr unsigned Clients = 4;
constexpr unsigned PerClient = 60;

std::string ThisProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

struct CountContext {
    LmrReportKind kind;
    unsigned wanted;
    unsigned seen;
};

// True at the wanted-th report of the kind.
int IsNthOfKind(const LmrReport *report, void *context) {
    CountContext *count = (CountContext *)context;
    return report->kind == count->kind && ++count->seen == count->wanted;
}

}  // namespace

TEST(TestHostBurst, ReportsOfSeveralClientsArriveWholeAndInOrder) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, BurstStartEvent);
    HANDLE ready = CreateSemaphoreA(nullptr, 0, Clients, BurstReadySemaphore);
    ASSERT_TRUE(go && ready);
    TestHost host = NewTestHost({"reply get-status 2 echo"});
    LmrTestHost *h = host.get();
    ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);

    std::vector<ChildProcess> clients;
    for (unsigned c = 0; c < Clients; ++c)
        clients.push_back(StartChild("\"" + ThisProgram() + "\" burst " + std::to_string(c) + " " +
                                         std::to_string(PerClient),
                                     false));
    // All go together once each has loaded the DLL and waits.
    unsigned readyCount = 0;
    while (readyCount < Clients && WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0) ++readyCount;
    EXPECT_EQ(Clients, readyCount) << "clients ready to go";
    SetEvent(go);
    for (unsigned c = 0; c < Clients; ++c) {
        EXPECT_EQ(0, WaitChild(clients[c], 120000)) << "client " << c << " got a wrong answer or did not end";
        CloseChild(clients[c]);
    }
    CloseHandle(go);
    CloseHandle(ready);

    // Each exchange and each posted speech request gives one report.
    for (LmrReportKind kind : {LMR_REPORT_COMMAND, LMR_REPORT_SPEECH}) {
        CountContext count = {kind, Clients * PerClient, 0};
        EXPECT_EQ(LMR_TH_OK, LmrTestHostWaitFor(h, IsNthOfKind, &count, 0, 20000, nullptr))
            << LmrTestHostMessage(h) << " (kind " << kind << ": " << count.seen << " reports)";
    }
    ASSERT_EQ(LMR_TH_OK, LmrTestHostStop(h, 10000)) << LmrTestHostMessage(h);

    unsigned nextExchange[Clients] = {}, nextSpeech[Clients] = {};
    unsigned commands = 0, speeches = 0, current = 0;
    // Clients that ran one after the other would switch Clients - 1 times.
    unsigned lastClient = Clients, switches = 0;
    for (unsigned i = 0, n = LmrTestHostReportCount(h); i < n; ++i) {
        const LmrReport *r = LmrTestHostReport(h, i);
        ASSERT_EQ(i, r->index);
        ASSERT_NE(LMR_REPORT_OTHER, r->kind) << "not read: " << r->json;
        if (r->kind == LMR_REPORT_COMMAND) {
            ++commands;
            unsigned client = (r->param1 >> 16) - 1, sequence = r->param1 & 0xFFFF;
            ASSERT_LT(client, Clients) << r->json;
            if (lastClient != Clients && client != lastClient) ++switches;
            lastClient = client;
            EXPECT_EQ(nextExchange[client]++, sequence) << "client " << client << " out of order: " << r->json;
            EXPECT_EQ(1u, r->replied);
            EXPECT_EQ(r->param1, r->replyWords[0]);
        } else if (r->kind == LMR_REPORT_SPEECH) {
            ++speeches;
            // A lost request (overwritten before the host read it) is shown
            // with whatever the block holds then; the current ones are whole.
            if (!r->current) continue;
            ++current;
            unsigned client, sequence;
            ASSERT_EQ(2, std::sscanf(r->text, "client %u line %u", &client, &sequence)) << r->text;
            ASSERT_LT(client, Clients);
            // The host takes each request once, in the order made; one that a
            // later request overwrote first is reported lost instead.
            EXPECT_LE(nextSpeech[client], sequence) << "client " << client << " out of order or taken twice";
            nextSpeech[client] = sequence + 1;
            EXPECT_EQ(BurstText(client, sequence), r->text);
            EXPECT_EQ(std::strlen(r->text), r->length);
        }
    }
    EXPECT_EQ(Clients * PerClient, commands);
    EXPECT_EQ(Clients * PerClient, speeches);
    EXPECT_GT(current, 0u);
    EXPECT_GT(switches, Clients - 1) << "the clients' exchanges did not interleave";
    std::printf("burst: %u reports, %u exchanges (%u switches between clients), %u speech requests (%u current)\n",
                LmrTestHostReportCount(h), commands, switches, speeches, current);
}
