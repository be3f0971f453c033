'use strict';
// Finding LMRManip.dll and declaring its 22 exports and the few kernel32
// calls the binding needs, with koffi. Every export is WINAPI: stdcall in a
// 32-bit process (koffi ignores the convention in a 64-bit one). Integers are
// 32 bits in both widths; pointers and SpeechRequest follow the process.

const fs = require('node:fs');
const path = require('node:path');
const { LibraryNotFoundError } = require('./errors');

// The DLL of each architecture sits in its own folder of the package. An x64
// node emulated on ARM64 Windows reports x64 and takes the x64 DLL; a native
// ARM64 node reports arm64.
const archFolders = { ia32: 'win32-ia32', x64: 'win32-x64', arm64: 'win32-arm64' };

// The DLL this node loads: the one LMRMANIP_DLL names, else its
// architecture's from the package. A relative LMRMANIP_DLL is taken from the
// current folder, as whoever set it meant, never looked for in the folders
// Windows searches for a bare name.
function libraryPath() {
    const named = process.env.LMRMANIP_DLL;
    if (named) return path.isAbsolute(named) ? named : path.resolve(named);
    const folder = archFolders[process.arch] || `win32-${process.arch}`;
    return path.join(__dirname, '..', folder, 'LMRManip.dll');
}

let koffi;
let declared;

// The record of LumeralSpeech at its natural alignment, which gives the C
// layout in both widths: 36 bytes in 32-bit, 48 in 64-bit.
function speechRequestType() {
    return koffi.struct({
        Version: 'uint16_t',
        Reserved: 'uint16_t',
        SpeechParam1: 'int32_t',
        SpeechParam2: 'int32_t',
        SpeechParam3: 'int32_t',
        Flags: 'uint32_t',
        NotifyEvent: 'void *',
        IsAnsi: 'int32_t',
        Length: 'uint32_t',
        Text: 'const void *',
    });
}

function declareExports(lib, SpeechRequest) {
    const f = (name, result, args) => lib.func('__stdcall', name, result, args);
    return {
        GetLumeralLastError: f('GetLumeralLastError', 'int', []),
        SetLMDllAttributeInt: f('SetLMDllAttributeInt', 'void', ['int', 'int']),
        GetLMDllAttributeInt: f('GetLMDllAttributeInt', 'int', ['int']),
        IsLumeralAlive: f('IsLumeralAlive', 'int', []),
        GetLumeralAttribute: f('GetLumeralAttribute', 'int', ['int']),
        StopLumeralSpeech: f('StopLumeralSpeech', 'void', ['int']),
        IsLumeralVoiceStopped: f('IsLumeralVoiceStopped', 'int', ['int *']),
        GetLumeralStatus: f('GetLumeralStatus', 'int', ['int', 'int']),
        SetLumeralStatus: f('SetLumeralStatus', 'int', ['int', 'int', 'int']),
        LumeralSpeech: f('LumeralSpeech', 'int', [koffi.pointer(SpeechRequest)]),
        HasSyncSpeechDone: f('HasSyncSpeechDone', 'int', []),
        IsLumeralSpeakingNow: f('IsLumeralSpeakingNow', 'int', []),
        LumeralSimpleSpeechW: f('LumeralSimpleSpeechW', 'int', ['const char16_t *', 'int', 'int', 'int']),
        LumeralSimpleSpeechA: f('LumeralSimpleSpeechA', 'int', ['const char *', 'int', 'int', 'int']),
        LumeralSpeechAnsiLetter: f('LumeralSpeechAnsiLetter', 'int', ['const char *', 'int']),
        LumeralSpeechUnicodeLetter: f('LumeralSpeechUnicodeLetter', 'int', ['int', 'int']),
        GetLumeralAnsiLetterReading: f('GetLumeralAnsiLetterReading', 'int', ['const char *', 'int', 'char *', 'int']),
        GetLumeralUnicodeLetterReading: f('GetLumeralUnicodeLetterReading', 'int', ['int', 'int', 'char16_t *', 'int']),
        GetLumeralShortcutKey: f('GetLumeralShortcutKey', 'int', ['uint32_t', 'uint16_t *', 'uint16_t *', 'int']),
        LumeralCommand: f('LumeralCommand', 'void', ['int', 'int']),
        RegisterEventMessage: f('RegisterEventMessage', 'int', ['int', 'int']),
        UnregisterEventMessage: f('UnregisterEventMessage', 'int', ['int', 'int']),
    };
}

// The completion event of a synchronous speech request, and the mutex that
// guards the library's error cell with its place in the process's
// environment (lib/error-cell.js).
function declareKernel() {
    const k32 = koffi.load('kernel32.dll');
    const f = (name, result, args) => k32.func('__stdcall', name, result, args);
    return {
        CreateEventW: f('CreateEventW', 'void *', ['void *', 'int', 'int', 'const char16_t *']),
        CreateMutexW: f('CreateMutexW', 'void *', ['void *', 'int', 'const char16_t *']),
        ReleaseMutex: f('ReleaseMutex', 'int', ['void *']),
        WaitForSingleObject: f('WaitForSingleObject', 'uint32_t', ['void *', 'uint32_t']),
        CloseHandle: f('CloseHandle', 'int', ['void *']),
        GetEnvironmentVariableW: f('GetEnvironmentVariableW', 'uint32_t', ['const char16_t *', 'char16_t *', 'uint32_t']),
        SetEnvironmentVariableW: f('SetEnvironmentVariableW', 'int', ['const char16_t *', 'const char16_t *']),
        GetCurrentProcess: f('GetCurrentProcess', 'void *', []),
        GetCurrentProcessId: f('GetCurrentProcessId', 'uint32_t', []),
        GetProcessTimes: f('GetProcessTimes', 'int', ['void *', 'uint32_t *', 'uint32_t *', 'uint32_t *', 'uint32_t *']),
    };
}

// The lock that guards the process's environment block, which every thread
// of the process finds without being told where.
function declarePebLock() {
    const ntdll = koffi.load('ntdll.dll');
    return {
        RtlAcquirePebLock: ntdll.func('__stdcall', 'RtlAcquirePebLock', 'void', []),
        RtlReleasePebLock: ntdll.func('__stdcall', 'RtlReleasePebLock', 'void', []),
    };
}

// Loads the DLL on first use, so that requiring the package never fails and
// an application can go on without speech when the DLL is missing.
function load() {
    if (declared) return declared;
    const file = libraryPath();
    if (!fs.existsSync(file)) throw new LibraryNotFoundError(file, 'no such file');
    koffi = koffi || require('koffi');
    const SpeechRequest = speechRequestType();
    let exports;
    try {
        // A DLL of the other width, or one without these exports, fails here.
        exports = declareExports(koffi.load(file), SpeechRequest);
    } catch (e) {
        throw new LibraryNotFoundError(file, e.message);
    }
    declared = { exports, kernel: declareKernel(), pebLock: declarePebLock(), SpeechRequest, koffi };
    return declared;
}

module.exports = { load, libraryPath };
