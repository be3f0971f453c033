#include "SpeechCommands.h"

#include <windows.h>

#include "LMRManip.h"
#include "shared/ParseFailure.h"

namespace {

// How long `say --notify` waits for its event: past the library's own bound
// of 60 s after the acknowledgement.
constexpr DWORD NotifyWait = 65000;

struct SayOptions {
    bool ansi, notify;
    unsigned flags;
    int params[3];
    Text text;  // UTF-8; released by the caller
};

// Text files on Windows often start with a byte-order mark: one of UTF-8
// is dropped, and one of UTF-16LE makes the rest read as UTF-16LE (a last
// odd byte dropped).
void AppendUtf8FromMarkedText(Text &text, const Text &bytes) {
    const char *at = TextOf(bytes);
    if (StartsWith(at, "\xEF\xBB\xBF")) {
        AppendBytes(text, at + 3, bytes.count - 3);
    } else if (StartsWith(at, "\xFF\xFE")) {
        Units units = {};
        for (size_t i = 2; i + 1 < bytes.count; i += 2) {
            wchar_t unit = (wchar_t)((unsigned char)at[i] | (unsigned char)at[i + 1] << 8);
            if (!Append(units, unit)) break;
        }
        AppendUnitsAsUtf8(text, units.items, units.count);
        Release(units);
    } else {
        AppendPiece(text, bytes);
    }
}

// UTF-8, or text marked as UTF-8 or UTF-16LE; line ends at the end dropped.
// The handle's bytes as they are: a text-mode read would end a UTF-16 text
// at its first 0x1A byte (U+011A is 1A 01) and change its CR LF pairs.
void ReadStandardInput(Text &text) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    Text bytes = {};
    char buffer[4096];
    DWORD got;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) AppendBytes(bytes, buffer, got);
    AppendUtf8FromMarkedText(text, bytes);
    Release(bytes);
    while (text.count && (text[text.count - 1] == '\n' || text[text.count - 1] == '\r'))
        Truncate(text, text.count - 1);
}

// The number after the option word at `i`, which moves on to it.
bool OptionValue(const Arguments &args, size_t &i, int &value, Text &error) {
    return NumberAt(args, ++i, value, error);
}

// Option words, then the text ("-" reads it from standard input as UTF-8).
bool ReadSayOptions(const Arguments &args, SayOptions &options, Text &error) {
    size_t i = 0;
    for (; i + 1 < args.count; ++i) {
        const char *word = args[i];
        int flags;
        if (SameText(word, "--ansi")) options.ansi = true;
        else if (SameText(word, "--sync")) options.flags |= SpeechFlagSync;
        else if (SameText(word, "--pauses")) options.flags |= SpeechFlagInsertPauses;
        else if (SameText(word, "--notify")) options.notify = true;
        else if (SameText(word, "--flags")) {
            if (!OptionValue(args, i, flags, error)) return false;
            options.flags |= (unsigned)flags;
        } else if (SameText(word, "--param1")) {
            if (!OptionValue(args, i, options.params[0], error)) return false;
        } else if (SameText(word, "--param2")) {
            if (!OptionValue(args, i, options.params[1], error)) return false;
        } else if (SameText(word, "--param3")) {
            if (!OptionValue(args, i, options.params[2], error)) return false;
        } else {
            return Fail(error, "unknown option '", word, "'");
        }
    }
    if (i + 1 != args.count) return Fail(error, "the text must come last");
    if (SameText(args[i], "-")) ReadStandardInput(options.text);
    else AppendPiece(options.text, args[i]);
    return true;
}

// The full request: synchronous with a completion event, waited for here.
void SayAndWaitForCompletion(const SayOptions &options, const Units &wide, const Text &ansi, Reply &reply) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = options.params[0];
    request.SpeechParam2 = options.params[1];
    request.SpeechParam3 = options.params[2];
    request.Flags = options.flags | SpeechFlagSync | SpeechFlagNotify;
    request.NotifyEvent = done;
    request.IsAnsi = options.ansi;
    request.Length = options.ansi ? (unsigned)ansi.count : (unsigned)wide.count;
    request.Text = options.ansi ? (const void *)TextOf(ansi) : (const void *)UnitsOf(wide);
    reply.result = LumeralSpeech(&request);
    reply.zeroIsFailure = true;
    // A failed call has either set the event already (the request was placed
    // but not acknowledged) or never placed the request, which leaves the
    // event unset for good: only a success has a completion to wait for.
    DWORD wait = reply.result ? NotifyWait : 0;
    bool notified = done && WaitForSingleObject(done, wait) == WAIT_OBJECT_0;
    Compose(reply.note, "notified: ", notified ? "yes" : "no");
    if (done) CloseHandle(done);
}

void Say(const SayOptions &options, Reply &reply) {
    // The text up to its first NUL, invalid UTF-8 substituted.
    Units wide = {};
    AppendBytesAsUnits(wide, TextOf(options.text), TextLength(TextOf(options.text)), CP_UTF8);
    Text ansi = {};
    if (options.ansi) AppendUnitsAsBytes(ansi, wide.items, wide.count, CP_ACP);
    if (options.notify || options.params[1]) {
        SayAndWaitForCompletion(options, wide, ansi, reply);
    } else {
        reply.zeroIsFailure = true;
        int flags = (int)options.flags;
        reply.result = options.ansi
                           ? LumeralSimpleSpeechA(TextOf(ansi), options.params[0], flags, options.params[2])
                           : LumeralSimpleSpeechW(UnitsOf(wide), options.params[0], flags, options.params[2]);
    }
    Release(ansi);
    Release(wide);
}

}  // namespace

bool RunSay(const Arguments &args, Reply &reply, Text &error) {
    SayOptions options = {};
    bool read = ReadSayOptions(args, options, error);
    if (read) Say(options, reply);
    Release(options.text);
    return read;
}

bool RunStop(const Arguments &args, Reply &, Text &error) {
    int value = 0;
    if (args.count && !NumberAt(args, 0, value, error)) return false;
    StopLumeralSpeech(value);
    return true;
}

bool RunSpeaking(const Arguments &, Reply &reply, Text &) {
    reply.result = IsLumeralSpeakingNow();
    return true;
}

bool RunSyncDone(const Arguments &, Reply &reply, Text &) {
    reply.result = HasSyncSpeechDone();
    reply.zeroIsFailure = true;
    return true;
}
