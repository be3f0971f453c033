/*
 * PlantedDll.c - a DLL that does nothing but leave the file "planted-loaded"
 * beside itself when a process loads it. The bindings' tests copy it into a
 * folder as LMRManip.dll, where a binding must never take the DLL from (the
 * current folder), and check that the file never appears.
 */
#include <windows.h>

static void LeaveMarkerBesideModule(HINSTANCE module)
{
    wchar_t path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/')
        length--;
    lstrcpyW(path + length, L"planted-loaded");
    HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarkerBesideModule(module);
    return TRUE;
}
