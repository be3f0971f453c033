// The Windows version Wine reports to one program, set per executable name.
#ifndef LMRTEST_REPORTED_VERSION_H
#define LMRTEST_REPORTED_VERSION_H

#include <windows.h>

#include <string>

// Processes of `program` (e.g. "speech_tests.exe") started while this lives
// see `version` ("win98", "nt40"); the setting goes when it ends.
class ReportedVersion {
public:
    ReportedVersion(const char *program, const char *version)
        : key_(std::string("Software\\Wine\\AppDefaults\\") + program) {
        HKEY key;
        RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, "Version", 0, REG_SZ, (const BYTE *)version, lstrlenA(version) + 1);
        RegCloseKey(key);
    }
    ~ReportedVersion() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }
    ReportedVersion(const ReportedVersion &) = delete;
    ReportedVersion &operator=(const ReportedVersion &) = delete;

private:
    std::string key_;
};

#endif
