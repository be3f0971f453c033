'use strict';
// Library attributes, host presence, subscriptions and the host queries,
// each checked against what the stand-in host received.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const lmr = require('..');
const { Host, leaveStaleCode, holdTransaction } = require('./support/host');
const { withPostsRefused } = require('./support/refuse-posts');

// IsLumeralVoiceStopped through the bare export, with -5 behind its pointer:
// a failure must leave that as it was.
function voiceStoppedOnFailure() {
    const second = Int32Array.of(-5);
    return { result: lmr.native().IsLumeralVoiceStopped(second), second: second[0] };
}

const isCode = (cls, code) => (err) => err instanceof cls && err instanceof lmr.LmrError && err.code === code;

describe('library attributes', () => {
    test('settable attributes keep what the library stores', () => {
        const cases = [
            [lmr.Attribute.PauseUnit, 30, 30],
            [lmr.Attribute.PauseUnit, 20000, 10000],
            [lmr.Attribute.ReplyTimeout, 70000, 4464],
            [lmr.Attribute.LockTimeout, -1, 65535],
        ];
        for (const [id, value, stored] of cases) {
            lmr.setAttribute(id, value);
            assert.equal(lmr.getAttribute(id), stored, `attribute ${id} set to ${value}`);
        }
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
        lmr.setAttribute(lmr.Attribute.LockTimeout, 2500);
        assert.equal(lmr.getAttribute(lmr.Attribute.Fixed), 5);
    });

    test('unknown and read-only ids are refused with code 101', () => {
        assert.throws(() => lmr.getAttribute(999), isCode(lmr.InvalidArgumentError, 101));
        assert.throws(() => lmr.setAttribute(lmr.Attribute.Fixed, 6), isCode(lmr.InvalidArgumentError, 101));
        assert.throws(() => lmr.setAttribute(999, 6), /SetLMDllAttributeInt: .* \(last error 101\)/);
        assert.equal(lmr.getAttribute(lmr.Attribute.Fixed), 5);
        assert.equal(lmr.lastError(), 101);
    });
});

describe('without a host', () => {
    test('presence and subscriptions report it without a code', () => {
        assert.equal(lmr.isAlive(), false);
        assert.equal(lmr.isReady(), false);
        assert.equal(lmr.registerEvents(1, 2), false);
        assert.equal(lmr.unregisterEvents(1, 2), false);
        const code = lmr.lastError();
        lmr.command(1, 2);
        assert.equal(lmr.lastError(), code);
    });

    test('every query fails with HostNotFoundError', () => {
        const queries = {
            getHostAttribute: () => lmr.getHostAttribute(7),
            voiceStopped: () => lmr.voiceStopped(),
            getStatus: () => lmr.getStatus(2, 0),
            setStatus: () => lmr.setStatus(2, 1, 1),
        };
        for (const [name, query] of Object.entries(queries)) {
            assert.throws(query, isCode(lmr.HostNotFoundError, 1), name);
        }
        assert.deepEqual(voiceStoppedOnFailure(), { result: -1, second: -5 });
    });
});

describe('with the stand-in host', () => {
    let host;
    before(async () => {
        host = await Host.start(['reply * * words=42,-3,8,9']);
    });
    after(async () => {
        assert.equal(await host.quit(), 0);
    });

    test('presence follows the host', async () => {
        assert.equal(lmr.isAlive(), true);
        assert.equal(lmr.isReady(), true);
        await host.apply('ready off');
        assert.equal(lmr.isReady(), false);
        await host.apply('ready on');
        assert.equal(lmr.isReady(), true);
    });

    test('subscriptions reach the host with their values crossed', async () => {
        assert.equal(lmr.registerEvents(5, 7), true);
        assert.deepEqual(await host.next('subscribe'), { event: 'subscribe', wparam: 7, lparam: 5 });
        assert.equal(lmr.unregisterEvents(-2, 0x7fffffff), true);
        const seen = await host.next('unsubscribe');
        assert.equal(seen.wparam >> 0, 0x7fffffff);
        assert.equal(seen.lparam >> 0, -2);
    });

    test('a subscription the host window does not take is false, with no code', async () => {
        await leaveStaleCode(host, lmr);
        const cases = [['registerEvents', () => lmr.registerEvents(5, 7)], ['unregisterEvents', () => lmr.unregisterEvents(5, 7)]];
        for (const [name, run] of cases) {
            const refused = withPostsRefused(lmr.libraryPath(), () => assert.equal(run(), false, name));
            assert.equal(refused, 1, name);
        }
        assert.equal(lmr.lastError(), lmr.ErrorCode.ReplyError);
        // Nothing refused reached the host: the next subscription it sees is this one.
        assert.equal(lmr.registerEvents(11, 12), true);
        const seen = await host.next((r) => r.event === 'subscribe' || r.event === 'unsubscribe');
        assert.deepEqual(seen, { event: 'subscribe', wparam: 12, lparam: 11 });
    });

    test('command sends nothing to the host', async () => {
        host.forget();
        lmr.command(3, 4);
        assert.equal(lmr.registerEvents(8, 9), true);
        const first = await host.next(() => true);
        assert.deepEqual([first.event, first.wparam, first.lparam], ['subscribe', 9, 8]);
    });

    test('each query places its command and values and returns the answer', async () => {
        const cases = [
            ['getHostAttribute(7)', () => lmr.getHostAttribute(7), 42, [1000, 0, 7, [0, 0, 0, 0]]],
            ['voiceStopped()', () => lmr.voiceStopped(), { answer: 42, second: -3 }, [1001, 0, 7950, [0, 0, 0, 0]]],
            ['getStatus(5, 9)', () => lmr.getStatus(5, 9), 42, [1002, 9, 5, [0, 0, 0, 0]]],
            ['setStatus(4, -1, 0x7fffffff)', () => lmr.setStatus(4, -1, 0x7fffffff), 42,
                [1003, 0, 4, [0, 0xffffffff, 0x7fffffff, 0]]],
        ];
        for (const [name, run, answer, [command, param1, param2, words]] of cases) {
            assert.deepEqual(run(), answer, name);
            const seen = await host.next('command');
            assert.deepEqual([seen.command, seen.param1, seen.param2, seen.words], [command, param1, param2, words], name);
        }
        // The binding primes the cell before each call; a success leaves it so.
        assert.equal(lmr.lastError(), 101);
    });

    test('host failures and time-outs become errors with their codes', async () => {
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 400);
        lmr.setAttribute(lmr.Attribute.LockTimeout, 200);
        const cases = [
            ['reply * * status=0x8000 words=9,77', lmr.ReplyError, 5],
            ['reply * * status=0xC000 words=9,77', lmr.MarkedReplyError, 6],
            ['reply * * silent', lmr.NoReplyError, 4],
            // Held longer than the case's five calls of 200 ms each, so that
            // only the first reaches the host.
            ['reply * * words=1 hold=1500', lmr.BlockBusyError, 3],
        ];
        try {
            for (const [rule, cls, code] of cases) {
                await host.apply('reset', rule);
                for (const query of [() => lmr.getHostAttribute(7), () => lmr.voiceStopped(),
                                     () => lmr.getStatus(5, 0), () => lmr.setStatus(4, 1, 2)]) {
                    assert.throws(query, isCode(cls, code), rule);
                }
                assert.deepEqual(voiceStoppedOnFailure(), { result: -1, second: -5 }, rule);
                // A held block must be free again before the next case: the
                // host reports the held exchange once it has let the block go.
                if (rule.includes('hold=')) await host.next((r) => r.event === 'command' && r.reply && r.reply.status === 0);
            }
        } finally {
            await host.apply('reset', 'reply * * words=42,-3,8,9');
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
            lmr.setAttribute(lmr.Attribute.LockTimeout, 2500);
        }
    });

    test('while another transaction holds the host, every query is busy', async () => {
        lmr.setAttribute(lmr.Attribute.LockTimeout, 100);
        try {
            const held = await holdTransaction(host);
            host.take('command');
            for (const query of [() => lmr.getHostAttribute(7), () => lmr.voiceStopped(),
                                 () => lmr.getStatus(5, 0), () => lmr.setStatus(4, 1, 2)]) {
                assert.throws(query, isCode(lmr.BusyError, 10));
            }
            assert.deepEqual(voiceStoppedOnFailure(), { result: -1, second: -5 });
            assert.equal(await held.ended, 0);
        } finally {
            lmr.setAttribute(lmr.Attribute.LockTimeout, 2500);
            await host.apply('reading-mode answer');
        }
        assert.deepEqual(host.take('command'), []);
    });

    test('answers that equal a failure result are values, whatever code an earlier failure left', async () => {
        const cases = [
            ['reply * * words=-1,6', 'getHostAttribute(7)', () => lmr.getHostAttribute(7), -1],
            ['reply * * words=-1,6', 'voiceStopped()', () => lmr.voiceStopped(), { answer: -1, second: 6 }],
            ['reply * * words=-1,6', 'getStatus(5)', () => lmr.getStatus(5), -1],
            ['reply * * words=-1,6', 'setStatus(4, 1)', () => lmr.setStatus(4, 1), -1],
            ['reply attribute 3 words=0', 'getHostAttribute(3)', () => lmr.getHostAttribute(3), 0],
        ];
        try {
            for (const [rule, name, run, answer] of cases) {
                await leaveStaleCode(host, lmr);
                await host.apply(rule);
                assert.deepEqual(run(), answer, name);
                await host.next('command');
            }
        } finally {
            await host.apply('reset', 'reply * * words=42,-3,8,9');
        }
    });
});
