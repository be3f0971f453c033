// What the clients of a load round sent, against what the host took. Each
// speech and letter request carries a key of its own, a tag at the start of
// its text or its letter value, so that every report of the host names its
// request exactly.
#ifndef LMRTEST_LOAD_RECONCILE_H
#define LMRTEST_LOAD_RECONCILE_H

#include <map>
#include <string>
#include <vector>

// The tag that starts a speech text: "i<INDEX>r<N>", the client's index
// and its count of requests so far.
std::string RequestTag(int index, unsigned request);
// A letter request's value, whose key is "L<VALUE>".
unsigned LetterValue(int index, unsigned request);
std::string LetterKey(unsigned value);

// A client's account of one request: "R KEY OK", OK 1 when its call
// returned 1. The requests of a round by key, and whether each call did.
using Ledger = std::map<std::string, bool>;
std::string LedgerLine(const std::string &key, bool ok);
// False when the line is none.
bool AddLedgerLine(const std::string &line, Ledger &ledger);

enum RequestKind { SpeechRequests, LetterRequests, RequestKinds };

struct Reconciled {
    // By kind: what the clients made, the calls that returned 1, what the
    // host took and what it reported lost.
    int sent[RequestKinds] = {}, succeeded[RequestKinds] = {}, taken[RequestKinds] = {}, lost[RequestKinds] = {};
    int sharedId = 0;     // lost under the id of the request the host took last
    int takenTwice = 0;   // keys taken more than once
    int notSent = 0;      // taken, but made by no client (a text not whole)
    int unaccounted = 0;  // returned 1, never taken, and more than the lost reports cover
    int warnings = 0;     // speech and letter requests the host could not read at all
    std::string problems; // the first few, named
};

// The host's JSON report lines against the clients' ledger.
Reconciled Reconcile(const Ledger &ledger, const std::vector<std::string> &hostLines);
// "speech: S sent (K returned 1), T taken, L lost; letters: ..."
std::string Describe(const Reconciled &r);

#endif
