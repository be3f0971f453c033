// Type declarations of the lmrmanip package. Every function may be called
// from the main thread and from worker threads at once: a failure is never
// returned as an answer (see the README, Threads).
/// <reference types="node" />

/** Last-error codes of LMRManip.dll. */
export declare const ErrorCode: Readonly<{
    HostNotFound: 1;
    NotInitialised: 2;
    BlockBusy: 3;
    NoReply: 4;
    ReplyError: 5;
    ReplyErrorMarked: 6;
    Busy: 10;
    ReadingFailed: 11;
    BadRequestVersion: 100;
    InvalidArgument: 101;
}>;

/** Library attribute ids for setAttribute and getAttribute. */
export declare const Attribute: Readonly<{
    /** Read-only, always 5. */
    Fixed: 1;
    /** ms of pause per space in pause insertion, 0..10000, default 20. */
    PauseUnit: 10;
    /** Reply time-out in ms, low 16 bits kept, default 3500. */
    ReplyTimeout: 1000;
    /** Lock time-out in ms, low 16 bits kept, default 2500. */
    LockTimeout: 1001;
}>;

/** SpeechRequest flag bits; any other bit reaches the host unchanged. */
export declare const SpeechFlag: Readonly<{
    Simple: 0x4;
    Sync: 0x10000;
    Notify: 0x20000;
    Tagged: 0x80000;
    InsertPauses: 0x200000;
}>;

/**
 * A failed call: `code` is the last-error code that the call itself stored
 * (the binding sets the cell to 101 just before the call, so an earlier
 * failure's code is never reported), or 0 for a failure that stores none.
 */
export declare class LmrError extends Error {
    readonly code: number;
    /** The export that failed, e.g. "GetLumeralStatus". */
    readonly call: string;
}
export declare class HostNotFoundError extends LmrError {}
export declare class NotInitialisedError extends LmrError {}
export declare class BlockBusyError extends LmrError {}
export declare class NoReplyError extends LmrError {}
export declare class ReplyError extends LmrError {}
export declare class MarkedReplyError extends LmrError {}
export declare class BusyError extends LmrError {}
export declare class ReadingFailedError extends LmrError {}
export declare class BadRequestVersionError extends LmrError {}
export declare class InvalidArgumentError extends LmrError {}
/** A synchronous request the host did not acknowledge; the library sets no code (code 0). */
export declare class NotAcknowledgedError extends LmrError {}
/** A letter whose message the host's window did not take; the library sets no code (code 0). */
export declare class NotPostedError extends LmrError {}
/** LMRManip.dll is missing, or cannot be loaded (for instance one of the other width). */
export declare class LibraryNotFoundError extends Error {
    readonly path: string;
}

/** ANSI text: bytes in the process's ANSI code page. */
export type AnsiBytes = Uint8Array;

export interface SpeechOptions {
    param1?: number;
    param2?: number;
    param3?: number;
    /** SpeechFlag bits. */
    flags?: number;
}

export interface ShortcutKey {
    modifier: number;
    key: number;
}

/** Where the DLL is loaded from: LMRMANIP_DLL (a relative one from the current folder), or win32-ia32/, win32-x64/ or win32-arm64/ in the package. */
export declare function libraryPath(): string;
/**
 * The 22 exports as koffi functions, with the C signatures (loads the DLL).
 * They take none of the package's locks: calls made through them beside
 * the package's functions can leave a code that a package call reports.
 */
export declare function native(): Record<string, (...args: any[]) => any>;

/** The raw cell: 101 after most calls through the binding, which sets it before each call that can fail. */
export declare function lastError(): number;
export declare function setAttribute(id: number, value: number): void;
export declare function getAttribute(id: number): number;

export declare function isAlive(): boolean;
export declare function isReady(): boolean;
export declare function registerEvents(first: number, second: number): boolean;
export declare function unregisterEvents(first: number, second: number): boolean;
export declare function command(first: number, second: number): void;

/** The host queries return the host's answer, -1 (and 0 for getHostAttribute) included. */
export declare function getHostAttribute(id: number): number;
export declare function voiceStopped(): { answer: number; second: number };
export declare function getStatus(id: number, value?: number): number;
export declare function setStatus(id: number, first: number, second?: number): number;

/**
 * Places a speech request. Without `SpeechFlag.Sync` in `options.flags` it
 * is posted, and the host never says it has read it: the library makes the
 * next request, of any kind, wait up to 200 ms for the host's window to take
 * it, and a host busy for longer loses it although this call returned. A
 * synchronous request (`speakSync`, or `SpeechFlag.Sync`) is the way to be
 * sure that the host took the text.
 */
export declare function speak(text: string | AnsiBytes, options?: SpeechOptions): void;
/**
 * Speaks `text` synchronously. Rejects when the request fails, or with
 * NotAcknowledgedError when no acknowledgement came within the reply
 * time-out; resolves when the completion event is set. Waits without
 * holding a thread (the event is tested every 10 ms), 65 s at most.
 *
 * The acknowledgement is awaited after the library has released its
 * transaction lock, on the protocol's one reply event, shared by every
 * client: another client's reply can be taken for this one's, and a
 * genuine acknowledgement taken by another client is lost here (a
 * NotAcknowledgedError for a speech the host has). The completion event
 * follows the last synchronous speech of any client, or a stop, and is set
 * at the latest 60 s after the acknowledgement: resolving does not prove
 * that this text was spoken to the end.
 */
export declare function speakSync(text: string | AnsiBytes, options?: SpeechOptions): Promise<void>;
/** As `speak`, through the one-call form: posted unless `flags` has `SpeechFlag.Sync`. */
export declare function speakSimple(text: string, param1?: number, flags?: number, param3?: number): void;
/** As `speakSimple` for ANSI bytes in the calling thread's code page. */
export declare function speakSimpleAnsi(text: AnsiBytes, param1?: number, flags?: number, param3?: number): void;
export declare function stop(stopParam?: number): void;
/** The host's answer; 0 also when its window did not answer in time. */
export declare function speakingNow(): number;
export declare function hasSyncSpeechDone(): boolean;

/**
 * Hands the host one character to speak, posted: the host never says it has
 * read it. The library makes the next request wait up to 200 ms for the
 * host's window to take it, and a host busy for longer loses it although
 * this call returned. A letter has no synchronous form.
 */
export declare function speakLetter(character: string | number, value?: number): void;
/** As `speakLetter` for the first character of ANSI bytes; posted the same way. */
export declare function speakAnsiLetter(letter: AnsiBytes, value?: number): void;
export declare function letterReading(character: string | number, value?: number, room?: number): string;
export declare function ansiLetterReading(letter: AnsiBytes, value?: number, room?: number): Buffer;
export declare function shortcutKeys(command: number): ShortcutKey[];
