#include "SpeechCommands.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "LMRManip.h"
#include "shared/TextCodec.h"

namespace {

// How long `say --notify` waits for its event: past the library's own bound
// of 60 s after the acknowledgement.
constexpr DWORD NotifyWait = 65000;

struct SayOptions {
    bool ansi = false, notify = false;
    unsigned flags = 0;
    int params[3] = {};
    std::string text;
};

// Text files on Windows often start with a byte-order mark: one of UTF-8
// is dropped, and one of UTF-16LE makes the rest read as UTF-16LE.
std::string Utf8FromMarkedText(const std::string &bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.compare(0, 2, "\xFF\xFE") != 0) return bytes;
    std::wstring wide((bytes.size() - 2) / 2, L'\0');
    if (!wide.empty()) std::memcpy(&wide[0], bytes.data() + 2, wide.size() * sizeof(wchar_t));
    return NarrowText(wide.c_str());
}

// UTF-8, or text marked as UTF-8 or UTF-16LE; line ends at the end dropped.
std::string ReadStandardInput() {
    // Binary, as text mode would end a UTF-16 text at its first 0x1A byte
    // (U+011A is 1A 01) and change its CR LF pairs.
    _setmode(_fileno(stdin), _O_BINARY);
    std::string bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
    std::string text = Utf8FromMarkedText(bytes);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Option words, then the text ("-" reads it from standard input as UTF-8).
SayOptions ReadSayOptions(const Arguments &args) {
    SayOptions options;
    size_t i = 0;
    for (; i + 1 < args.size(); ++i) {
        const std::string &word = args[i];
        if (word == "--ansi") options.ansi = true;
        else if (word == "--sync") options.flags |= SpeechFlagSync;
        else if (word == "--pauses") options.flags |= SpeechFlagInsertPauses;
        else if (word == "--notify") options.notify = true;
        else if (word == "--flags") options.flags |= (unsigned)NumberAt(args, ++i);
        else if (word == "--param1") options.params[0] = NumberAt(args, ++i);
        else if (word == "--param2") options.params[1] = NumberAt(args, ++i);
        else if (word == "--param3") options.params[2] = NumberAt(args, ++i);
        else throw UsageError("unknown option '" + word + "'");
    }
    if (i + 1 != args.size()) throw UsageError("the text must come last");
    options.text = args[i] == "-" ? ReadStandardInput() : args[i];
    return options;
}

// The full request: synchronous with a completion event, waited for here.
Reply SayAndWaitForCompletion(const SayOptions &options, const std::wstring &wide, const std::string &ansi) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = options.params[0];
    request.SpeechParam2 = options.params[1];
    request.SpeechParam3 = options.params[2];
    request.Flags = options.flags | SpeechFlagSync | SpeechFlagNotify;
    request.NotifyEvent = done;
    request.IsAnsi = options.ansi;
    request.Length = options.ansi ? (unsigned)ansi.size() : (unsigned)wide.size();
    request.Text = options.ansi ? (const void *)ansi.c_str() : (const void *)wide.c_str();
    Reply reply;
    reply.result = LumeralSpeech(&request);
    reply.zeroIsFailure = true;
    // A failed call has either set the event already (the request was placed
    // but not acknowledged) or never placed the request, which leaves the
    // event unset for good: only a success has a completion to wait for.
    DWORD wait = reply.result ? NotifyWait : 0;
    bool notified = done && WaitForSingleObject(done, wait) == WAIT_OBJECT_0;
    reply.note = std::string("notified: ") + (notified ? "yes" : "no");
    if (done) CloseHandle(done);
    return reply;
}

}  // namespace

Reply RunSay(const Arguments &args) {
    SayOptions options = ReadSayOptions(args);
    std::wstring wide = WideText(options.text);
    std::string ansi = options.ansi ? NarrowText(wide.c_str(), -1, CP_ACP) : std::string();
    if (options.notify || options.params[1]) return SayAndWaitForCompletion(options, wide, ansi);
    Reply reply;
    reply.zeroIsFailure = true;
    int flags = (int)options.flags;
    reply.result = options.ansi
                       ? LumeralSimpleSpeechA(ansi.c_str(), options.params[0], flags, options.params[2])
                       : LumeralSimpleSpeechW(wide.c_str(), options.params[0], flags, options.params[2]);
    return reply;
}

Reply RunStop(const Arguments &args) {
    StopLumeralSpeech(args.empty() ? 0 : NumberAt(args, 0));
    return Reply();
}

Reply RunSpeaking(const Arguments &) {
    Reply reply;
    reply.result = IsLumeralSpeakingNow();
    return reply;
}

Reply RunSyncDone(const Arguments &) {
    Reply reply;
    reply.result = HasSyncSpeechDone();
    reply.zeroIsFailure = true;
    return reply;
}
