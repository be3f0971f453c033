'use strict';
// The library keeps one last-error cell for the whole process, written only
// when a call fails and never cleared. The binding tells a failure from an
// answer by marking the cell before a call and reading it after. A mark made
// by another thread between a call's failure and that reading would erase
// the failure, and the call would be reported as answered. So every call of
// the binding that marks the cell or is judged by it runs holding one mutex
// of the process; the worker threads' copies of the binding (each loads its
// own) find the same mutex by its name.

const { load } = require('./native');
const { BusyError } = require('./errors');
const { ErrorCode, Attribute } = require('./constants');

const WaitObject0 = 0;
const WaitTimeout = 0x102;
const WaitAbandoned = 0x80;

let mutex;

function cellMutex(kernel) {
    if (mutex) return mutex;
    mutex = kernel.CreateMutexW(null, 0, `Local\\LMRManip.node.ErrorCell.${process.pid}`);
    if (!mutex) throw new Error('CreateMutexW failed: no lock for the error cell');
    // A worker thread's copy ends with its thread; the mutex stays with the others.
    process.once('exit', () => kernel.CloseHandle(mutex));
    return mutex;
}

// The longest a holder keeps the mutex: one library call, that is the lock
// time-out, the block's 30 ms and the reply time-out as they are set now,
// with a second to spare. Reading a defined attribute writes no code.
function longestCallMs(exports) {
    return exports.GetLMDllAttributeInt(Attribute.LockTimeout) + 30 +
        exports.GetLMDllAttributeInt(Attribute.ReplyTimeout) + 1000;
}

// Runs `run` holding the cell's mutex. A holder keeps it for one call of the
// library, which the library's time-outs bound, and a thread that ended
// holding it leaves it abandoned, which counts as acquired. The wait is
// bounded all the same (the name can be opened by another program of the
// session): past the longest call, it fails as busy.
function withErrorCell(run) {
    const { kernel, exports } = load();
    const lock = cellMutex(kernel);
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
