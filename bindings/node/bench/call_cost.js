'use strict';
// The cost of the binding's calls against the same calls made from C, in one
// run: call_cost.exe (the C figures, with its own host) runs before and after
// the binding's rounds, and each ratio is against the mean of its two C
// medians. It measures and prints; it never fails on a figure.
//   node call_cost.js CALL_COST_EXE [ITERATIONS]

const { spawnSync } = require('node:child_process');
const lmr = require('..');
const { Host } = require('../test/support/host');

const callCostExe = process.argv[2];
const iterations = Number(process.argv[3] || 2000);

// The key table of call_cost.exe: command 700 in 12 of the 18 tables, 18350
// in the first assignment list.
const keyTableScript = [
    'keytable version 3', 'key 0 65 700', 'key 1 66 700', 'key 2 67 700', 'key 3 68 700',
    'key 4 69 700', 'key 5 70 700', 'key 6 71 700', 'key 7 72 700', 'key 8 73 700',
    'key 9 74 700', 'key 10 75 700', 'key 17 76 700', 'assign 1 49 18350 3 88',
];
const text29 = 'Twenty-nine units of speech..';

// Each kind: the name call_cost.exe prints, and the binding's call.
function kinds() {
    const raw = lmr.native();
    const modifier = new Uint16Array(1);
    const key = new Uint16Array(1);
    return [
        ['GetLumeralLastError', () => lmr.lastError(), () => raw.GetLumeralLastError()],
        ['IsLumeralAlive', () => lmr.isAlive(), () => raw.IsLumeralAlive()],
        ['LumeralSimpleSpeechW, 29 units', () => lmr.speakSimple(text29), () => raw.LumeralSimpleSpeechW(text29, 0, 0, 0)],
        ['GetLumeralStatus(2) exchange', () => lmr.getStatus(2), () => raw.GetLumeralStatus(2, 0)],
        ['LumeralSpeechUnicodeLetter', () => lmr.speakLetter('A'), () => raw.LumeralSpeechUnicodeLetter(65, 0)],
        ['GetLumeralUnicodeLetterReading', () => lmr.letterReading('A', 0, 64),
            () => raw.GetLumeralUnicodeLetterReading(65, 0, new Uint16Array(64), 64)],
        ['GetLumeralShortcutKey, 18 tables', null, () => raw.GetLumeralShortcutKey(700, modifier, key, 0)],
        ['GetLumeralShortcutKey, list', () => lmr.shortcutKeys(18350), () => raw.GetLumeralShortcutKey(18350, modifier, key, 0)],
    ];
}

function median(samples) {
    const sorted = [...samples].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The host reports every request on its standard output; the event loop
// must read them now and then, or the host blocks writing and stops
// answering. That happens between batches, outside the timed calls.
const Batch = 20;
const drain = () => new Promise((resolve) => setTimeout(resolve, 1));

// The binding's call and the bare export, one after the other in each
// round, so that both see the same machine.
async function timeCalls(calls) {
    const samples = calls.map(() => []);
    for (let i = 0; i < iterations; i++) {
        if (i % Batch === 0) await drain();
        calls.forEach((call, k) => {
            const start = process.hrtime.bigint();
            call();
            samples[k].push(Number(process.hrtime.bigint() - start) / 1000);
        });
    }
    return samples.map(median);
}

// The median column of call_cost.exe, by kind.
function cMedians() {
    const run = spawnSync(callCostExe, [String(iterations)], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`call_cost.exe failed: ${run.stderr || run.stdout}`);
    const medians = new Map();
    for (const line of run.stdout.split('\n')) {
        const m = line.match(/^(.*?)\s{2,}\d+\s+([\d.]+)us/);
        if (m) medians.set(m[1].trim(), Number(m[2]));
    }
    return medians;
}

async function main() {
    const before = cMedians();
    const host = await Host.start(keyTableScript);
    const figures = [];
    try {
        for (const [name, binding, raw] of kinds()) {
            // Warm both paths first: koffi prepares a call on its first use.
            for (let i = 0; i < Batch; i++) { if (binding) binding(); raw(); }
            const [rawFigure, bindingFigure = null] = await timeCalls(binding ? [raw, binding] : [raw]);
            figures.push([name, bindingFigure, rawFigure]);
            host.forget();
        }
    } finally {
        await host.quit();
    }
    const after = cMedians();
    const us = (v) => (v === null ? '-' : `${v.toFixed(1)} µs`);
    console.log(`node ${process.version} ${process.arch}, ${iterations} calls per kind, medians`);
    console.log('| call | C | koffi export | ratio | binding | ratio |');
    console.log('|---|---|---|---|---|---|');
    for (const [name, binding, raw] of figures) {
        const c = before.has(name) ? (before.get(name) + after.get(name)) / 2 : null;
        const ratio = (v) => (v === null || c === null ? '-' : (v / c).toFixed(2));
        console.log(`| ${name} | ${us(c)} | ${us(raw)} | ${ratio(raw)} | ${us(binding)} | ${ratio(binding)} |`);
    }
}

main().catch((err) => {
    console.error(err);
    process.exitCode = 1;
});
