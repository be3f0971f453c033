/* The few Windows declarations that LMRManip.h and Client.c use, for the
 * MSVC-style build. There is no Windows SDK on the build machines, and
 * MinGW's windows.h does not compile in clang's MSVC mode. */
#ifndef LMRTEST_MSVC_WINDOWS_H
#define LMRTEST_MSVC_WINDOWS_H

#define WINAPI __stdcall
#define STD_OUTPUT_HANDLE ((DWORD)-11)

typedef void *HANDLE;
typedef unsigned long DWORD;
typedef int BOOL;

__declspec(dllimport) HANDLE WINAPI GetStdHandle(DWORD which);
__declspec(dllimport) BOOL WINAPI WriteFile(HANDLE file, const void *data, DWORD size, DWORD *written,
                                            void *overlapped);
__declspec(dllimport) int WINAPI lstrlenA(const char *text);
__declspec(dllimport) void WINAPI ExitProcess(unsigned int code);

#endif
