/* Speaks a text through the running host, then stops it. */
#include <stdio.h>
#include <windows.h>

#include "LMRManip.h"

int main(void) {
    if (!IsLumeralAlive()) {
        printf("the host is not running\n");
        return 1;
    }
    if (!LumeralSimpleSpeechW(L"Hello from LMRManip.", 0, 0, 0)) {
        printf("speech failed: last error %d\n", GetLumeralLastError());
        return 1;
    }
    Sleep(500);
    StopLumeralSpeech(0);
    printf("spoken and stopped\n");
    return 0;
}
