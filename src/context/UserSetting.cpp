#include "context/UserSetting.h"

#include <windows.h>

namespace {

constexpr char SettingsRoot[] = "SOFTWARE\\Tamsoria\\Lumeral\\";
constexpr int MaxPostStopDelay = 1000;

}  // namespace

int ReadUserSetting(const char *subkey, const char *valueName, int fallback) {
    char path[1024];
    if (lstrlenA(SettingsRoot) + lstrlenA(subkey) >= (int)sizeof path) return fallback;
    lstrcpyA(path, SettingsRoot);
    lstrcatA(path, subkey);

    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
    // Data shorter than 4 bytes fills only the low bytes of the cell, the rest
    // keep the fallback's; the type is not examined.
    int cell = fallback;
    DWORD size = sizeof cell;
    LONG result = RegQueryValueExA(key, valueName, nullptr, nullptr, (BYTE *)&cell, &size);
    RegCloseKey(key);
    // Data longer than 4 bytes does not fit and leaves the cell undefined:
    // keep the fallback rather than whatever the system left there.
    if (result == ERROR_MORE_DATA) return fallback;
    return cell;
}

int ReadPostStopDelay(int fallback) {
    int delay = ReadUserSetting("LMRManip", "PostStopSpeech", fallback);
    if (delay > MaxPostStopDelay) return MaxPostStopDelay;
    if (delay < 0) return 0;
    return delay;
}
