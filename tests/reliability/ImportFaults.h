// Every import of the loaded DLL that can fail, redirected so that a test can
// fail its k-th call and can see which handles, views, heap blocks and module
// references the DLL holds when a call returns.
#ifndef LMRTEST_IMPORT_FAULTS_H
#define LMRTEST_IMPORT_FAULTS_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ImportHook.h"

// How the test treats one import of the DLL.
enum ImportKind {
    Failable,  // can fail; made to fail in turn
    Counted,   // releases something; counted, never failed
    Harmless,  // nothing the DLL could do differently if it failed
    Runtime,   // harmless too: the C runtime's start-up, absent from a DLL built without one
};

struct ImportEntry {
    const char *dll;
    const char *function;
    ImportKind kind;
    void *wrapper;  // null for Harmless and Runtime
};

// The classification; an import of the DLL that it lacks is an error.
const std::vector<ImportEntry> &ImportTable();
// Imports of `module` as "DLL!Function", read from its import descriptors.
std::vector<std::string> ModuleImports(HMODULE module);
// Finds the table entry of an import; null when the table lacks it.
const ImportEntry *Classify(const std::string &dll, const std::string &function);

// What the DLL holds that it opened since the last ResetFaultCounts.
struct Holdings {
    std::vector<HANDLE> handles;  // created or opened, not closed
    int views;                    // mapped, not unmapped
    int heapBlocks;               // allocated, not freed
    int moduleReferences;         // taken, not given back
    int strayCloses;              // closes of handles not opened since
    bool keyTableKept;            // the one kept handle is the key table's
    int notifierExits;
};

void ResetFaultCounts();
// Makes call number `nth` (from 1) of `function` fail; 0 fails none.
void FailCall(const char *function, int nth);
// Calls of each failable import since the last reset.
int CallsOf(const char *function);
// True when the armed failure was reached.
bool FailureInjected();
Holdings CurrentHoldings();

// All wrappers placed in the DLL's import address table for their lifetime.
class ImportFaults {
public:
    explicit ImportFaults(HMODULE module);

private:
    std::vector<std::unique_ptr<ImportHook>> hooks_;
};

// While it lives, the export tables of the system DLLs give the wrappers
// for every hooked function, so that a LoadLibrary of the DLL binds its
// imports to them and its load-time calls can be failed and counted too.
// (The import table of a DLL not yet loaded cannot be patched; what the
// loader copies into it can.) A DLL loaded this way keeps the wrappers in
// its import table until it unloads: install no ImportFaults on it.
class ExportRedirect {
public:
    ExportRedirect();
    ~ExportRedirect();
    ExportRedirect(const ExportRedirect &) = delete;
    ExportRedirect &operator=(const ExportRedirect &) = delete;

private:
    struct Slot {
        DWORD *cell;
        DWORD saved;
    };
    std::vector<Slot> slots_;
};

#endif
