/* The start of an ARM64 console program built by aarch64-w64-mingw32.cmake,
 * which links no MinGW-w64 runtime (Debian has none for ARM64): what a
 * runtime's start-up code and helper library would give a C program that
 * calls the C library of msvcrt.dll. The toolchain compiles this file and
 * links it into every executable.
 *
 * - mainCRTStartup, the linker's default entry point: main with the
 *   arguments msvcrt.dll parsed, then exit() with its result, which runs
 *   the atexit handlers and flushes stdout.
 * - __acrt_iob_func, through which MinGW-w64's stdio.h reaches stdin,
 *   stdout and stderr; msvcrt.dll has __iob_func instead.
 * - __ms_vsnprintf, which stdio.h's snprintf and vsnprintf call: C99's
 *   vsnprintf over msvcrt.dll's _vsnprintf, which neither ends a text it
 *   cuts nor says how long the whole one is.
 * - __chkstk, which clang calls before a frame of more than a page: x15
 *   holds the frame's size in units of 16 bytes, and each page below sp is
 *   touched in turn, so that the stack's guard page moves down one page at
 *   a time. Uses only x16 and x17, which a call may clobber on its way.
 *
 * No C++ static constructors are run: C programs, or C++ ones with none. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv, char **env);
int __cdecl __getmainargs(int *argc, char ***argv, char ***env, int expandWildcards, int *startInfo);
void mainCRTStartup(void);

void mainCRTStartup(void) {
    int argc = 0, startInfo = 0;
    char **argv = NULL, **env = NULL;
    __getmainargs(&argc, &argv, &env, 0, &startInfo);
    exit(main(argc, argv, env));
}

static FILE *__cdecl StandardStream(unsigned index) { return &__iob_func()[index]; }
/* stdio.h declares it imported, so its callers read this pointer. */
FILE *(__cdecl *__imp___acrt_iob_func)(unsigned) = StandardStream;

int __cdecl __ms_vsnprintf(char *out, size_t room, const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = _vsnprintf(out, room, format, args);
    if (room && (length < 0 || (size_t)length >= room)) out[room - 1] = '\0';
    if (length < 0) length = _vscprintf(format, again);
    va_end(again);
    return length;
}

__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    lsl x16, x15, #4\n"
        "    mov x17, sp\n"
        "1:  sub x17, x17, #4096\n"
        "    subs x16, x16, #4096\n"
        "    ldr xzr, [x17]\n"
        "    b.gt 1b\n"
        "    ret\n");
