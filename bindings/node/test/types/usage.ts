// A TypeScript user of the package: compiled against index.d.ts, never run.
// Each call is used as an application would, so that a declaration that
// drifts from the package (a name, an argument, a result) fails to compile.
import * as lmr from '../..';

async function speakAll(): Promise<void> {
    const alive: boolean = lmr.isAlive() && lmr.isReady();
    if (!alive) return;
    lmr.setAttribute(lmr.Attribute.ReplyTimeout, 3500);
    const pauseUnit: number = lmr.getAttribute(lmr.Attribute.PauseUnit);
    const registered: boolean = lmr.registerEvents(1, 2) && lmr.unregisterEvents(1, 2);
    lmr.command(1, 2);
    const answers: number[] = [lmr.getHostAttribute(7), lmr.getStatus(2), lmr.getStatus(2, 1), lmr.setStatus(4, 1), lmr.setStatus(4, 1, 2)];
    const { answer, second }: { answer: number; second: number } = lmr.voiceStopped();
    lmr.speak('text', { param1: 1, param2: 2, param3: 3, flags: lmr.SpeechFlag.InsertPauses });
    lmr.speak(Buffer.from('ANSI'));
    await lmr.speakSync('text');
    await lmr.speakSync(new Uint8Array([65]), { flags: lmr.SpeechFlag.Tagged });
    lmr.speakSimple('text', 0, 0, 0);
    lmr.speakSimpleAnsi(Buffer.from('text'));
    lmr.stop();
    lmr.stop(1);
    const speaking: number = lmr.speakingNow();
    const done: boolean = lmr.hasSyncSpeechDone();
    lmr.speakLetter('A');
    lmr.speakLetter(65, 1);
    lmr.speakAnsiLetter(Buffer.from('A'), 1);
    const reading: string = lmr.letterReading('A', 0, 16);
    const ansiReading: string = lmr.ansiLetterReading(Buffer.from('A')).toString('latin1');
    const keys: { modifier: number; key: number }[] = lmr.shortcutKeys(500);
    const where: string = lmr.libraryPath();
    const code: number = lmr.lastError();
    const raw: number = lmr.native().GetLumeralLastError();
    console.log(pauseUnit, registered, answers, answer, second, speaking, done, reading, ansiReading, keys, where, code, raw);
}

function describe(err: unknown): string {
    if (err instanceof lmr.BusyError) return `busy, code ${err.code} in ${err.call}`;
    if (err instanceof lmr.LmrError) return `${err.name} ${err.code === lmr.ErrorCode.HostNotFound ? 'no host' : err.code}`;
    if (err instanceof lmr.LibraryNotFoundError) return `no DLL at ${err.path}`;
    return String(err);
}

const errors: (typeof lmr.LmrError)[] = [
    lmr.HostNotFoundError, lmr.NotInitialisedError, lmr.BlockBusyError, lmr.NoReplyError, lmr.ReplyError,
    lmr.MarkedReplyError, lmr.BusyError, lmr.ReadingFailedError, lmr.BadRequestVersionError,
    lmr.InvalidArgumentError, lmr.NotAcknowledgedError, lmr.NotPostedError,
];
speakAll().catch((err) => console.error(describe(err), errors.length));

// Calls the declarations must refuse.
function misuses(): void {
    // @ts-expect-error: the wide call takes a string, not bytes
    lmr.speakSimple(Buffer.from('x'));
    // @ts-expect-error: the ANSI calls take bytes, not a string
    lmr.speakSimpleAnsi('x');
    // @ts-expect-error: a reading is text, not bytes
    lmr.letterReading('A').subarray(0, 1);
    // @ts-expect-error: setAttribute returns nothing
    const stored: number = lmr.setAttribute(lmr.Attribute.PauseUnit, 20);
    console.log(stored);
}
console.log(misuses.name);
