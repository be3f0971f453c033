// The per-user registry setting read at load.
#ifndef LMRMANIP_USER_SETTING_H
#define LMRMANIP_USER_SETTING_H

// Reads the 32-bit value `valueName` under
// HKCU\SOFTWARE\Tamsoria\Lumeral\<subkey>; `fallback` when it is missing.
int ReadUserSetting(const char *subkey, const char *valueName, int fallback);

// PostStopDelay as loaded: the "PostStopSpeech" value, clamped to 0..1000.
int ReadPostStopDelay(int fallback);

#endif
