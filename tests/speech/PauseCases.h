// Pause insertion cases, shared by the native test of the rewrite and the
// test of the same cases through the DLL. "·" in a name is one space.
#ifndef LMRTEST_PAUSE_CASES_H
#define LMRTEST_PAUSE_CASES_H

#include <string>
#include <vector>

struct PauseCase {
    const char *name;
    std::u16string input;
    int pauseUnit;
    bool rewritten;
    std::u16string output;  // what is sent: the input itself when not rewritten
};

inline std::u16string Spaces(size_t n) { return std::u16string(n, u' '); }

// Short words between single spaces: the tags fill the output until the
// rest of the text no longer fits behind them.
inline std::u16string ManyShortWords() {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"a ";
    return text + u"end";
}

inline std::vector<PauseCase> PauseCases() {
    return {
        {"empty", u"", 20, false, u""},
        {"abc", u"abc", 20, false, u"abc"},
        {"one space", u" ", 20, true, u" "},
        {"abc·", u"abc ", 20, true, u"abc "},
        {"ab·cd", u"ab cd", 20, true, u"ab\\Pau=20\\cd"},
        {"hello···world··again", u"hello   world  again", 20, true, u"hello\\Pau=60\\world\\Pau=40\\again"},
        {"··abc", u"  abc", 20, true, u"\\Pau=40\\abc"},
        {"hello·world·", u"hello world ", 20, true, u"hello\\Pau=20\\world"},
        {"····", u"    ", 20, true, u""},
        {"a·b·c", u"a b c", 20, true, u"a\\Pau=20\\b c"},
        // The room test at its edge: with length L, a segment of s units stops
        // the rewriting once s >= 3L - outLen - 10 (here L = 4 and outLen = 0,
        // so s = 2 stops it and s = 1 does not).
        {"ab·c", u"ab c", 20, true, u"ab c"},
        {"a·bc", u"a bc", 20, true, u"a\\Pau=20\\bc"},
        {"ab·cd, unit 0", u"ab cd", 0, true, u"ab\\Pau=0\\cd"},
        {"ab, 7 spaces, cd, unit 10000", u"ab" + Spaces(7) + u"cd", 10000, true, u"ab\\Pau=60000\\cd"},
        {"abcd, tab, ef·gh", u"abcd\tef gh", 20, true, u"abcd\tef\\Pau=20\\gh"},
        // The rest would pass the output's room: the text goes unchanged.
        {"many short words", ManyShortWords(), 20, false, ManyShortWords()},
    };
}

#endif
