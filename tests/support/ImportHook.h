// Redirects one import of a loaded module, for faults and counts a test
// cannot cause from outside. Put back when the object ends.
#ifndef LMRTEST_IMPORT_HOOK_H
#define LMRTEST_IMPORT_HOOK_H

#include <windows.h>

class ImportHook {
public:
    // `dll` is matched without regard to case, e.g. "kernel32.dll".
    ImportHook(HMODULE module, const char *dll, const char *function, void *replacement);
    ~ImportHook();
    ImportHook(const ImportHook &) = delete;
    ImportHook &operator=(const ImportHook &) = delete;

    bool installed() const { return slot_ != nullptr; }
    // The function the slot held before.
    template <typename F>
    F original() const {
        return (F)original_;
    }

private:
    void **slot_ = nullptr;
    void *original_ = nullptr;
};

#endif
