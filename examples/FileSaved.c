/* An application that tells its user, through the host, that it has saved
 * their file. Its speech test is FileSavedSpeechTest.c.
 *
 *     file_saved.exe [FILE]      (default: note.txt) */
#include <stdio.h>
#include <windows.h>

#include "LMRManip.h"

static int SaveNote(const char *path) {
    FILE *file = fopen(path, "w");
    if (!file) return 0;
    int written = fputs("A note.\n", file) >= 0;
    return fclose(file) == 0 && written;
}

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : "note.txt";
    if (!SaveNote(path)) {
        printf("cannot save %s\n", path);
        return 1;
    }
    printf("saved %s\n", path);
    /* Without a host there is no one to tell; the file is saved all the same. */
    if (IsLumeralAlive()) LumeralSimpleSpeechW(L"File saved", 0, 0, 0);
    return 0;
}
