'use strict';
// For the threads suite: makes one kind of call of the binding again and
// again for a given time, and counts the calls and the outcomes that were
// not the expected one. Run as a worker thread, it loads its own copy of the
// binding from workerData.packageDir and posts the counts.

const { isMainThread, workerData, parentPort } = require('node:worker_threads');

// Each kind: the calls, with whether an outcome (a value, or a thrown error)
// is the right one for all of them or for each. The calls that can fail mark
// the library's error cell before they call and read it after, and their
// failure result is also an answer the host could give; the others write
// the cell or leave it alone.
const ansi = (text) => Buffer.from(text, 'latin1');
const refused = (lmr, outcome) => outcome.error instanceof lmr.InvalidArgumentError;

const kinds = {
    // No host: every call that needs one fails with code 1.
    absent: {
        calls: [
            (lmr) => lmr.getHostAttribute(7),
            (lmr) => lmr.getStatus(2),
            (lmr) => lmr.setStatus(2, 1, 1),
            (lmr) => lmr.voiceStopped(),
            (lmr) => lmr.speakingNow(),
            (lmr) => lmr.stop(),
            (lmr) => lmr.speak('x'),
            (lmr) => lmr.speakSimple('x'),
            (lmr) => lmr.speakSimpleAnsi(ansi('x')),
            (lmr) => lmr.speakLetter('A'),
            (lmr) => lmr.speakAnsiLetter(ansi('A')),
            (lmr) => lmr.letterReading('A'),
            (lmr) => lmr.ansiLetterReading(ansi('A')),
        ],
        right: (lmr, outcome) => outcome.error instanceof lmr.HostNotFoundError,
    },
    // No host: the calls that need none, each with its own right outcome;
    // the attribute calls, refused ids among them, come first.
    hostless: {
        calls: [
            [(lmr) => lmr.setAttribute(lmr.Attribute.PauseUnit, 20), (lmr, outcome) => !outcome.error],
            [(lmr) => lmr.setAttribute(lmr.Attribute.Fixed, 0), refused],
            [(lmr) => lmr.setAttribute(7, 0), refused],
            [(lmr) => lmr.getAttribute(lmr.Attribute.Fixed), (lmr, outcome) => outcome.value === 5],
            [(lmr) => lmr.getAttribute(7), refused],
            [(lmr) => lmr.isAlive(), (lmr, outcome) => outcome.value === false],
            [(lmr) => lmr.isReady(), (lmr, outcome) => outcome.value === false],
            [(lmr) => lmr.registerEvents(1, 2), (lmr, outcome) => outcome.value === false],
            [(lmr) => lmr.unregisterEvents(1, 2), (lmr, outcome) => outcome.value === false],
            [(lmr) => lmr.command(1, 2), (lmr, outcome) => !outcome.error],
            [(lmr) => lmr.hasSyncSpeechDone(), (lmr, outcome) => typeof outcome.value === 'boolean'],
            [(lmr) => lmr.shortcutKeys(700), (lmr, outcome) => outcome.value.length === 0],
            // The cell holds the mark or the absent host's code, nothing else.
            [(lmr) => lmr.lastError(), (lmr, outcome) => outcome.value === 101 || outcome.value === 1],
        ],
    },
    // The attribute calls alone, whose refusals store the mark's code.
    get attributes() {
        return { calls: kinds.hostless.calls.slice(0, 5) };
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

// Each kind's calls as [call, right] pairs.
function pairs(kind) {
    const { calls, right } = kinds[kind];
    return calls.map((call) => (right ? [call, right] : call));
}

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
    const calls = pairs(kind);
    let made = 0;
    const wrong = [];
    const end = Date.now() + ms;
    while (Date.now() < end) {
        const sliceEnd = Math.min(end, Date.now() + SliceMs);
        while (Date.now() < sliceEnd) {
            const [call, right] = calls[made++ % calls.length];
            const outcome = callOnce(lmr, call);
            if (!right(lmr, outcome)) wrong.push(`${call} gave ${describeOutcome(outcome)}`);
        }
        await new Promise((resolve) => setImmediate(resolve));
    }
    return { kind, made, wrong: wrong.length, sample: wrong.slice(0, 3) };
}

if (isMainThread) module.exports = { makeCalls };
else makeCalls(require(workerData.packageDir), workerData.kind, workerData.ms).then((counts) => parentPort.postMessage(counts));
