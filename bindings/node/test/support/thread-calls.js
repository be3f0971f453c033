'use strict';
// For the threads suite: makes one kind of call of the binding again and
// again for a given time, and counts the calls and the outcomes that were
// not the expected one. Run as a worker thread, it loads its own copy of the
// binding from workerData.packageDir and posts the counts.

const { isMainThread, workerData, parentPort } = require('node:worker_threads');

// Each kind: the calls, and whether an outcome (a value, or a thrown error)
// is the right one. Every call marks the library's error cell before it
// calls and reads it after, and its failure result is also an answer the
// host could give.
const kinds = {
    // No host: every call fails with code 1.
    absent: {
        calls: [
            (lmr) => lmr.getHostAttribute(7),
            (lmr) => lmr.getStatus(2),
            (lmr) => lmr.speakingNow(),
            (lmr) => lmr.voiceStopped(),
        ],
        right: (lmr, outcome) => outcome.error instanceof lmr.HostNotFoundError,
    },
    // The host fails status 99 (code 5) ...
    failing: {
        calls: [(lmr) => lmr.getStatus(99)],
        right: (lmr, outcome) => outcome.error instanceof lmr.ReplyError,
    },
    // ... and answers status 98 with -1, the failure result.
    answering: {
        calls: [(lmr) => lmr.getStatus(98)],
        right: (lmr, outcome) => !outcome.error && outcome.value === -1,
    },
};

function callOnce(lmr, call) {
    try {
        return { value: call(lmr) };
    } catch (error) {
        return { error };
    }
}

function describeOutcome(outcome) {
    return outcome.error ? `${outcome.error.name} ${outcome.error.code}` : `answer ${JSON.stringify(outcome.value)}`;
}

// The calls run in slices of about 20 ms, between which the thread's event
// loop runs: the main thread reads the host's reports there, and a host
// whose output is not read stops answering.
const SliceMs = 20;

async function makeCalls(lmr, kind, ms) {
    const { calls, right } = kinds[kind];
    let made = 0;
    const wrong = [];
    const end = Date.now() + ms;
    while (Date.now() < end) {
        const sliceEnd = Math.min(end, Date.now() + SliceMs);
        while (Date.now() < sliceEnd) {
            const outcome = callOnce(lmr, calls[made++ % calls.length]);
            if (!right(lmr, outcome)) wrong.push(describeOutcome(outcome));
        }
        await new Promise((resolve) => setImmediate(resolve));
    }
    return { kind, made, wrong: wrong.length, sample: wrong.slice(0, 3) };
}

if (isMainThread) module.exports = { makeCalls };
else makeCalls(require(workerData.packageDir), workerData.kind, workerData.ms).then((counts) => parentPort.postMessage(counts));
