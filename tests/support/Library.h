// LMRManip.dll loaded the way a client that finds it at run time loads it:
// LoadLibrary, exports looked up by their undecorated names.
#ifndef LMRTEST_LIBRARY_H
#define LMRTEST_LIBRARY_H

#include <windows.h>

#include <gtest/gtest.h>

#include "LMRManip.h"
#include "support/Process.h"

#define LMR_EXPORT(name) decltype(&::name) name = Resolve<decltype(&::name)>(#name)

struct Library {
    HMODULE module = LoadLibraryA(BinPath("LMRManip.dll").c_str());

    template <typename F>
    F Resolve(const char *name) {
        F f = module ? (F)(void *)GetProcAddress(module, name) : nullptr;
        EXPECT_TRUE(f) << "LMRManip.dll does not export " << name;
        return f;
    }

    LMR_EXPORT(GetLumeralLastError);
    LMR_EXPORT(SetLMDllAttributeInt);
    LMR_EXPORT(GetLMDllAttributeInt);
    LMR_EXPORT(IsLumeralAlive);
    LMR_EXPORT(GetLumeralAttribute);
    LMR_EXPORT(IsLumeralVoiceStopped);
    LMR_EXPORT(GetLumeralStatus);
    LMR_EXPORT(SetLumeralStatus);
    LMR_EXPORT(GetLumeralShortcutKey);
    LMR_EXPORT(LumeralSpeechAnsiLetter);
    LMR_EXPORT(LumeralSpeechUnicodeLetter);
    LMR_EXPORT(GetLumeralAnsiLetterReading);
    LMR_EXPORT(GetLumeralUnicodeLetterReading);
    LMR_EXPORT(LumeralCommand);
    LMR_EXPORT(RegisterEventMessage);
    LMR_EXPORT(UnregisterEventMessage);
    LMR_EXPORT(StopLumeralSpeech);
    LMR_EXPORT(LumeralSpeech);
    LMR_EXPORT(HasSyncSpeechDone);
    LMR_EXPORT(IsLumeralSpeakingNow);
    LMR_EXPORT(LumeralSimpleSpeechW);
    LMR_EXPORT(LumeralSimpleSpeechA);

    Library() { EXPECT_TRUE(module) << "cannot load LMRManip.dll: error " << GetLastError(); }
    ~Library() {
        if (module) FreeLibrary(module);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
};

#undef LMR_EXPORT

// Leaves code 101 in LastError, for a test that the call under test either
// keeps or replaces.
inline void MarkLastError(Library &lib) {
    lib.GetLMDllAttributeInt(2);
    ASSERT_EQ(101, lib.GetLumeralLastError());
}

#endif
