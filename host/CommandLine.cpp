#include "CommandLine.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name ends at the first blank, or is quoted whole: no
// backslash escapes in it.
const wchar_t *ProgramName(const wchar_t *at, Units &word) {
    bool quoted = *at == L'"';
    if (quoted) ++at;
    while (*at && (quoted ? *at != L'"' : !IsBlank(*at))) Append(word, *at++);
    if (quoted && *at) ++at;
    return at;
}

// One argument from `at`, which is not blank. Backslashes are plain unless
// a quote follows them: then each pair gives one, and an odd one makes the
// quote a plain one. The other quotes come in runs: the first begins or
// ends quoting, and in a run every third quote gives a plain one (so a
// doubled quote inside quotes gives one and ends quoting).
const wchar_t *Argument(const wchar_t *at, Units &word) {
    unsigned quotes = 0;  // 1 inside quotes; counts a run of quotes up to 3
    while (*at && (quotes || !IsBlank(*at))) {
        if (*at != L'\\' && *at != L'"') {
            Append(word, *at++);
            continue;
        }
        size_t backslashes = 0;
        while (*at == L'\\') ++backslashes, ++at;
        if (*at != L'"') {
            // Plain ones; what follows them (a blank may end the word) is
            // looked at afresh.
            while (backslashes--) Append(word, L'\\');
            continue;
        }
        for (size_t i = 0; i < backslashes / 2; ++i) Append(word, L'\\');
        ++at;
        if (backslashes % 2) {
            Append(word, L'"');
            continue;
        }
        ++quotes;
        for (; *at == L'"'; ++at) {
            if (++quotes == 3) {
                Append(word, L'"');
                quotes = 0;
            }
        }
        if (quotes == 2) quotes = 0;
    }
    return at;
}

void AddWord(List<Text> &words, Units &word) {
    Text utf8 = {};
    AppendUnitsAsUtf8(utf8, word.items, word.count);
    if (!Append(words, utf8)) Release(utf8);
    Truncate(word, 0);
}

}  // namespace

List<Text> SplitCommandLine(const wchar_t *line) {
    List<Text> words = {};
    Units word = {};
    const wchar_t *at = ProgramName(line, word);
    AddWord(words, word);
    for (;;) {
        while (IsBlank(*at)) ++at;
        if (!*at) break;
        at = Argument(at, word);
        AddWord(words, word);
    }
    Release(word);
    return words;
}

void ReleaseWords(List<Text> &words) {
    for (Text &word : words) Release(word);
    Release(words);
}
