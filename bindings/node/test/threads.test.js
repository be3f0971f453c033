'use strict';
// Calls from several threads of one process at once: the library keeps one
// error cell for the whole process, which the binding marks before a call
// and reads after it to tell a failure from an answer.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const lmr = require('..');
const { Host } = require('./support/host');
const { makeCalls } = require('./support/thread-calls');

const packageDir = path.join(__dirname, '..');
const RunMs = 3000;

function makeCallsInWorker(kind, ms) {
    const worker = new Worker(path.join(__dirname, 'support', 'thread-calls.js'), { workerData: { packageDir, kind, ms } });
    return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
    });
}

// Runs the calls of `mainKind` on this thread and of each of `workerKinds`
// on a worker thread of its own, all at once, and checks that every outcome
// was the expected one.
async function callAtOnce(mainKind, workerKinds) {
    const workers = workerKinds.map((kind) => makeCallsInWorker(kind, RunMs));
    const results = await Promise.all([makeCalls(lmr, mainKind, RunMs), ...workers]);
    for (const { kind, made, wrong } of results) console.log(`${kind}: ${made} calls, ${wrong} wrong`);
    for (const { kind, made, wrong, sample } of results) {
        assert.ok(made > 100, `${kind}: only ${made} calls were made`);
        assert.equal(wrong, 0, `${kind}: ${wrong} of ${made} calls came back wrong, for instance ${sample.join(', ')}`);
    }
}

describe('from the main thread and worker threads at once', () => {
    test('without a host, no failure is ever reported as an answer', async () => {
        assert.equal(lmr.isAlive(), false);
        await callAtOnce('absent', ['absent', 'absent', 'absent', 'absent']);
    });

    describe('with the stand-in host', () => {
        let host;
        before(async () => {
            host = await Host.start(['reply get-status 99 status=0x8000', 'reply get-status 98 words=-1']);
        });
        after(async () => {
            assert.equal(await host.quit(), 0);
        });

        test('failing calls stay failures and answers of -1 stay answers', async () => {
            await callAtOnce('failing', ['answering', 'failing', 'answering', 'failing']);
        });
    });
});

// A thread that holds the error cell's mutex past the longest call (a stuck
// worker, or another program of the session that opened it by its name)
// fails the waiting call as busy instead of hanging it.
describe('a held error-cell lock', () => {
    const holder = `
        const { workerData, parentPort } = require('node:worker_threads');
        const { kernel } = require(workerData.native).load();
        const mutex = kernel.CreateMutexW(null, 0, workerData.name);
        kernel.WaitForSingleObject(mutex, 0xffffffff);
        parentPort.postMessage('held');
        Atomics.wait(new Int32Array(workerData.release), 0, 0);
        kernel.ReleaseMutex(mutex);
        kernel.CloseHandle(mutex);`;

    test('fails the call as busy once the longest call has passed', async () => {
        const saved = [lmr.getAttribute(lmr.Attribute.LockTimeout), lmr.getAttribute(lmr.Attribute.ReplyTimeout)];
        lmr.setAttribute(lmr.Attribute.LockTimeout, 100);
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 100);
        const release = new SharedArrayBuffer(4);
        const worker = new Worker(holder, {
            eval: true,
            workerData: {
                native: path.join(packageDir, 'lib', 'native.js'),
                name: `Local\\LMRManip.node.ErrorCell.${process.pid}`,
                release,
            },
        });
        const ended = new Promise((resolve) => worker.once('exit', resolve));
        try {
            await new Promise((resolve, reject) => {
                worker.once('message', resolve);
                worker.once('error', reject);
            });
            const start = Date.now();
            assert.throws(() => lmr.getStatus(2), lmr.BusyError);
            const waited = Date.now() - start;
            assert.ok(waited >= 1100 && waited < 5000, `the call waited ${waited} ms for a bound of 1230 ms`);
        } finally {
            Atomics.store(new Int32Array(release), 0, 1);
            Atomics.notify(new Int32Array(release), 0);
            await ended;
            lmr.setAttribute(lmr.Attribute.LockTimeout, saved[0]);
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, saved[1]);
        }
        assert.equal(lmr.getAttribute(lmr.Attribute.LockTimeout), saved[0]);
    });
});
