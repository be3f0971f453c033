#include "Arguments.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr uint64_t MaxMagnitude = 0xFFFFFFFFull;
constexpr uint64_t MaxNegativeMagnitude = 0x80000000ull;

int DigitValue(char c, unsigned base) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit >= 0 && (unsigned)digit < base ? digit : -1;
}

}  // namespace

bool ParseNumber(const std::string &text, int &value) {
    const char *p = text.c_str();
    bool negative = *p == '-';
    if (negative) ++p;
    unsigned base = 10;
    // Hex spells a bit pattern, so it takes no sign.
    if (!negative && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (*p == '\0') return false;
    uint64_t magnitude = 0;
    for (; *p; ++p) {
        int digit = DigitValue(*p, base);
        if (digit < 0) return false;
        magnitude = magnitude * base + (unsigned)digit;
        if (magnitude > MaxMagnitude) return false;
    }
    if (negative && magnitude > MaxNegativeMagnitude) return false;
    uint32_t bits = (uint32_t)magnitude;
    value = (int)(negative ? 0u - bits : bits);
    return true;
}

int NumberAt(const Arguments &args, size_t index) {
    int value = 0;
    if (!ParseNumber(args.at(index), value))
        throw UsageError("not a 32-bit number: '" + args[index] + "' (use decimal or 0x-hex)");
    return value;
}

std::string Utf8FromWide(const wchar_t *text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &converted[0], bytes, nullptr, nullptr);
    return converted;
}

std::string AnsiFromWide(const std::wstring &text) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string converted(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &converted[0], bytes, nullptr, nullptr);
    return converted;
}

std::wstring WideFromAnsi(const std::string &text) {
    int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring converted(units > 0 ? units - 1 : 0, L'\0');
    if (units > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &converted[0], units);
    return converted;
}

std::wstring WideFromUtf8(const std::string &text) {
    int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring converted(units > 0 ? units - 1 : 0, L'\0');
    if (units > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &converted[0], units);
    return converted;
}
