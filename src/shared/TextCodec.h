// Text between UTF-16 and a byte encoding (UTF-8 or an ANSI code page) for
// the client, which keeps its texts in std::string and std::wstring.
// Written inline here: the library and the host have no use for them and are
// built without the standard library.
#ifndef LMRMANIP_TEXT_CODEC_H
#define LMRMANIP_TEXT_CODEC_H

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

// `units` UTF-16 units (-1: up to the first NUL) as bytes of `codePage`; a
// character the code page lacks becomes its default character.
inline std::string NarrowText(const wchar_t *text, int units = -1, UINT codePage = CP_UTF8) {
    if (units < 0) units = lstrlenW(text);
    if (units == 0) return std::string();
    int bytes = WideCharToMultiByte(codePage, 0, text, units, nullptr, 0, nullptr, nullptr);
    std::string converted(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0) WideCharToMultiByte(codePage, 0, text, units, &converted[0], bytes, nullptr, nullptr);
    return converted;
}

// Appends `bytes` bytes of `text` converted from `codePage`. `flags` as
// MultiByteToWideChar takes them: with MB_ERR_INVALID_CHARS a text that
// holds an invalid sequence gives false and appends nothing; without, such
// sequences are substituted.
inline bool AppendWideText(const char *text, size_t bytes, std::wstring &units, UINT codePage = CP_UTF8,
                           DWORD flags = 0) {
    if (bytes == 0) return true;
    int count = MultiByteToWideChar(codePage, flags, text, (int)bytes, nullptr, 0);
    if (count <= 0) return false;
    size_t at = units.size();
    units.resize(at + count);
    MultiByteToWideChar(codePage, flags, text, (int)bytes, &units[at], count);
    return true;
}

// `text`, up to its first NUL, converted from `codePage`, invalid sequences
// substituted.
inline std::wstring WideText(const std::string &text, UINT codePage = CP_UTF8) {
    std::wstring units;
    AppendWideText(text.c_str(), (size_t)lstrlenA(text.c_str()), units, codePage);
    return units;
}

// The words of this process's command line, the program's name first, as
// UTF-8: every character kept whatever the ANSI code page. Needs shell32.
inline std::vector<std::string> CommandLineWords() {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    for (int i = 0; wide && i < count; ++i) words.push_back(NarrowText(wide[i]));
    LocalFree(wide);
    return words;
}

#endif
