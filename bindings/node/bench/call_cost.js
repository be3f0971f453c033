'use strict';
// The cost of the binding's calls against the same calls made from C in the
// same process, one after the other in each round, so that all three see the
// same host and the same machine: C (timed by the bindings' call timer,
// lmr_call_timer.dll, from bench/CallTimer.c), the bare export
// through koffi, and the binding's function. It measures and prints; it
// never fails on a figure.
//   node call_cost.js CALL_TIMER_DLL [ITERATIONS]

const koffi = require('koffi');
const lmr = require('..');
const { Host } = require('../test/support/host');

const timerDll = process.argv[2];
const iterations = Number(process.argv[3] || 2000);

// Command 700 in 12 of the 18 tables (the search reads all 18), and command
// 18350 in the first assignment list.
const keyTableScript = [
    'keytable version 3', 'key 0 65 700', 'key 1 66 700', 'key 2 67 700', 'key 3 68 700',
    'key 4 69 700', 'key 5 70 700', 'key 6 71 700', 'key 7 72 700', 'key 8 73 700',
    'key 9 74 700', 'key 10 75 700', 'key 17 76 700', 'assign 1 49 18350 3 88',
];
const text29 = 'Twenty-nine units of speech..';
const readingUnits = 64;

// Each kind: its name, its number in the call timer, the bare export and the
// binding's call (none where the binding repeats the export).
function kinds() {
    const raw = lmr.native();
    const modifier = new Uint16Array(1);
    const key = new Uint16Array(1);
    const reading = new Uint16Array(readingUnits);
    return [
        ['GetLumeralLastError, no host involved', 0, () => raw.GetLumeralLastError(), () => lmr.lastError()],
        ['IsLumeralAlive', 1, () => raw.IsLumeralAlive(), () => lmr.isAlive()],
        ['LumeralSimpleSpeechW, 29 units', 3, () => raw.LumeralSimpleSpeechW(text29, 0, 0, 0), () => lmr.speakSimple(text29)],
        ['GetLumeralStatus(2): a command exchange', 4, () => raw.GetLumeralStatus(2, 0), () => lmr.getStatus(2)],
        ['LumeralSpeechUnicodeLetter', 5, () => raw.LumeralSpeechUnicodeLetter(65, 0), () => lmr.speakLetter('A')],
        ['GetLumeralUnicodeLetterReading', 6, () => raw.GetLumeralUnicodeLetterReading(65, 0, reading, readingUnits),
            () => lmr.letterReading('A', 0, readingUnits)],
        ['GetLumeralShortcutKey, search of 18 tables', 7, () => raw.GetLumeralShortcutKey(700, modifier, key, 0), null],
        ['GetLumeralShortcutKey, list lookup', 8, () => raw.GetLumeralShortcutKey(18350, modifier, key, 0),
            () => lmr.shortcutKeys(18350)],
    ];
}

function median(samples) {
    const sorted = [...samples].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function timed(call) {
    const start = process.hrtime.bigint();
    call();
    return Number(process.hrtime.bigint() - start) / 1000;
}

// The host reports every request on its standard output; the event loop
// must read them now and then, or the host blocks writing and stops
// answering. That happens between batches, outside the timed calls.
const Batch = 20;
const drain = () => new Promise((resolve) => setTimeout(resolve, 1));

async function measure(timeC, raw, binding) {
    const samples = [[], [], []];
    for (let i = 0; i < Batch; i++) {
        timeC();
        raw();
        if (binding) binding();
    }
    for (let i = 0; i < iterations; i++) {
        if (i % Batch === 0) await drain();
        samples[0].push(timeC());
        samples[1].push(timed(raw));
        if (binding) samples[2].push(timed(binding));
    }
    return samples.map((s) => (s.length ? median(s) : null));
}

async function main() {
    const timeCalls = koffi.load(timerDll).func('__stdcall', 'LmrTimeCalls', 'void',
        ['int', 'int', 'const char16_t *', 'int', koffi.out(koffi.pointer('double'))]);
    // Microseconds of one call of the kind, timed in C.
    const timeCall = (kind) => {
        const microseconds = [0];
        timeCalls(kind, 1, text29, readingUnits, microseconds);
        return microseconds[0];
    };
    const host = await Host.start(keyTableScript);
    const rows = [];
    try {
        for (const [name, number, raw, binding] of kinds()) {
            rows.push([name, ...await measure(() => timeCall(number), raw, binding)]);
            host.forget();
        }
    } finally {
        await host.quit();
    }
    const us = (v) => (v === null ? '-' : `${v.toFixed(1)} µs`);
    console.log(`node ${process.version} ${process.arch}, ${iterations} calls of each, medians`);
    console.log('| call | C | export through koffi | ratio | binding | ratio |');
    console.log('|---|---|---|---|---|---|');
    for (const [name, c, raw, binding] of rows) {
        const ratio = (v) => (v === null ? '-' : (v / c).toFixed(2));
        console.log(`| ${name} | ${us(c)} | ${us(raw)} | ${ratio(raw)} | ${us(binding)} | ${ratio(binding)} |`);
    }
}

main().catch((err) => {
    console.error(err);
    process.exitCode = 1;
});
