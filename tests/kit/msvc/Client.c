/* A client built MSVC-style (clang, lld-link) against LMRManip.lib, with no C
 * runtime. It links only if the import library maps the stdcall names that
 * this compiler emits for the header's declarations (_GetLMDllAttributeInt@4
 * and so on) onto the DLL's exports, and it runs only if they resolve when
 * the DLL is loaded. */
#include "LMRManip.h"
#include "Checks.h"

/* The entry point itself: there is no C runtime to call main. */
void __cdecl ClientEntry(void) {
    Check(GetLMDllAttributeInt(LMR_ATTR_FIXED) == 5, "GetLMDllAttributeInt(1) is 5");
    SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, 70000);
    Check(GetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT) == 4464,
          "SetLMDllAttributeInt(1000, 70000) keeps the low 16 bits");
    Check(GetLumeralLastError() == 0, "nothing has failed yet");
    Check(LumeralSimpleSpeechW(NULL, 0, 0, 0) == 0, "LumeralSimpleSpeechW(NULL, ...) fails");
    Check(GetLumeralLastError() == LMR_ERR_INVALID_ARGUMENT, "and reports LMR_ERR_INVALID_ARGUMENT");
    /* Speech goes through exactly when a host runs (the release archive's
     * test starts one and checks that it received this text). */
    if (IsLumeralAlive()) {
        Check(LumeralSimpleSpeechW(L"Hello from an MSVC-style client.", 0, 0, 0) == 1,
              "with a host, LumeralSimpleSpeechW speaks");
    } else {
        Check(LumeralSimpleSpeechW(L"Hello from an MSVC-style client.", 0, 0, 0) == 0 &&
                  GetLumeralLastError() == LMR_ERR_HOST_NOT_FOUND,
              "without a host, LumeralSimpleSpeechW fails with LMR_ERR_HOST_NOT_FOUND");
    }
    ExitProcess(g_Failures ? 1 : 0);
}
