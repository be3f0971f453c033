// Which code page ANSI text from the calling thread is in.
#include "characters/Characters.h"
#include "context/LibraryContext.h"

namespace {

constexpr int DefaultAnsiCodePageChars = 7;

// NT 5 and later convert with the thread's own ANSI code page directly.
UINT ThreadCodePage() { return CP_THREAD_ACP; }

// Older systems have no thread code page: ask the thread locale each time.
UINT LocaleCodePage() {
    char text[DefaultAnsiCodePageChars];
    if (!GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, text, DefaultAnsiCodePageChars) ||
        !text[0])
        return GetACP();
    UINT codePage = 0;
    for (const char *p = text; *p; ++p) codePage = codePage * 10 + (signed char)*p - '0';
    return codePage ? codePage : GetACP();
}

UINT ChooseCodePage() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    bool modernNt = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
    CodePageFunction chosen = modernNt ? ThreadCodePage : LocaleCodePage;
    // Threads racing through their first call all make the same choice.
    InterlockedExchangePointer((PVOID volatile *)&g_Context.CodePageResolver, (PVOID)chosen);
    return g_Context.CodePageResolver();
}

}  // namespace

UINT ResolveCodePage() {
    CodePageFunction resolver = g_Context.CodePageResolver;
    return resolver ? resolver() : ChooseCodePage();
}
