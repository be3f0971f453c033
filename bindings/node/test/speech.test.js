'use strict';
// Speech: the request record, the simple calls, synchronous speech through
// its Promise, stop and the speaking query, against the stand-in host.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const lmr = require('..');
const { load } = require('../lib/native');
const { waitForEvent, PollMs } = require('../lib/completion');
const { Host, leaveStaleCode, holdTransaction } = require('./support/host');

const { SpeechFlag } = lmr;
const isCode = (cls, code) => (err) => err instanceof cls && err.code === code;
// Fills with `byte` the unused rest of node's buffer pool, where the next
// short Buffer.from(string) is placed; a nearly used pool is left for a new
// one first.
function fillBufferPoolTail(byte) {
    for (;;) {
        const probe = Buffer.from('x', 'utf16le');
        if (probe.buffer.byteLength !== Buffer.poolSize) throw new Error('short buffers do not come from the pool');
        if (probe.buffer.byteLength - probe.byteOffset >= 256) {
            new Uint8Array(probe.buffer, probe.byteOffset + probe.length).fill(byte);
            return;
        }
    }
}
const speechFields = (r) => ({ flags: r.flags, param1: r.param1, param2: r.param2, param3: r.param3, text: r.text });

describe('without a host', () => {
    test('every speech call fails with HostNotFoundError', async () => {
        assert.throws(() => lmr.speak('x'), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.speakSimple('x'), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.speakSimpleAnsi(Buffer.from('x')), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.stop(1), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.speakingNow(), isCode(lmr.HostNotFoundError, 1));
        await assert.rejects(lmr.speakSync('x'), isCode(lmr.HostNotFoundError, 1));
        assert.equal(lmr.hasSyncSpeechDone(), true);
    });

    test('texts of the wrong type are refused before the library', () => {
        assert.throws(() => lmr.speak(42), TypeError);
        assert.throws(() => lmr.speakSimple(Buffer.from('x')), TypeError);
        assert.throws(() => lmr.speakSimpleAnsi('x'), TypeError);
    });
});

// How long an fs.readFile callback takes to come: it runs on libuv's pool.
function readFileLatency() {
    const started = performance.now();
    return new Promise((resolve, reject) =>
        fs.readFile(__filename, (err) => (err ? reject(err) : resolve(performance.now() - started))));
}

describe('the completion wait', () => {
    const { kernel, koffi } = load();
    const SetEvent = koffi.load('kernel32.dll').func('__stdcall', 'SetEvent', 'int', ['void *']);

    test('resolves soon after the event is set, and closes it', async () => {
        const event = kernel.CreateEventW(null, 1, 0, null);
        const waited = waitForEvent(kernel, event, 5000);
        await new Promise((resolve) => setTimeout(resolve, 200));
        const set = performance.now();
        SetEvent(event);
        await waited;
        const latency = performance.now() - set;
        console.log(`completion seen ${latency.toFixed(1)} ms after the event was set (polled every ${PollMs} ms)`);
        assert.ok(latency < 500, `seen ${latency} ms late`);
        assert.equal(SetEvent(event), 0, 'the event is still open');
    });

    test('rejects at its time-out and leaves the event open', async () => {
        const event = kernel.CreateEventW(null, 1, 0, null);
        const started = performance.now();
        await assert.rejects(waitForEvent(kernel, event, 300), /not set within 300 ms/);
        assert.ok(performance.now() - started >= 290);
        assert.notEqual(SetEvent(event), 0, 'the event was closed');
        kernel.CloseHandle(event);
    });
});

describe('with the stand-in host', () => {
    let host;
    before(async () => {
        host = await Host.start(['sync done=0']);
    });
    after(async () => {
        assert.equal(await host.quit(), 0);
    });

    test('speak sends the record as given', async () => {
        const cases = [
            ['a UTF-16 text and every parameter', 'Grüße \u{1F600}', { param1: -1, param2: 0x7fffffff, param3: 3, flags: 0x80000100 },
                { flags: 0x80000100, param1: 0xffffffff, param2: 0x7fffffff, param3: 3, text: 'Grüße \u{1F600}' }],
            ['ANSI bytes in code page 1252', Buffer.from([0x63, 0x61, 0x66, 0xe9, 0x80]), {},
                { flags: 0, param1: 0, param2: 0, param3: 0, text: 'café€' }],
            ['pauses for runs of spaces', 'ab  cd', { flags: SpeechFlag.InsertPauses },
                { flags: SpeechFlag.InsertPauses | SpeechFlag.Tagged, param1: 0, param2: 0, param3: 0, text: 'ab\\Pau=40\\cd' }],
            ['an empty text', '', { param1: 5 }, { flags: 0, param1: 5, param2: 0, param3: 0, text: '' }],
        ];
        for (const [name, text, options, expected] of cases) {
            lmr.speak(text, options);
            const seen = await host.next('speech');
            assert.deepEqual(speechFields(seen), expected, name);
            assert.equal(seen.current, 1, name);
        }
    });

    test('the length sent covers the text and nothing behind it', async () => {
        // Behind a Buffer view, and behind the binding's own UTF-16 copy of a
        // string, lie bytes that are not zero: a length one too long shows.
        lmr.speak(Buffer.from('abcXYZ', 'latin1').subarray(0, 3));
        assert.deepEqual(speechFields(await host.next('speech')), { flags: 0, param1: 0, param2: 0, param3: 0, text: 'abc' });
        fillBufferPoolTail(0x58);
        lmr.speak('abc');
        assert.deepEqual(speechFields(await host.next('speech')), { flags: 0, param1: 0, param2: 0, param3: 0, text: 'abc' });
    });

    test('the simple calls mark the request simple and never ask for an event', async () => {
        lmr.speakSimple('Hello from Node', 4, SpeechFlag.Notify | 0x100, 6);
        assert.deepEqual(speechFields(await host.next('speech')),
                         { flags: 0x104, param1: 4, param2: 0, param3: 6, text: 'Hello from Node' });
        lmr.speakSimpleAnsi(Buffer.from('caf\xe9', 'latin1'), 1, 0, 2);
        assert.deepEqual(speechFields(await host.next('speech')),
                         { flags: SpeechFlag.Simple, param1: 1, param2: 0, param3: 2, text: 'café' });
    });

    test('speakSync resolves when the host has finished the speech', async () => {
        await host.apply('sync done=600');
        const started = Date.now();
        const finished = lmr.speakSync('Wait for me', { param2: 8 });
        assert.equal(lmr.hasSyncSpeechDone(), false);
        const seen = await host.next('speech');
        assert.equal(seen.flags, SpeechFlag.Sync | SpeechFlag.Notify);
        assert.equal(seen.param2, 8);
        assert.equal(seen.text, 'Wait for me');
        await finished;
        assert.ok(Date.now() - started >= 500, `resolved after ${Date.now() - started} ms`);
        await host.next('sync-done');
        assert.equal(lmr.hasSyncSpeechDone(), true);
    });

    test('four speakSync calls in flight leave the thread pool free', async () => {
        const DoneMs = 4000;
        await host.apply(`sync done=${DoneMs}`);
        try {
            const started = performance.now();
            const speeches = [1, 2, 3, 4].map((n) => lmr.speakSync(`speech ${n}`).then(() => performance.now() - started));
            for (let n = 1; n <= 4; n++) assert.equal((await host.next('speech')).text, `speech ${n}`);
            const latency = await readFileLatency();
            console.log(`fs.readFile took ${latency.toFixed(1)} ms with four speeches in flight`);
            assert.ok(latency < 1000, `fs.readFile took ${latency} ms`);
            // The host finishes the speech it was given last; that ends all four.
            const took = await Promise.all(speeches);
            for (const ms of took) assert.ok(ms >= DoneMs - 100, `a speakSync resolved after ${ms} ms`);
            await host.next('sync-done');
            assert.deepEqual(host.take('sync-done'), []);
        } finally {
            await host.apply('sync done=0');
        }
    });

    test('an unacknowledged synchronous request is NotAcknowledgedError, not an earlier failure', async () => {
        const notAcknowledged = (call) => (err) =>
            err instanceof lmr.NotAcknowledgedError && err instanceof lmr.LmrError && err.code === 0 && err.call === call;
        const cases = [
            ['speakSync', () => lmr.speakSync('Nobody listens'), 'LumeralSpeech'],
            ['speak with Sync', async () => lmr.speak('Nobody listens', { flags: SpeechFlag.Sync }), 'LumeralSpeech'],
            ['speakSimple with Sync', async () => lmr.speakSimple('Nobody listens', 0, SpeechFlag.Sync), 'LumeralSimpleSpeechW'],
            ['speakSimpleAnsi with Sync', async () => lmr.speakSimpleAnsi(Buffer.from('Nobody listens'), 0, SpeechFlag.Sync),
                'LumeralSimpleSpeechA'],
        ];
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 300);
        try {
            for (const [name, run, call] of cases) {
                await leaveStaleCode(host, lmr);
                await host.apply('sync ack=off');
                await assert.rejects(run(), notAcknowledged(call), name);
                assert.equal((await host.next('speech')).text, 'Nobody listens', name);
                await host.apply('sync ack=on done=0');
            }
        } finally {
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
            await host.apply('sync ack=on done=0', 'reset');
        }
    });

    test('stop passes its value to the host', async () => {
        lmr.stop(7);
        assert.equal((await host.next('stop')).lparam, 7);
        lmr.stop();
        assert.equal((await host.next('stop')).lparam, 0);
    });

    test('while another transaction holds the host, speech is busy and a stop still goes out', async () => {
        lmr.setAttribute(lmr.Attribute.LockTimeout, 100);
        try {
            const held = await holdTransaction(host);
            assert.throws(() => lmr.speak('too soon'), isCode(lmr.BusyError, 10));
            assert.throws(() => lmr.speakSimple('too soon'), isCode(lmr.BusyError, 10));
            assert.throws(() => lmr.speakSimpleAnsi(Buffer.from('too soon')), isCode(lmr.BusyError, 10));
            lmr.stop(5);
            assert.equal(lmr.lastError(), 10);
            assert.equal((await host.next('stop')).lparam, 5);
            assert.equal(await held.ended, 0);
        } finally {
            lmr.setAttribute(lmr.Attribute.LockTimeout, 2500);
            await host.apply('reading-mode answer');
        }
        assert.deepEqual(host.take('speech'), []);
    });

    test('speakingNow returns the host answer, and 0 from a hung host', async () => {
        await host.apply('speaking 3');
        assert.equal(lmr.speakingNow(), 3);
        assert.equal((await host.next('speaking')).answer, 3);
        await leaveStaleCode(host, lmr);
        await host.apply('speaking 1 hang=1500');
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 300);
        try {
            assert.equal(lmr.speakingNow(), 0);
        } finally {
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
        }
        // The hung window answers at last; let it, before the host is ended.
        await host.next('speaking');
        await host.apply('speaking 0');
    });
});
