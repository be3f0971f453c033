'use strict';
// Calls from several threads of one process at once: the library keeps one
// error cell for the whole process, which the binding marks before a call
// and reads after it to tell a failure from an answer.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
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
    test('without a host, no failure is ever reported as an answer, beside every call that needs none', async () => {
        assert.equal(lmr.isAlive(), false);
        await callAtOnce('absent', ['absent', 'hostless', 'absent', 'attributes']);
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

// The error cell's lock: one for the process, found by every worker's copy
// of the binding, and by no other program.
describe("the error cell's lock", () => {
    const errorCell = path.join(packageDir, 'lib', 'error-cell.js');

    // Holds the lock through the binding's own copy in a worker, as a call
    // that never returns would, until `release` is set.
    const holder = `
        const { workerData, parentPort } = require('node:worker_threads');
        require(workerData.errorCell).withErrorCell(() => {
            parentPort.postMessage('held');
            Atomics.wait(new Int32Array(workerData.release), 0, 0);
        });`;

    function withTimeouts(lockMs, replyMs) {
        const saved = [lmr.getAttribute(lmr.Attribute.LockTimeout), lmr.getAttribute(lmr.Attribute.ReplyTimeout)];
        lmr.setAttribute(lmr.Attribute.LockTimeout, lockMs);
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, replyMs);
        return () => {
            lmr.setAttribute(lmr.Attribute.LockTimeout, saved[0]);
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, saved[1]);
        };
    }

    // A query may hold it for three lock time-outs, a reply time-out and the
    // 200 ms wait for a posted request: with L = 1000 ms and R = 100 ms that
    // is 3300 ms, and the waiter gives up a second after.
    test("a worker's call that holds it past the longest call fails a waiting call as busy", async () => {
        const restore = withTimeouts(1000, 100);
        const release = new SharedArrayBuffer(4);
        const worker = new Worker(holder, { eval: true, workerData: { errorCell, release } });
        const ended = new Promise((resolve) => worker.once('exit', resolve));
        try {
            await new Promise((resolve, reject) => {
                worker.once('message', resolve);
                worker.once('error', reject);
            });
            const start = Date.now();
            assert.throws(() => lmr.getStatus(2), lmr.BusyError);
            const waited = Date.now() - start;
            assert.ok(waited >= 4200 && waited < 8000, `the call waited ${waited} ms for a bound of 4300 ms`);
        } finally {
            Atomics.store(new Int32Array(release), 0, 1);
            Atomics.notify(new Int32Array(release), 0);
            await ended;
            restore();
        }
        assert.throws(() => lmr.getStatus(2), lmr.HostNotFoundError);
    });

    // Another program of the session that takes the mutex a guessable name
    // would give (the process id) holds nothing the binding waits for.
    test('another process holding a mutex named after this process blocks no call', async () => {
        const marker = path.join(os.tmpdir(), `lmrmanip-node-held-${process.pid}`);
        fs.rmSync(marker, { force: true });
        const script = `
            const { kernel } = require(${JSON.stringify(path.join(packageDir, 'lib', 'native.js'))}).load();
            const mutex = kernel.CreateMutexW(null, 1, ${JSON.stringify(`Local\\LMRManip.node.ErrorCell.${process.pid}`)});
            if (!mutex || kernel.WaitForSingleObject(mutex, 0) !== 0) process.exit(2);
            require('node:fs').writeFileSync(${JSON.stringify(marker)}, 'held');
            setInterval(() => {}, 1000);`;
        const other = spawn(process.execPath, ['-e', script], { stdio: 'ignore' });
        const exited = new Promise((resolve) => other.once('exit', resolve));
        try {
            const deadline = Date.now() + 30000;
            while (!fs.existsSync(marker)) {
                assert.ok(Date.now() < deadline, 'the other process never took the mutex');
                assert.equal(other.exitCode, null, `the other process ended with ${other.exitCode}`);
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            const start = Date.now();
            assert.throws(() => lmr.getStatus(2), lmr.HostNotFoundError);
            assert.equal(lmr.getAttribute(lmr.Attribute.Fixed), 5);
            const waited = Date.now() - start;
            assert.ok(waited < 1000, `the calls took ${waited} ms`);
        } finally {
            other.kill();
            await exited;
            fs.rmSync(marker, { force: true });
        }
    });
});
