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

/* The compilers check each call's arguments against its format as printf's
 * (GCC's "printf" on MinGW would be msvcrt's dialect, so its GNU one is
 * named). `formatAt` and `argumentsAt` count the parameters from 1;
 * `argumentsAt` is 0 for a va_list. */
#if defined(__clang__)
#define LMR_FORMAT_CHECKED(formatAt, argumentsAt) __attribute__((format(printf, formatAt, argumentsAt)))
#elif defined(__GNUC__)
#define LMR_FORMAT_CHECKED(formatAt, argumentsAt) __attribute__((format(gnu_printf, formatAt, argumentsAt)))
#else
#define LMR_FORMAT_CHECKED(formatAt, argumentsAt)
#endif

/* Writes `format` with its arguments into `out` (room > 0), cut to fit and
 * always ended. It knows %s, and %d, %u, %X and %x each with an optional
 * 'l' for a long argument (%ld, %lu, %lX, %lx) and an optional zero-padded
 * width (%08X, %04x), and %%. Anything else that printf would take (%c,
 * %p, %f, a width without its leading zero or on %s, flags such as '-', a
 * precision, 'll', 'z' or 'h', %ls) is not converted: as the type of its
 * argument is not known, that conversion and the rest of the format are
 * written as they stand, and no further argument is read. */
void FormatText(char *out, size_t room, const char *format, ...) LMR_FORMAT_CHECKED(3, 4);
void FormatTextList(char *out, size_t room, const char *format, va_list args) LMR_FORMAT_CHECKED(3, 0);

#ifdef __cplusplus
}
#endif

#endif
