#include "load/Reconcile.h"

#include <cstdlib>
#include <sstream>

#include "support/HostProcess.h"

namespace {

bool Has(const std::string &line, const char *part) { return line.find(part) != std::string::npos; }

// The key of a speech or letter report: the tag at the start of the text,
// or the letter's value; "" when there is none.
std::string ReportKey(const std::string &line, bool letter) {
    if (letter) return LetterKey((unsigned)JsonNumber(line, "value"));
    const std::string text = "\"text\":\"";
    size_t at = line.find(text);
    if (at == std::string::npos) return "";
    size_t start = at + text.size(), end = start;
    while (end < line.size() && ((line[end] >= 'a' && line[end] <= 'z') || (line[end] >= '0' && line[end] <= '9')))
        ++end;
    return line.substr(start, end - start);
}

void Note(Reconciled &r, const std::string &problem) {
    if (r.problems.size() < 600) r.problems += problem + "; ";
}

}  // namespace

std::string RequestTag(int index, unsigned request) {
    return "i" + std::to_string(index) + "r" + std::to_string(request);
}

unsigned LetterValue(int index, unsigned request) { return (unsigned)(index + 1) << 24 | (request & 0xFFFFFF); }

std::string LetterKey(unsigned value) { return "L" + std::to_string(value); }

std::string LedgerLine(const std::string &key, bool ok) { return "R " + key + (ok ? " 1\n" : " 0\n"); }

bool AddLedgerLine(const std::string &line, Ledger &ledger) {
    std::istringstream in(line);
    std::string mark, key;
    int ok;
    if (!(in >> mark >> key >> ok) || mark != "R") return false;
    ledger[key] = ok != 0;
    return true;
}

Reconciled Reconcile(const Ledger &ledger, const std::vector<std::string> &hostLines) {
    Reconciled r;
    for (const auto &entry : ledger) {
        int kind = entry.first[0] == 'L' ? LetterRequests : SpeechRequests;
        ++r.sent[kind];
        if (entry.second) ++r.succeeded[kind];
    }
    std::map<std::string, int> taken;
    for (const std::string &line : hostLines) {
        // Exchanges have their own warnings, and their answers are checked
        // by their clients.
        if (IsEvent(line, "warning") && (Has(line, "speech request not read") || Has(line, "letter request not read"))) {
            ++r.warnings;
            Note(r, line);
        }
        bool letter = IsEvent(line, "letter");
        if (!letter && !IsEvent(line, "speech")) continue;
        int kind = letter ? LetterRequests : SpeechRequests;
        if (Has(line, "\"lost\":1,")) {
            ++r.lost[kind];
            // An exchange placed since leaves the id and changes the command.
            if (JsonNumber(line, "lparam") == JsonNumber(line, "requestId") &&
                JsonNumber(line, "command") == (letter ? 7510 : 7500))
                ++r.sharedId;
        }
        if (!Has(line, "\"current\":1,")) continue;
        ++r.taken[kind];
        std::string key = ReportKey(line, letter);
        if (++taken[key] == 2) {
            ++r.takenTwice;
            Note(r, "taken twice: " + key);
        }
        if (!ledger.count(key)) {
            ++r.notSent;
            Note(r, "taken but sent by no client: " + line.substr(0, 300));
        }
    }
    int missing[RequestKinds] = {};
    for (const auto &entry : ledger) {
        if (!entry.second || taken.count(entry.first)) continue;
        int kind = entry.first[0] == 'L' ? LetterRequests : SpeechRequests;
        if (++missing[kind] > r.lost[kind]) {
            ++r.unaccounted;
            Note(r, "returned 1, neither taken nor reported lost: " + entry.first);
        }
    }
    return r;
}

std::string Describe(const Reconciled &r) {
    std::string text;
    const char *names[RequestKinds] = {"speech", "letters"};
    for (int k = 0; k < RequestKinds; ++k)
        text += std::string(k ? "; " : "") + names[k] + ": " + std::to_string(r.sent[k]) + " sent (" +
                std::to_string(r.succeeded[k]) + " returned 1), " + std::to_string(r.taken[k]) + " taken, " +
                std::to_string(r.lost[k]) + " lost";
    return text + "; lost under a shared id " + std::to_string(r.sharedId);
}
