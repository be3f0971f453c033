/* Formatted text of the project's own, for the programs and the test-host
 * library: a C runtime's printf family differs between runtimes, and one
 * built as foreign code (an emulator's built-in DLL) may misread a
 * variadic call's arguments. */
#ifndef LMRMANIP_FORMAT_TEXT_H
#define LMRMANIP_FORMAT_TEXT_H

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes `format` with its arguments into `out` (room > 0), cut to fit and
 * always ended. It knows %s, %d, %u, %lu, %X and %x (and %lX, %lx), each
 * with an optional zero-padded width (%08X), and %%. */
void FormatText(char *out, size_t room, const char *format, ...);
void FormatTextList(char *out, size_t room, const char *format, va_list args);

#ifdef __cplusplus
}
#endif

#endif
