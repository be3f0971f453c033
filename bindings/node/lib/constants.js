'use strict';
// The values of LMRManip.h: last-error codes, library attribute ids and the
// SpeechRequest flag bits.

const ErrorCode = Object.freeze({
    HostNotFound: 1,
    NotInitialised: 2,
    BlockBusy: 3,
    NoReply: 4,
    ReplyError: 5,
    ReplyErrorMarked: 6,
    Busy: 10,
    ReadingFailed: 11,
    BadRequestVersion: 100,
    InvalidArgument: 101,
});

const Attribute = Object.freeze({
    Fixed: 1,
    PauseUnit: 10,
    ReplyTimeout: 1000,
    LockTimeout: 1001,
});

const SpeechFlag = Object.freeze({
    Simple: 0x00000004,
    Sync: 0x00010000,
    Notify: 0x00020000,
    Tagged: 0x00080000,
    InsertPauses: 0x00200000,
});

module.exports = { ErrorCode, Attribute, SpeechFlag };
