#include "LetterCommands.h"

#include <vector>

#include "LMRManip.h"
#include "shared/Numbers.h"
#include "shared/TextCodec.h"

namespace {

// The most that the ANSI reading ever gives back, with its terminator.
constexpr int DefaultRoom = 1027;
constexpr int MaxRoom = 65536;

struct LetterOptions {
    bool ansi = false;
    int room = DefaultRoom;
    std::string character;
    int value = 0;
};

// [--ansi] [--room N] CHAR [VALUE]; --room only for a reading.
LetterOptions ReadLetterOptions(const Arguments &args, bool takesRoom) {
    LetterOptions options;
    size_t i = 0;
    for (; i < args.size() && args[i].compare(0, 2, "--") == 0; ++i) {
        if (args[i] == "--ansi") {
            options.ansi = true;
        } else if (takesRoom && args[i] == "--room") {
            if (i + 1 == args.size()) throw UsageError("--room needs a value");
            options.room = NumberAt(args, ++i);
        } else {
            throw UsageError("unknown option '" + args[i] + "'");
        }
    }
    // A room of 0 or less goes to the library, which rejects it.
    if (options.room > MaxRoom) throw UsageError("--room is at most 65536");
    if (i == args.size()) throw UsageError("CHAR is missing");
    options.character = args[i++];
    if (i < args.size()) options.value = NumberAt(args, i++);
    if (i < args.size()) throw UsageError("too many arguments");
    return options;
}

// CHAR as a number (65, 0x41), else as the one character it is ("A"): a
// UTF-16 unit either way. Digits are a number, so the letter 7 is 55.
int CharacterNumber(const std::string &word) {
    uint32_t character;
    if (ParseNumber32(word.c_str(), &character)) return (int)character;
    std::wstring units = WideText(word);
    if (units.size() != 1)
        throw UsageError("CHAR is neither a number nor one UTF-16 unit: '" + word +
                         "' (a character beyond U+FFFF is two units: give one as a number)");
    return (int)units[0];
}

std::string AnsiText(const std::string &utf8) { return NarrowText(WideText(utf8).c_str(), -1, CP_ACP); }

}  // namespace

Reply RunLetter(const Arguments &args) {
    LetterOptions options = ReadLetterOptions(args, false);
    Reply reply;
    reply.zeroIsFailure = true;
    reply.result = options.ansi
                       ? LumeralSpeechAnsiLetter(AnsiText(options.character).c_str(), options.value)
                       : LumeralSpeechUnicodeLetter(CharacterNumber(options.character), options.value);
    return reply;
}

Reply RunReading(const Arguments &args) {
    LetterOptions options = ReadLetterOptions(args, true);
    size_t room = options.room > 0 ? (size_t)options.room : 1;
    Reply reply;
    reply.zeroIsFailure = true;
    std::string reading;
    if (options.ansi) {
        std::vector<char> buffer(room, 0);
        reply.result = GetLumeralAnsiLetterReading(AnsiText(options.character).c_str(), options.value,
                                                   buffer.data(), options.room);
        reading = NarrowText(WideText(buffer.data(), CP_ACP).c_str());
    } else {
        std::vector<wchar_t> buffer(room, 0);
        reply.result = GetLumeralUnicodeLetterReading(CharacterNumber(options.character), options.value,
                                                      buffer.data(), options.room);
        reading = NarrowText(buffer.data());
    }
    // Also after a late reply, which leaves a reading behind with result 0.
    if (reply.result || !reading.empty()) reply.note = "reading: " + reading;
    return reply;
}
