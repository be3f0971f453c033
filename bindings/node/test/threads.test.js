'use strict';
// Calls from several threads of one process at once: the library keeps one
// error cell for the whole process, which the binding marks before a call
// and reads after it to tell a failure from an answer.

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const lmr = require('..');
const { failingCalls } = require('./support/failing-calls');

const packageDir = path.join(__dirname, '..');
const Workers = 4;
const RunMs = 3000;

function failingCallsInWorker(ms) {
    const worker = new Worker(path.join(__dirname, 'support', 'failing-calls.js'), { workerData: { packageDir, ms } });
    return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
    });
}

describe('without a host, from worker threads and the main thread at once', () => {
    test('no failure is ever reported as an answer', async () => {
        assert.equal(lmr.isAlive(), false);
        const workers = Array.from({ length: Workers }, () => failingCallsInWorker(RunMs));
        const results = [failingCalls(lmr, RunMs), ...(await Promise.all(workers))];
        const made = results.reduce((sum, r) => sum + r.made, 0);
        const answers = results.reduce((sum, r) => sum + r.answers, 0);
        console.log(`${made} failing calls on ${results.length} threads, ${answers} reported as answers`);
        assert.ok(made > 1000 * Workers, `only ${made} calls were made`);
        assert.equal(answers, 0, `failures reported as answers, for instance ${results.flatMap((r) => r.sample).join(', ')}`);
    });
});
