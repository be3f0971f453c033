'use strict';
// Letters, readings and key assignments against the stand-in host.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const lmr = require('..');
const { Host, leaveStaleCode, holdTransaction } = require('./support/host');
const { withPostsRefused } = require('./support/refuse-posts');

const isCode = (cls, code) => (err) => err instanceof cls && err.code === code;

describe('without a host', () => {
    test('letters and readings fail with HostNotFoundError, lookups find nothing', () => {
        assert.throws(() => lmr.speakLetter('A'), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.speakAnsiLetter(Buffer.from('A')), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.letterReading('A'), isCode(lmr.HostNotFoundError, 1));
        assert.throws(() => lmr.ansiLetterReading(Buffer.from('A')), isCode(lmr.HostNotFoundError, 1));
        assert.deepEqual(lmr.shortcutKeys(1000), []);
    });

    test('missing letters and rooms are invalid arguments before the host is asked', () => {
        // The host is absent: a call that reached the library would fail with 1.
        const invalid = {
            'an empty ANSI letter': () => lmr.speakAnsiLetter(Buffer.alloc(0)),
            'an ANSI letter starting with NUL': () => lmr.speakAnsiLetter(Buffer.from([0, 65])),
            'an empty ANSI letter to read': () => lmr.ansiLetterReading(Buffer.from([0])),
            'no room for a reading': () => lmr.letterReading('A', 0, 0),
            'a negative room': () => lmr.letterReading('A', 0, -1),
            'no room for an ANSI reading': () => lmr.ansiLetterReading(Buffer.from('A'), 0, 0),
        };
        for (const [name, run] of Object.entries(invalid)) {
            assert.throws(run, isCode(lmr.InvalidArgumentError, 101), name);
        }
        assert.throws(() => lmr.speakLetter(''), TypeError);
        assert.throws(() => lmr.letterReading('A', 0, 1.5), TypeError);
    });
});

describe('with the stand-in host', () => {
    let host;
    before(async () => {
        host = await Host.start([
            'reading 65 Ahh', 'reading 233 \\u00e9t\\u00e9', 'reading 66 B\\u0000hidden', 'reading 67 \\uD83D\\uDE00!',
            'keytable version 3', 'key 1 65 500', 'key 4 66 500', 'key 14 67 500', 'assign 1 2 18305 7 88',
        ]);
    });
    after(async () => {
        assert.equal(await host.quit(), 0);
    });

    test('letter speech hands the host the character and the value', async () => {
        const cases = [
            ['a string letter', () => lmr.speakLetter('Ab', 9), 65, 9],
            ['all 32 bits of a code unit', () => lmr.speakLetter(0x12345, -1), 0x12345, 0xffffffff],
            ['an ANSI letter in code page 1252', () => lmr.speakAnsiLetter(Buffer.from([0x80]), 2), 0x20ac, 2],
        ];
        for (const [name, run, character, value] of cases) {
            run();
            const seen = await host.next('letter');
            assert.deepEqual([seen.character, seen.value, seen.current], [character, value, 1], name);
        }
    });

    test('a letter the host window does not take is NotPostedError, not an earlier failure', async () => {
        const cases = [
            ['speakLetter', () => lmr.speakLetter('A'), 'LumeralSpeechUnicodeLetter'],
            ['speakAnsiLetter', () => lmr.speakAnsiLetter(Buffer.from('A')), 'LumeralSpeechAnsiLetter'],
        ];
        for (const [name, run, call] of cases) {
            await leaveStaleCode(host, lmr);
            const refused = withPostsRefused(lmr.libraryPath(), () => {
                assert.throws(run, (err) => err instanceof lmr.NotPostedError && err.code === 0 && err.call === call, name);
            });
            assert.equal(refused, 1, name);
        }
        lmr.speakLetter('Z');
        assert.equal((await host.next('letter')).character, 90);
    });

    test('readings come back as text, cut to their room', async () => {
        const cases = [
            ['a reading', () => lmr.letterReading('A', 3), 'Ahh', 65, 3],
            ['a reading cut to room - 1 units', () => lmr.letterReading(65, 0, 3), 'Ah', 65, 0],
            ['a reading ends at its first zero unit', () => lmr.letterReading('B'), 'B', 66, 0],
            ['a surrogate pair', () => lmr.letterReading('C'), '\u{1F600}!', 67, 0],
            ['an ANSI reading', () => lmr.ansiLetterReading(Buffer.from([0xe9]), 4).toString('latin1'), 'été', 233, 4],
            ['an ANSI reading cut to size - 1 bytes', () => lmr.ansiLetterReading(Buffer.from('A'), 0, 2).toString('latin1'), 'A', 65, 0],
        ];
        for (const [name, run, reading, character, value] of cases) {
            assert.equal(run(), reading, name);
            const seen = await host.next('reading');
            assert.deepEqual([seen.character, seen.value], [character, value], name);
        }
    });

    test('failed, unanswered and late readings become errors with their codes', async () => {
        lmr.setAttribute(lmr.Attribute.ReplyTimeout, 300);
        const cases = [
            ['reading-mode fail', lmr.ReadingFailedError, 11, 'fail'],
            ['reading-mode never', lmr.ReadingFailedError, 11, 'never'],
            ['reading-mode late=800', lmr.BusyError, 10, 'late'],
        ];
        try {
            for (const [mode, cls, code, reported] of cases) {
                await host.apply(mode);
                assert.throws(() => lmr.letterReading('A'), isCode(cls, code), mode);
                assert.throws(() => lmr.ansiLetterReading(Buffer.from('A')), isCode(cls, code), mode);
                // Both requests were served in this mode. A late reply still
                // due is signalled only while the block holds its request, so
                // it cannot answer the next case's.
                for (let i = 0; i < 2; i++) assert.equal((await host.next('reading')).mode, reported, mode);
            }
        } finally {
            lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
            await host.apply('reading-mode answer');
        }
        assert.equal(lmr.letterReading('A'), 'Ahh');
        assert.equal((await host.next('reading')).mode, 'answer');
    });

    test('while another transaction holds the host, letters and readings are busy', async () => {
        lmr.setAttribute(lmr.Attribute.LockTimeout, 100);
        try {
            const held = await holdTransaction(host);
            const calls = {
                speakLetter: () => lmr.speakLetter('A'),
                speakAnsiLetter: () => lmr.speakAnsiLetter(Buffer.from('A')),
                letterReading: () => lmr.letterReading('A'),
                ansiLetterReading: () => lmr.ansiLetterReading(Buffer.from('A')),
            };
            for (const [name, run] of Object.entries(calls)) assert.throws(run, isCode(lmr.BusyError, 10), name);
            assert.equal(await held.ended, 0);
        } finally {
            lmr.setAttribute(lmr.Attribute.LockTimeout, 2500);
            await host.apply('reading-mode answer');
        }
        assert.deepEqual([...host.take('letter'), ...host.take('reading')], []);
    });

    test('shortcutKeys lists every assignment in table order', async () => {
        assert.deepEqual(lmr.shortcutKeys(500), [
            { modifier: 1, key: 65 }, { modifier: 3, key: 66 }, { modifier: 512, key: 67 },
        ]);
        assert.deepEqual(lmr.shortcutKeys(18305), [{ modifier: 7, key: 88 }]);
        assert.deepEqual(lmr.shortcutKeys(501), []);
        // A header of a format the library does not know.
        await host.apply('keytable-raw 4 9 4');
        assert.deepEqual(lmr.shortcutKeys(500), []);
    });
});
