'use strict';
// LMRManip for Node.js: drives the Lumeral speech host through LMRManip.dll.
// Each function calls one export (or, for a list, repeats one) and turns a
// failure result into an LmrError carrying the library's last-error code.

const { load, libraryPath } = require('./lib/native');
const { ErrorCode, Attribute, SpeechFlag } = require('./lib/constants');
const errors = require('./lib/errors');

const { errorFor, NotAcknowledgedError, ...errorClasses } = errors;
const dll = () => load().exports;

const WaitObject0 = 0;
// The library sets a completion event at the latest 60 s after the host's
// acknowledgement; the binding waits a little longer before it gives up.
const CompletionWaitMs = 65000;
const DefaultReadingRoom = 256;
const SettableAttributes = new Set([Attribute.PauseUnit, Attribute.ReplyTimeout, Attribute.LockTimeout]);

function fail(call) {
    return errorFor(dll().GetLumeralLastError(), call);
}

// The calls that return 0 for an absent host (with code 1) and for other,
// ordinary reasons: only a host that is really gone makes that 0 a failure.
function hostIsGone() {
    const d = dll();
    return d.GetLumeralLastError() === ErrorCode.HostNotFound && !d.IsLumeralAlive();
}

// Host queries answer -1 on failure; a host answer of -1 looks the same.
function queryResult(value, call) {
    if (value === -1) throw fail(call);
    return value;
}

function checked(result, call) {
    if (!result) throw fail(call);
}

// ANSI text is bytes in the process's ANSI code page, given as a Buffer or
// Uint8Array; the library wants it NUL-terminated.
function ansiText(bytes, what) {
    if (!(bytes instanceof Uint8Array)) throw new TypeError(`${what} must be a Buffer or Uint8Array of ANSI bytes`);
    const text = Buffer.alloc(bytes.length + 1);
    text.set(bytes);
    return text;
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

function setAttribute(id, value) {
    dll().SetLMDllAttributeInt(id, value);
    // The library refuses every id but the settable ones and sets code 101.
    if (!SettableAttributes.has(id)) throw fail('SetLMDllAttributeInt');
}

function getAttribute(id) {
    return queryResult(dll().GetLMDllAttributeInt(id), 'GetLMDllAttributeInt');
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

function getHostAttribute(id) {
    const value = queryResult(dll().GetLumeralAttribute(id), 'GetLumeralAttribute');
    if (value === 0 && hostIsGone()) throw fail('GetLumeralAttribute');
    return value;
}

function voiceStopped() {
    const second = new Int32Array(1);
    const answer = queryResult(dll().IsLumeralVoiceStopped(second), 'IsLumeralVoiceStopped');
    return { answer, second: second[0] };
}

function getStatus(id, value = 0) {
    return queryResult(dll().GetLumeralStatus(id, value), 'GetLumeralStatus');
}

function setStatus(id, first, second = 0) {
    return queryResult(dll().SetLumeralStatus(id, first, second), 'SetLumeralStatus');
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
    checked(dll().LumeralSpeech(speechRequest(text, options, options.flags || 0, null)), 'LumeralSpeech');
}

// Speaks `text` synchronously: resolves once the host reports the speech
// finished (the library's completion event), rejects when the request fails
// or is not acknowledged.
function speakSync(text, options = {}) {
    const { exports: d, kernel } = load();
    const flags = (options.flags || 0) | SpeechFlag.Sync | SpeechFlag.Notify;
    let request;
    try {
        request = speechRequest(text, options, flags, null);
    } catch (e) {
        return Promise.reject(e);
    }
    const event = kernel.CreateEventW(null, 1, 0, null);
    if (!event) return Promise.reject(new Error('CreateEventW failed: no completion event'));
    request.NotifyEvent = event;
    if (!d.LumeralSpeech(request)) {
        // The library keeps the event only when it returns 1. It has set the
        // event when the request went out but was not acknowledged; a request
        // that never went out leaves it clear and sets a code.
        const posted = kernel.WaitForSingleObject(event, 0) === WaitObject0;
        kernel.CloseHandle(event);
        return Promise.reject(posted ? new NotAcknowledgedError('LumeralSpeech') : fail('LumeralSpeech'));
    }
    return new Promise((resolve, reject) => {
        kernel.WaitForSingleObject.async(event, CompletionWaitMs, (err, status) => {
            if (!err && status === WaitObject0) {
                kernel.CloseHandle(event);
                resolve();
                return;
            }
            // The library may still set the event: it stays open.
            reject(err || new Error(`the completion event was not set within ${CompletionWaitMs} ms`));
        });
    });
}

function speakSimple(text, param1 = 0, flags = 0, param3 = 0) {
    if (typeof text !== 'string') throw new TypeError('text must be a string');
    checked(dll().LumeralSimpleSpeechW(text, param1, flags, param3), 'LumeralSimpleSpeechW');
}

function speakSimpleAnsi(bytes, param1 = 0, flags = 0, param3 = 0) {
    checked(dll().LumeralSimpleSpeechA(ansiText(bytes, 'text'), param1, flags, param3), 'LumeralSimpleSpeechA');
}

function stop(stopParam = 0) {
    dll().StopLumeralSpeech(stopParam);
    if (hostIsGone()) throw fail('StopLumeralSpeech');
}

function speakingNow() {
    const answer = dll().IsLumeralSpeakingNow();
    if (answer === 0 && hostIsGone()) throw fail('IsLumeralSpeakingNow');
    return answer;
}

function hasSyncSpeechDone() {
    return dll().HasSyncSpeechDone() !== 0;
}

function speakLetter(character, value = 0) {
    checked(dll().LumeralSpeechUnicodeLetter(letterUnit(character), value), 'LumeralSpeechUnicodeLetter');
}

function speakAnsiLetter(bytes, value = 0) {
    checked(dll().LumeralSpeechAnsiLetter(ansiText(bytes, 'letter'), value), 'LumeralSpeechAnsiLetter');
}

function letterReading(character, value = 0, room = DefaultReadingRoom) {
    const buffer = new Uint16Array(Math.max(room, 1));
    checked(dll().GetLumeralUnicodeLetterReading(letterUnit(character), value, buffer, room), 'GetLumeralUnicodeLetterReading');
    const end = buffer.indexOf(0);
    return Buffer.from(buffer.buffer, 0, (end < 0 ? buffer.length : end) * 2).toString('utf16le');
}

function ansiLetterReading(bytes, value = 0, room = DefaultReadingRoom) {
    const buffer = Buffer.alloc(Math.max(room, 1));
    checked(dll().GetLumeralAnsiLetterReading(ansiText(bytes, 'letter'), value, buffer, room), 'GetLumeralAnsiLetterReading');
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
