// Output buffers of the reading calls, prefilled with a value that no call
// writes, so that a case sees exactly which units or bytes a call wrote.
#ifndef LMRTEST_LETTER_BUFFERS_H
#define LMRTEST_LETTER_BUFFERS_H

#include <string>

constexpr wchar_t UntouchedUnit = 0xCCCC;
constexpr char UntouchedByte = '#';

inline std::wstring UntouchedUnits(size_t count) { return std::wstring(count, UntouchedUnit); }
inline std::string UntouchedBytes(size_t count) { return std::string(count, UntouchedByte); }

// A buffer of `total` after a call that wrote `written` at its start.
inline std::wstring AfterCall(const std::wstring &written, size_t total) {
    return written + UntouchedUnits(total - written.size());
}
inline std::string AfterCall(const std::string &written, size_t total) {
    return written + UntouchedBytes(total - written.size());
}

#endif
