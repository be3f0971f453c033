'use strict';
// Finding and loading the DLL of the process's width, and the SpeechRequest
// layout koffi gives it.

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const packageDir = path.join(__dirname, '..');
const widthFolder = { ia32: 'win32-ia32', x64: 'win32-x64', arm64: 'win32-arm64' }[process.arch];
// A loaded DLL cannot be removed until its process ends, so each run clears
// what the last one left.
const scratch = path.join(os.tmpdir(), `lmrmanip-node-tests-${process.arch}`);
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

// A copy of the package's code in a folder of its own, optionally with the
// DLL in its width folder, loaded as a new module.
let copies = 0;
function packageCopy(withDll) {
    const dir = path.join(scratch, `copy${copies++}`);
    fs.cpSync(path.join(packageDir, 'lib'), path.join(dir, 'lib'), { recursive: true });
    fs.copyFileSync(path.join(packageDir, 'index.js'), path.join(dir, 'index.js'));
    if (withDll) {
        fs.mkdirSync(path.join(dir, widthFolder));
        fs.copyFileSync(process.env.LMRMANIP_DLL, path.join(dir, widthFolder, 'LMRManip.dll'));
    }
    return { lmr: require(dir), dir };
}

// Runs `body` with LMRMANIP_DLL set to `value` (or removed when undefined).
function withDllVariable(value, body) {
    const saved = process.env.LMRMANIP_DLL;
    if (value === undefined) delete process.env.LMRMANIP_DLL;
    else process.env.LMRMANIP_DLL = value;
    try {
        return body();
    } finally {
        process.env.LMRMANIP_DLL = saved;
    }
}

describe('finding the DLL', () => {
    test('the DLL of this width beside the package is loaded', () => {
        const { lmr, dir } = packageCopy(true);
        withDllVariable(undefined, () => {
            assert.equal(lmr.libraryPath(), path.join(dir, widthFolder, 'LMRManip.dll'));
            assert.equal(lmr.isAlive(), false);
            assert.equal(lmr.getAttribute(lmr.Attribute.Fixed), 5);
        });
    });

    test('a package without its DLL says where it looked, at the first call', () => {
        const { lmr } = packageCopy(false);
        withDllVariable(undefined, () => {
            assert.throws(() => lmr.isAlive(), (err) =>
                err instanceof lmr.LibraryNotFoundError && err.path === lmr.libraryPath() &&
                err.message.includes(path.join(widthFolder, 'LMRManip.dll')) && err.message.includes('LMRMANIP_DLL'));
        });
    });

    test('LMRMANIP_DLL names the DLL to load', () => {
        const missing = path.join(scratch, 'nowhere', 'LMRManip.dll');
        withDllVariable(missing, () => {
            const { lmr } = packageCopy(false);
            assert.throws(() => lmr.lastError(), (err) => err instanceof lmr.LibraryNotFoundError && err.path === missing);
        });
        withDllVariable(process.env.LMRMANIP_DLL, () => {
            assert.equal(packageCopy(false).lmr.getAttribute(1), 5);
        });
    });

    test('a relative LMRMANIP_DLL is taken from the current folder', () => {
        const folder = path.join(scratch, 'relative');
        fs.mkdirSync(path.join(folder, 'sub'), { recursive: true });
        for (const name of ['LMRManip.dll', path.join('sub', 'LMRManip.dll')]) {
            fs.copyFileSync(process.env.LMRMANIP_DLL, path.join(folder, name));
        }
        const saved = process.cwd();
        process.chdir(folder);
        try {
            for (const relative of ['LMRManip.dll', 'sub\\LMRManip.dll', '.\\sub\\LMRManip.dll']) {
                withDllVariable(relative, () => {
                    const { lmr } = packageCopy(false);
                    assert.equal(lmr.libraryPath(), path.join(folder, relative), relative);
                    assert.equal(lmr.getAttribute(lmr.Attribute.Fixed), 5, relative);
                });
            }
            const missing = path.join(folder, 'sub', 'NoSuch.dll');
            withDllVariable('sub\\NoSuch.dll', () => {
                const { lmr } = packageCopy(false);
                assert.throws(() => lmr.isAlive(), (err) => err instanceof lmr.LibraryNotFoundError && err.path === missing);
            });
        } finally {
            process.chdir(saved);
        }
    });

    test('a DLL without the exports is refused, naming the first one missing', () => {
        const kernel32 = path.join(process.env.SystemRoot || 'C:\\windows', 'system32', 'kernel32.dll');
        withDllVariable(kernel32, () => {
            const { lmr } = packageCopy(false);
            assert.throws(() => lmr.lastError(), (err) =>
                err instanceof lmr.LibraryNotFoundError && err.path === kernel32 && err.message.includes('GetLumeralLastError'));
        });
    });

    test('speakSync rejects when the DLL is missing', async () => {
        const { lmr } = packageCopy(false);
        const spoken = withDllVariable(undefined, () => lmr.speakSync('x'));
        await assert.rejects(spoken, lmr.LibraryNotFoundError);
    });

    test('a DLL of the other width is refused clearly', { skip: !process.env.LMRMANIP_OTHER_DLL }, () => {
        withDllVariable(process.env.LMRMANIP_OTHER_DLL, () => {
            const { lmr } = packageCopy(false);
            assert.throws(() => lmr.isAlive(), (err) =>
                err instanceof lmr.LibraryNotFoundError && err.path === process.env.LMRMANIP_OTHER_DLL);
        });
    });
});

test('SpeechRequest has the C layout of this width', () => {
    const lmr = require('..');
    const { koffi, SpeechRequest } = require('../lib/native').load();
    const layouts = {
        ia32: { size: 36, Flags: 16, NotifyEvent: 20, IsAnsi: 24, Length: 28, Text: 32 },
        x64: { size: 48, Flags: 16, NotifyEvent: 24, IsAnsi: 32, Length: 36, Text: 40 },
        arm64: { size: 48, Flags: 16, NotifyEvent: 24, IsAnsi: 32, Length: 36, Text: 40 },
    };
    const { size, ...offsets } = layouts[process.arch];
    assert.equal(koffi.sizeof(SpeechRequest), size);
    for (const [field, offset] of Object.entries(offsets)) assert.equal(koffi.offsetof(SpeechRequest, field), offset, field);
    assert.equal(Object.keys(lmr.native()).length, 22);
});

test('index.d.ts declares exactly what the package exports', () => {
    const declarations = fs.readFileSync(path.join(packageDir, 'index.d.ts'), 'utf8');
    const declared = [...declarations.matchAll(/^export declare (?:function|const|class) (\w+)/gm)].map((m) => m[1]);
    assert.deepEqual([...new Set(declared)].sort(), Object.keys(require('..')).sort());
});
