/* Output and checks for the MSVC-style test programs, which have no C
 * runtime of their own: text goes straight to the standard output handle,
 * and each failed check counts towards the exit code. */
#ifndef LMR_KIT_MSVC_CHECKS_H
#define LMR_KIT_MSVC_CHECKS_H

#include <windows.h>

static int g_Failures;

static void Print(const char *text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)lstrlenA(text), &written, NULL);
}

static void Check(int passed, const char *what) {
    Print(passed ? "ok:   " : "FAIL: ");
    Print(what);
    Print("\n");
    if (!passed) ++g_Failures;
}

#endif
