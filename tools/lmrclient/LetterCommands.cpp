#include "LetterCommands.h"

#include <windows.h>

#include "LMRManip.h"
#include "shared/Numbers.h"
#include "shared/ParseFailure.h"

namespace {

// The most that the ANSI reading ever gives back, with its terminator.
constexpr int DefaultRoom = 1027;
constexpr int MaxRoom = 65536;

struct LetterOptions {
    bool ansi;
    int room;
    const char *character;
    int value;
};

// [--ansi] [--room N] CHAR [VALUE]; --room only for a reading.
bool ReadLetterOptions(const Arguments &args, bool takesRoom, LetterOptions &options, Text &error) {
    options = {false, DefaultRoom, "", 0};
    size_t i = 0;
    for (; i < args.count && StartsWith(args[i], "--"); ++i) {
        if (SameText(args[i], "--ansi")) {
            options.ansi = true;
        } else if (takesRoom && SameText(args[i], "--room")) {
            if (i + 1 == args.count) return Fail(error, "--room needs a value");
            if (!NumberAt(args, ++i, options.room, error)) return false;
        } else {
            return Fail(error, "unknown option '", args[i], "'");
        }
    }
    // A room of 0 or less goes to the library, which rejects it.
    if (options.room > MaxRoom) return Fail(error, "--room is at most 65536");
    if (i == args.count) return Fail(error, "CHAR is missing");
    options.character = args[i++];
    if (i < args.count && !NumberAt(args, i++, options.value, error)) return false;
    if (i < args.count) return Fail(error, "too many arguments");
    return true;
}

// CHAR as a number (65, 0x41), else as the one character it is ("A"): a
// UTF-16 unit either way. Digits are a number, so the letter 7 is 55.
bool CharacterNumber(const char *word, int &character, Text &error) {
    uint32_t number;
    if (ParseNumber32(word, &number)) {
        character = (int)number;
        return true;
    }
    Units units = {};
    AppendBytesAsUnits(units, word, TextLength(word), CP_UTF8);
    bool one = units.count == 1;
    if (one) character = (int)units[0];
    Release(units);
    return one || Fail(error, "CHAR is neither a number nor one UTF-16 unit: '", word,
                       "' (a character beyond U+FFFF is two units: give one as a number)");
}

// A UTF-8 word in the ANSI code page.
void AppendAnsiText(Text &ansi, const char *utf8) {
    Units units = {};
    AppendBytesAsUnits(units, utf8, TextLength(utf8), CP_UTF8);
    AppendUnitsAsBytes(ansi, units.items, units.count, CP_ACP);
    Release(units);
}

// A zeroed buffer of `room` items from the process heap, or null.
void *ZeroedBuffer(size_t room, size_t itemSize) {
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, room * itemSize);
}

// The reading the library left in `buffer`, in UTF-8: ANSI bytes, or
// UTF-16 units, up to the first NUL.
void AppendReading(Text &reading, const void *buffer, bool ansi) {
    if (ansi) {
        const char *bytes = (const char *)buffer;
        Units units = {};
        AppendBytesAsUnits(units, bytes, TextLength(bytes), CP_ACP);
        AppendUnitsAsUtf8(reading, units.items, units.count);
        Release(units);
    } else {
        const wchar_t *units = (const wchar_t *)buffer;
        AppendUnitsAsUtf8(reading, units, (size_t)lstrlenW(units));
    }
}

// The options of a letter or reading command, and its character as a
// number unless it is given as ANSI text.
bool ReadLetterRequest(const Arguments &args, bool reading, LetterOptions &options, int &character, Text &error) {
    return ReadLetterOptions(args, reading, options, error) &&
           (options.ansi || CharacterNumber(options.character, character, error));
}

}  // namespace

bool RunLetter(const Arguments &args, Reply &reply, Text &error) {
    LetterOptions options;
    int character = 0;
    if (!ReadLetterRequest(args, false, options, character, error)) return false;
    reply.zeroIsFailure = true;
    if (options.ansi) {
        Text ansi = {};
        AppendAnsiText(ansi, options.character);
        reply.result = LumeralSpeechAnsiLetter(TextOf(ansi), options.value);
        Release(ansi);
    } else {
        reply.result = LumeralSpeechUnicodeLetter(character, options.value);
    }
    return true;
}

bool RunReading(const Arguments &args, Reply &reply, Text &error) {
    LetterOptions options;
    int character = 0;
    if (!ReadLetterRequest(args, true, options, character, error)) return false;
    reply.zeroIsFailure = true;
    size_t room = options.room > 0 ? (size_t)options.room : 1;
    void *buffer = ZeroedBuffer(room, options.ansi ? sizeof(char) : sizeof(wchar_t));
    if (!buffer) return Fail(error, "no memory for a buffer of ", (uint32_t)room);
    if (options.ansi) {
        Text ansi = {};
        AppendAnsiText(ansi, options.character);
        reply.result = GetLumeralAnsiLetterReading(TextOf(ansi), options.value, (char *)buffer, options.room);
        Release(ansi);
    } else {
        reply.result = GetLumeralUnicodeLetterReading(character, options.value, (wchar_t *)buffer, options.room);
    }
    Text reading = {};
    AppendReading(reading, buffer, options.ansi);
    // Also after a late reply, which leaves a reading behind with result 0.
    if (reply.result || reading.count) Compose(reply.note, "reading: ", reading);
    Release(reading);
    HeapFree(GetProcessHeap(), 0, buffer);
    return true;
}
