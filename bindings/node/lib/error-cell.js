'use strict';
// The library keeps one last-error cell for the whole process, written only
// when a call fails and never cleared. The binding tells a failure from an
// answer by marking the cell before a call and reading it after. A mark made
// by another thread between a call's failure and that reading would erase
// the failure, and the call would be reported as answered. So every call of
// the binding that marks the cell or is judged by it runs holding one mutex
// of the process.
//
// The mutex has no name: any program of the session could open a named one
// and hold it, and every call of this process would then fail as busy. The
// worker threads' copies of the binding (each loads its own) find its handle
// in the process's environment block, which all threads share and another
// process could only read in this one's memory. A child process inherits
// the variable but not the handle, so the variable says which process it
// belongs to. The first copy that needs the mutex creates it under the lock
// of the environment block, so that copies loading at once agree on one. It
// lives as long as the process.

const { load } = require('./native');
const { BusyError } = require('./errors');
const { ErrorCode, Attribute } = require('./constants');

const WaitObject0 = 0;
const WaitTimeout = 0x102;
const WaitAbandoned = 0x80;
const CellVariable = 'LMRMANIP_NODE_ERROR_CELL';

let mutex;

// This process among all there have been: its id, which an ended ancestor
// may have had, and the time it started.
function processIdentity(kernel) {
    const started = new Uint32Array(2);
    const unused = new Uint32Array(2);
    if (!kernel.GetProcessTimes(kernel.GetCurrentProcess(), started, unused, unused, unused)) {
        throw new Error("GetProcessTimes failed: no identity for the error cell's lock");
    }
    return `${kernel.GetCurrentProcessId()}.${started[1]}.${started[0]}`;
}

// The handle this process's variable holds, or null.
function publishedMutex(kernel, identity) {
    const value = new Uint16Array(96);
    const length = kernel.GetEnvironmentVariableW(CellVariable, value, value.length);
    if (length === 0 || length >= value.length) return null;
    const [owner, handle] = String.fromCharCode(...value.subarray(0, length)).split(':');
    return owner === identity && /^[0-9]+$/.test(handle) ? BigInt(handle) : null;
}

function cellMutex() {
    if (mutex) return mutex;
    const { kernel, pebLock } = load();
    const identity = processIdentity(kernel);
    pebLock.RtlAcquirePebLock();
    try {
        let found = publishedMutex(kernel, identity);
        if (!found) {
            const created = kernel.CreateMutexW(null, 0, null);
            if (!created) throw new Error('CreateMutexW failed: no lock for the error cell');
            if (!kernel.SetEnvironmentVariableW(CellVariable, `${identity}:${BigInt(created)}`)) {
                kernel.CloseHandle(created);
                throw new Error("SetEnvironmentVariableW failed: the error cell's lock cannot be shared");
            }
            found = created;
        }
        mutex = found;
    } finally {
        pebLock.RtlReleasePebLock();
    }
    return mutex;
}

// The longest a holder keeps the mutex: one library call with the time-outs
// as they are set now (docs/api.md gives each call's bound): a query's three
// lock waits and its reply wait, a reading's lock and reply waits with the
// block's 30 ms each, or a stop's delay of at most a second; a request's
// wait for a posted one (200 ms) on top; with a second to spare. Reading a
// defined attribute writes no code.
const postedRequestWaitMs = 200;
function longestCallMs(exports) {
    const lock = exports.GetLMDllAttributeInt(Attribute.LockTimeout);
    const reply = exports.GetLMDllAttributeInt(Attribute.ReplyTimeout);
    return Math.max(3 * lock + reply, lock + 30 + reply + 30, 5 + 1000) + postedRequestWaitMs + 1000;
}

// Runs `run` holding the cell's mutex. A holder keeps it for one call of the
// library, which the library's time-outs bound, and a thread that ended
// holding it leaves it abandoned, which counts as acquired. The wait is
// bounded all the same: past the longest call, it fails as busy.
function withErrorCell(run) {
    const { kernel, exports } = load();
    const lock = cellMutex();
    const status = kernel.WaitForSingleObject(lock, longestCallMs(exports));
    if (status === WaitTimeout) {
        throw new BusyError(ErrorCode.Busy, 'LMRManip', "the binding's error-cell lock stayed held past the longest call");
    }
    if (status !== WaitObject0 && status !== WaitAbandoned) throw new Error(`waiting for the error cell's lock failed (${status})`);
    try {
        return run();
    } finally {
        kernel.ReleaseMutex(lock);
    }
}

module.exports = { withErrorCell };
