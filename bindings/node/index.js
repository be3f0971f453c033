'use strict';
// LMRManip for Node.js: drives the Lumeral speech host through LMRManip.dll.
// Each function calls one export (or, for a list, repeats one) and turns a
// failure result into an LmrError carrying the library's last-error code.

const { load, libraryPath } = require('./lib/native');
const { ErrorCode, Attribute, SpeechFlag } = require('./lib/constants');
const errors = require('./lib/errors');
const { withErrorCell } = require('./lib/error-cell');
const { waitForEvent } = require('./lib/completion');

const { errorFor, NotAcknowledgedError, NotPostedError, ...errorClasses } = errors;
const dll = () => load().exports;

// The library sets a completion event at the latest 60 s after the host's
// acknowledgement; the binding waits a little longer before it gives up.
const CompletionWaitMs = 65000;
const DefaultReadingRoom = 256;
const SettableAttributes = new Set([Attribute.PauseUnit, Attribute.ReplyTimeout, Attribute.LockTimeout]);

// The library never clears its last error, some failures leave it as it
// was, and some host answers equal a failure result. So before each call
// that can fail the binding stores a code that none of its calls makes the
// library store (it checks the arguments that would give it first): setting
// an attribute id the library does not define stores 101 and changes nothing
// else. After the call, only a code other than that one is the call's own.
// The cell is one for the whole process: mark, call and reading run under
// its lock (lib/error-cell.js), as does every call that can mark it.
const PrimeCode = ErrorCode.InvalidArgument;
const UndefinedAttribute = 0;

function primeLastError() {
    dll().SetLMDllAttributeInt(UndefinedAttribute, 0);
}

// The code the call after primeLastError stored, or null when it stored none.
function codeSincePrime() {
    const code = dll().GetLumeralLastError();
    return code === PrimeCode ? null : code;
}

// Runs `run` after priming; a result that `looksFailed` is the call's failure
// when the call stored a code, and otherwise a real answer, or, for a call
// whose failures store no code, the error `uncoded` makes.
function attempt(call, run, looksFailed, uncoded) {
    const { result, code } = withErrorCell(() => {
        primeLastError();
        const value = run();
        return { result: value, code: looksFailed(value) ? codeSincePrime() : null };
    });
    if (!looksFailed(result)) return result;
    if (code !== null) throw errorFor(code, call);
    if (uncoded) throw uncoded(call);
    return result;
}

const isMinusOne = (value) => value === -1;
const isZero = (value) => value === 0;
// A host query fails with -1, which is also an answer the host can give.
const query = (call, run) => attempt(call, run, isMinusOne);
// Every failure of these stores a code; none with 101 left is foreseen, and
// is reported as a failure without a code rather than taken for success.
const checked = (call, run) => attempt(call, run, isZero, (c) => errorFor(0, c));
// A speech call that stores no code was synchronous and not acknowledged.
const spoken = (call, run) => attempt(call, run, isZero, (c) => new NotAcknowledgedError(c));
// A letter speech that stores no code could not be posted.
const posted = (call, run) => attempt(call, run, isZero, (c) => new NotPostedError(c));

// ANSI text is bytes in the process's ANSI code page, given as a Buffer or
// Uint8Array; the library wants it NUL-terminated.
function ansiText(bytes, what) {
    if (!(bytes instanceof Uint8Array)) throw new TypeError(`${what} must be a Buffer or Uint8Array of ANSI bytes`);
    const text = Buffer.alloc(bytes.length + 1);
    text.set(bytes);
    return text;
}

// The ANSI letter calls take the first character of a NUL-terminated text,
// and a reading needs room for at least its terminator. The library's code
// for an empty letter or no room is the one the binding primes with, so the
// binding refuses them itself.
function ansiLetter(bytes, call) {
    const text = ansiText(bytes, 'letter');
    if (text[0] === 0) throw errorFor(PrimeCode, call);
    return text;
}

function readingRoom(room, call) {
    if (!Number.isInteger(room)) throw new TypeError('room must be an integer');
    if (room < 1) throw errorFor(PrimeCode, call);
    return room;
}

// A letter is a one-character string (its first UTF-16 unit is used) or a
// UTF-16 code unit as a number.
function letterUnit(character) {
    if (typeof character === 'number') return character;
    if (typeof character === 'string' && character.length > 0) return character.charCodeAt(0);
    throw new TypeError('character must be a non-empty string or a UTF-16 code unit');
}

function lastError() {
    return dll().GetLumeralLastError();
}

// Both attribute calls store 101 for an id the library does not define, as
// the binding's mark does, so they take the error cell's lock too.
function setAttribute(id, value) {
    withErrorCell(() => dll().SetLMDllAttributeInt(id, value));
    // The library refuses every id but the settable ones and stores code 101.
    if (!SettableAttributes.has(id)) throw errorFor(ErrorCode.InvalidArgument, 'SetLMDllAttributeInt');
}

// No defined attribute holds -1: the library returns it, with code 101, for
// an unknown id only.
function getAttribute(id) {
    const value = withErrorCell(() => dll().GetLMDllAttributeInt(id));
    if (value === -1) throw errorFor(ErrorCode.InvalidArgument, 'GetLMDllAttributeInt');
    return value;
}

function isAlive() {
    return dll().IsLumeralAlive() !== 0;
}

function isReady() {
    return dll().GetLumeralStatus(1, 0) !== 0;
}

function registerEvents(first, second) {
    return dll().RegisterEventMessage(first, second) !== 0;
}

function unregisterEvents(first, second) {
    return dll().UnregisterEventMessage(first, second) !== 0;
}

function command(first, second) {
    dll().LumeralCommand(first, second);
}

// Fails with -1, or with 0 for an absent host; either can also be an answer.
function getHostAttribute(id) {
    return attempt('GetLumeralAttribute', () => dll().GetLumeralAttribute(id), (v) => v === -1 || v === 0);
}

function voiceStopped() {
    const second = new Int32Array(1);
    const answer = query('IsLumeralVoiceStopped', () => dll().IsLumeralVoiceStopped(second));
    return { answer, second: second[0] };
}

function getStatus(id, value = 0) {
    return query('GetLumeralStatus', () => dll().GetLumeralStatus(id, value));
}

function setStatus(id, first, second = 0) {
    return query('SetLumeralStatus', () => dll().SetLumeralStatus(id, first, second));
}

// The SpeechRequest for `text`: a string goes as UTF-16, a Buffer or
// Uint8Array as ANSI bytes.
function speechRequest(text, options, flags, notifyEvent) {
    let units;
    let isAnsi;
    if (typeof text === 'string') {
        units = Buffer.from(text, 'utf16le');
        isAnsi = 0;
    } else if (text instanceof Uint8Array) {
        units = text;
        isAnsi = 1;
    } else {
        throw new TypeError('text must be a string, or a Buffer or Uint8Array of ANSI bytes');
    }
    return {
        Version: 1,
        Reserved: 0,
        SpeechParam1: options.param1 || 0,
        SpeechParam2: options.param2 || 0,
        SpeechParam3: options.param3 || 0,
        Flags: flags >>> 0,
        NotifyEvent: notifyEvent,
        IsAnsi: isAnsi,
        Length: isAnsi ? units.length : units.length / 2,
        Text: units.length ? units : null,
    };
}

function speak(text, options = {}) {
    const request = speechRequest(text, options, options.flags || 0, null);
    spoken('LumeralSpeech', () => dll().LumeralSpeech(request));
}

// Speaks `text` synchronously: resolves once the host reports the speech
// finished (the library's completion event), rejects when the request fails
// or is not acknowledged.
function speakSync(text, options = {}) {
    const flags = (options.flags || 0) | SpeechFlag.Sync | SpeechFlag.Notify;
    let d, kernel, request;
    try {
        ({ exports: d, kernel } = load());
        request = speechRequest(text, options, flags, null);
    } catch (e) {
        return Promise.reject(e);
    }
    const event = kernel.CreateEventW(null, 1, 0, null);
    if (!event) return Promise.reject(new Error('CreateEventW failed: no completion event'));
    request.NotifyEvent = event;
    try {
        // The library keeps the event only when the call succeeds; it has set
        // it already when the request went out unacknowledged.
        spoken('LumeralSpeech', () => d.LumeralSpeech(request));
    } catch (e) {
        kernel.CloseHandle(event);
        return Promise.reject(e);
    }
    return waitForEvent(kernel, event, CompletionWaitMs);
}

function speakSimple(text, param1 = 0, flags = 0, param3 = 0) {
    if (typeof text !== 'string') throw new TypeError('text must be a string');
    spoken('LumeralSimpleSpeechW', () => dll().LumeralSimpleSpeechW(text, param1, flags, param3));
}

function speakSimpleAnsi(bytes, param1 = 0, flags = 0, param3 = 0) {
    const text = ansiText(bytes, 'text');
    spoken('LumeralSimpleSpeechA', () => dll().LumeralSimpleSpeechA(text, param1, flags, param3));
}

// Code 1: nothing was sent. Code 10 (another client held the host) is no
// failure: the stop went out all the same.
function stop(stopParam = 0) {
    const code = withErrorCell(() => {
        primeLastError();
        dll().StopLumeralSpeech(stopParam);
        return codeSincePrime();
    });
    if (code === ErrorCode.HostNotFound) throw errorFor(ErrorCode.HostNotFound, 'StopLumeralSpeech');
}

function speakingNow() {
    // 0 is also the answer of a window that did not answer in time (no code).
    return attempt('IsLumeralSpeakingNow', () => dll().IsLumeralSpeakingNow(), isZero);
}

function hasSyncSpeechDone() {
    return dll().HasSyncSpeechDone() !== 0;
}

function speakLetter(character, value = 0) {
    const unit = letterUnit(character);
    posted('LumeralSpeechUnicodeLetter', () => dll().LumeralSpeechUnicodeLetter(unit, value));
}

function speakAnsiLetter(bytes, value = 0) {
    const text = ansiLetter(bytes, 'LumeralSpeechAnsiLetter');
    posted('LumeralSpeechAnsiLetter', () => dll().LumeralSpeechAnsiLetter(text, value));
}

function letterReading(character, value = 0, room = DefaultReadingRoom) {
    const call = 'GetLumeralUnicodeLetterReading';
    const unit = letterUnit(character);
    const buffer = new Uint16Array(readingRoom(room, call));
    checked(call, () => dll().GetLumeralUnicodeLetterReading(unit, value, buffer, room));
    const end = buffer.indexOf(0);
    return Buffer.from(buffer.buffer, 0, (end < 0 ? buffer.length : end) * 2).toString('utf16le');
}

function ansiLetterReading(bytes, value = 0, room = DefaultReadingRoom) {
    const call = 'GetLumeralAnsiLetterReading';
    const text = ansiLetter(bytes, call);
    const buffer = Buffer.alloc(readingRoom(room, call));
    checked(call, () => dll().GetLumeralAnsiLetterReading(text, value, buffer, room));
    const end = buffer.indexOf(0);
    return buffer.subarray(0, end < 0 ? buffer.length : end);
}

// Every key and modifier combination the host assigns to `commandId`, in the
// host's table order. Each index is a lookup of its own; a table that
// shrinks between them ends the list.
function shortcutKeys(commandId) {
    const lookup = dll().GetLumeralShortcutKey;
    const modifier = new Uint16Array(1);
    const key = new Uint16Array(1);
    const keys = [];
    let count = lookup(commandId >>> 0, modifier, key, 0);
    for (let index = 0; index < count;) {
        keys.push({ modifier: modifier[0], key: key[0] });
        if (++index < count) count = lookup(commandId >>> 0, modifier, key, index);
    }
    return keys;
}

module.exports = {
    ErrorCode,
    Attribute,
    SpeechFlag,
    NotAcknowledgedError,
    NotPostedError,
    ...errorClasses,
    libraryPath,
    native: () => load().exports,
    lastError,
    setAttribute,
    getAttribute,
    isAlive,
    isReady,
    registerEvents,
    unregisterEvents,
    command,
    getHostAttribute,
    voiceStopped,
    getStatus,
    setStatus,
    speak,
    speakSync,
    speakSimple,
    speakSimpleAnsi,
    stop,
    speakingNow,
    hasSyncSpeechDone,
    speakLetter,
    speakAnsiLetter,
    letterReading,
    ansiLetterReading,
    shortcutKeys,
};
