// Whole-string conversion between ANSI and UTF-16, and the first character of
// an ANSI string.
#include "LMRManip.h"
#include "characters/Characters.h"
#include "context/LibraryContext.h"

void LoadLeadBytes() {
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info)) return;
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i]; i += 2)
        for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) g_Context.LeadByte[b] = true;
}

// Flags 0: invalid sequences are substituted, not failed.
wchar_t *AnsiToWide(wchar_t *output, const char *input, int capacity, UINT codePage) {
    if (!output || !input) return nullptr;
    output[0] = 0;
    return MultiByteToWideChar(codePage, 0, input, -1, output, capacity) ? output : nullptr;
}

char *WideToAnsi(char *output, const wchar_t *input, int capacity, UINT codePage) {
    if (!output || !input) return nullptr;
    output[0] = 0;
    return WideCharToMultiByte(codePage, 0, input, -1, output, capacity, nullptr, nullptr) ? output : nullptr;
}

namespace {

// The first character (one byte, or a lead byte and the next one) of a
// non-empty string, NUL-terminated.
void TakeFirstCharacter(const char *text, char first[3]) {
    first[0] = first[1] = first[2] = 0;
    first[0] = text[0];
    if (text[1] && g_Context.LeadByte[(unsigned char)text[0]]) first[1] = text[1];
}

}  // namespace

LONG FirstCharacterUnit(const char *text, UINT codePage, int *unit) {
    if (!text || !text[0]) return LMR_ERR_INVALID_ARGUMENT;
    char first[3];
    TakeFirstCharacter(text, first);
    // Room for one unit per byte and the terminator.
    wchar_t wide[3];
    if (!AnsiToWide(wide, first, lstrlenA(first) + 1, codePage)) return LMR_ERR_NOT_INITIALISED;
    *unit = (int)(WORD)wide[0];
    return 0;
}
