'use strict';
// Errors of the binding: one class per last-error code of the library, all
// deriving from LmrError, which carries the code; and the error of a library
// that cannot be found or loaded.

const { ErrorCode } = require('./constants');

class LmrError extends Error {
    constructor(code, call, message) {
        super(`${call}: ${message} (last error ${code})`);
        this.name = new.target.name;
        this.code = code;
        this.call = call;
    }
}

// Each code's class and the sentence its message gives.
const errorKinds = [
    [ErrorCode.HostNotFound, 'HostNotFoundError', 'the host is not running'],
    [ErrorCode.NotInitialised, 'NotInitialisedError', 'the host message or the request block is not available'],
    [ErrorCode.BlockBusy, 'BlockBusyError', 'the request block stayed locked'],
    [ErrorCode.NoReply, 'NoReplyError', 'the host did not answer within the reply time-out'],
    [ErrorCode.ReplyError, 'ReplyError', 'the host reported a failure'],
    [ErrorCode.ReplyErrorMarked, 'MarkedReplyError', 'the host reported a marked failure'],
    [ErrorCode.Busy, 'BusyError', 'another transaction held the host too long'],
    [ErrorCode.ReadingFailed, 'ReadingFailedError', 'the host could not give a reading'],
    [ErrorCode.BadRequestVersion, 'BadRequestVersionError', 'the request version is not 1'],
    [ErrorCode.InvalidArgument, 'InvalidArgumentError', 'an argument is missing, too small or unknown'],
];

const classes = {};
const byCode = new Map();
for (const [code, name, message] of errorKinds) {
    // A named class per code, so that `instanceof` and `err.name` tell them apart.
    const cls = { [name]: class extends LmrError {} }[name];
    cls.prototype.defaultMessage = message;
    classes[name] = cls;
    byCode.set(code, cls);
}

// A synchronous speech request that was posted but not acknowledged by the
// host within the reply time-out; the library sets no code for it, so its
// code is 0.
class NotAcknowledgedError extends LmrError {
    constructor(call) {
        super(0, call, 'the host did not acknowledge the synchronous request within the reply time-out');
    }
}

// A letter whose message the host's window did not take (its queue refused
// it, or the window went away); the library sets no code for it, so its code
// is 0.
class NotPostedError extends LmrError {
    constructor(call) {
        super(0, call, "the host's window did not take the letter message");
    }
}

// The error for `code`, as read from the library right after `call` failed.
function errorFor(code, call) {
    const cls = byCode.get(code);
    if (cls) return new cls(code, call, cls.prototype.defaultMessage);
    if (code === 0) return new LmrError(0, call, 'failed without setting a last-error code');
    return new LmrError(code, call, 'failed');
}

class LibraryNotFoundError extends Error {
    constructor(path, reason) {
        super(`LMRManip.dll could not be loaded from ${path}: ${reason}. Put the DLL of this process's ` +
              `width (${process.arch}) there, or name it in the LMRMANIP_DLL environment variable.`);
        this.name = 'LibraryNotFoundError';
        this.path = path;
    }
}

module.exports = { LmrError, NotAcknowledgedError, NotPostedError, LibraryNotFoundError, errorFor, ...classes };
