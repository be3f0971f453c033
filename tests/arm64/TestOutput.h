/* Output and checks of the ARM64 tree's test programs, which have no C
 * runtime of their own and print through msvcrt.dll's printf, as the other
 * trees' tests print through theirs. Each failed check counts towards the
 * exit code. */
#ifndef LMR_ARM64_TEST_OUTPUT_H
#define LMR_ARM64_TEST_OUTPUT_H

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static int g_Failures;

/* `what` is a printf format, with its arguments. Returns `passed`. */
static int Check(int passed, const char *what, ...) __attribute__((format(printf, 2, 3)));
static int Check(int passed, const char *what, ...) {
    va_list args;
    va_start(args, what);
    printf("%s", passed ? "ok:   " : "FAIL: ");
    vprintf(what, args);
    printf("\n");
    va_end(args);
    if (!passed) ++g_Failures;
    return passed;
}

/* Ends the program with the checks' verdict; exit() writes out what printf
 * still holds. */
static void Finish(void) { exit(g_Failures ? 1 : 0); }

#endif
