/* Speaks only where the host is installed: LMRManip.dll is loaded at run
 * time, so the program also starts, and goes on without speech, on a machine
 * without the DLL or with the host not running. */
#include <stdio.h>
#include <windows.h>

#include "LMRManip.h"

/* The exports this program uses, found by their plain names. */
typedef struct Speech {
    HMODULE library;
    PFN_IsLumeralAlive IsLumeralAlive;
    PFN_LumeralSimpleSpeechW LumeralSimpleSpeechW;
    PFN_GetLumeralLastError GetLumeralLastError;
} Speech;

/* GetProcAddress gives a generic function pointer; the PFN_ types give it
 * back its signature and calling convention. The cast goes through the
 * generic function type `void (*)(void)`, which GCC accepts without
 * -Wcast-function-type in both widths (FARPROC returns INT_PTR in 64-bit). */
typedef void (*AnyFunction)(void);

static AnyFunction Export(HMODULE library, const char *name) {
    return (AnyFunction)GetProcAddress(library, name);
}

static int LoadSpeech(Speech *speech) {
    speech->library = LoadLibraryA("LMRManip.dll");
    if (!speech->library) return 0;
    speech->IsLumeralAlive = (PFN_IsLumeralAlive)Export(speech->library, "IsLumeralAlive");
    speech->LumeralSimpleSpeechW = (PFN_LumeralSimpleSpeechW)Export(speech->library, "LumeralSimpleSpeechW");
    speech->GetLumeralLastError = (PFN_GetLumeralLastError)Export(speech->library, "GetLumeralLastError");
    if (speech->IsLumeralAlive && speech->LumeralSimpleSpeechW && speech->GetLumeralLastError) return 1;
    FreeLibrary(speech->library);
    return 0;
}

int main(void) {
    const wchar_t *text = L"Hello from a program that loaded LMRManip.dll itself.";
    Speech speech;
    if (!LoadSpeech(&speech)) {
        printf("LMRManip.dll is not installed (or lacks an export): going on without speech\n");
        return 0;
    }
    if (!speech.IsLumeralAlive()) {
        printf("the host is not running: going on without speech\n");
    } else if (speech.LumeralSimpleSpeechW(text, 0, 0, 0)) {
        printf("spoken\n");
    } else {
        printf("speech failed: last error %d\n", speech.GetLumeralLastError());
    }
    FreeLibrary(speech.library);
    return 0;
}
