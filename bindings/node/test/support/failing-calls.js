'use strict';
// For the threads suite: makes, for a given time, calls of the binding that
// must all fail because no host runs, and counts how many it made and how
// many came back as answers instead. Run as a worker thread, it loads its own
// copy of the binding from workerData.packageDir and posts the counts.

const { isMainThread, workerData, parentPort } = require('node:worker_threads');

// Each of these marks the library's error cell before it calls, and fails
// without a host with a result that is also an answer the host could give.
const calls = [
    (lmr) => lmr.getHostAttribute(7),
    (lmr) => lmr.getStatus(2),
    (lmr) => lmr.speakingNow(),
    (lmr) => lmr.voiceStopped(),
];

function failingCalls(lmr, ms) {
    let made = 0;
    const answers = [];
    const end = Date.now() + ms;
    while (Date.now() < end) {
        const call = calls[made++ % calls.length];
        try {
            answers.push(JSON.stringify(call(lmr)));
        } catch (err) {
            if (!(err instanceof lmr.HostNotFoundError)) throw err;
        }
    }
    return { made, answers: answers.length, sample: answers.slice(0, 3) };
}

if (isMainThread) module.exports = { failingCalls };
else parentPort.postMessage(failingCalls(require(workerData.packageDir), workerData.ms));
