/*
 * LMRManip.h - client interface of LMRManip.dll, the library through which an
 * application drives the running Lumeral speech host.
 *
 * Usable from C and C++, in 32-bit and 64-bit programs. Every export uses the
 * Win32 API calling convention (WINAPI: stdcall in 32-bit code, the x64
 * convention in 64-bit code). Integer arguments and results are 32 bits in
 * both; pointer arguments are as wide as the process's pointers, as in any
 * Win64 API. Both builds speak to the same host through the same shared
 * block, so 32-bit and 64-bit clients can use one host at once.
 * Failures are reported through the process-wide code read with
 * GetLumeralLastError(); no call ever clears it, so read it right after the
 * call that failed.
 */
#ifndef LMRMANIP_H
#define LMRMANIP_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef LMRMANIP_API
#define LMRMANIP_API __declspec(dllimport)
#endif

/* LastError codes. */
#define LMR_ERR_HOST_NOT_FOUND        1   /* the host window was not found */
#define LMR_ERR_NOT_INITIALISED       2   /* message not registered or request block not mapped */
#define LMR_ERR_BLOCK_BUSY            3   /* the block mutex was not acquired in time */
#define LMR_ERR_NO_REPLY              4   /* the host did not reply within the reply time-out */
#define LMR_ERR_REPLY_ERROR           5   /* the host reported failure (Status bit 15) */
#define LMR_ERR_REPLY_ERROR_MARKED    6   /* the host reported failure (Status bits 15 and 14) */
#define LMR_ERR_BUSY                 10   /* another transaction held the host too long */
#define LMR_ERR_READING_FAILED       11   /* the host could not give a reading */
#define LMR_ERR_BAD_REQUEST_VERSION 100   /* SpeechRequest.Version is not 1 */
#define LMR_ERR_INVALID_ARGUMENT    101   /* missing pointer, zero size or unknown attribute id */

/* Library attribute ids for SetLMDllAttributeInt / GetLMDllAttributeInt. */
#define LMR_ATTR_FIXED           1     /* read-only, always 5 */
#define LMR_ATTR_PAUSE_UNIT      10    /* ms of pause per space, 0..10000, default 20 */
#define LMR_ATTR_REPLY_TIMEOUT   1000  /* ms, low 16 bits kept, default 3500 */
#define LMR_ATTR_LOCK_TIMEOUT    1001  /* ms, low 16 bits kept, default 2500 */

/* SpeechRequest.Flags bits. Any other bit reaches the host unchanged. */
#define SpeechFlagSimple        0x00000004u
#define SpeechFlagSync          0x00010000u
#define SpeechFlagNotify        0x00020000u
#define SpeechFlagTagged        0x00080000u
#define SpeechFlagInsertPauses  0x00200000u

/* The record a client fills for LumeralSpeech. In a 32-bit process it is
 * 36 bytes at fixed offsets. In a 64-bit process NotifyEvent and Text are
 * 64-bit fields at their natural alignment, which makes the record 48 bytes
 * (NotifyEvent at 24, IsAnsi at 32, Length at 36, Text at 40); the other
 * fields keep their offsets and meanings. The packing is pinned so that a
 * client's own packing setting cannot change either layout. */
#ifdef _WIN64
#pragma pack(push, 8)
#else
#pragma pack(push, 4)
#endif
typedef struct SpeechRequest {
    unsigned short Version;      /* must be 1 */
    unsigned short Reserved;     /* write 0 */
    int SpeechParam1;            /* passed to the host unchanged */
    int SpeechParam2;
    int SpeechParam3;
    unsigned int Flags;          /* SpeechFlag* bits */
    HANDLE NotifyEvent;          /* set when a Sync|Notify request has finished */
    int IsAnsi;                  /* non-zero: Text holds ANSI bytes */
    unsigned int Length;         /* bytes (ANSI) or UTF-16 units, no terminator */
    const void *Text;
} SpeechRequest;
#pragma pack(pop)

/* The record crosses into the library at fixed offsets; a build that lays it
 * out otherwise must fail here rather than garble requests. */
#define LMR_LAYOUT_CHECK(name, cond) typedef char name[(cond) ? 1 : -1]
#ifdef _WIN64
LMR_LAYOUT_CHECK(LmrSpeechRequestSize, sizeof(SpeechRequest) == 48);
LMR_LAYOUT_CHECK(LmrSpeechRequestFlags, offsetof(SpeechRequest, Flags) == 16);
LMR_LAYOUT_CHECK(LmrSpeechRequestNotify, offsetof(SpeechRequest, NotifyEvent) == 24);
LMR_LAYOUT_CHECK(LmrSpeechRequestIsAnsi, offsetof(SpeechRequest, IsAnsi) == 32);
LMR_LAYOUT_CHECK(LmrSpeechRequestLength, offsetof(SpeechRequest, Length) == 36);
LMR_LAYOUT_CHECK(LmrSpeechRequestText, offsetof(SpeechRequest, Text) == 40);
#else
LMR_LAYOUT_CHECK(LmrSpeechRequestSize, sizeof(SpeechRequest) == 36);
LMR_LAYOUT_CHECK(LmrSpeechRequestFlags, offsetof(SpeechRequest, Flags) == 16);
LMR_LAYOUT_CHECK(LmrSpeechRequestNotify, offsetof(SpeechRequest, NotifyEvent) == 20);
LMR_LAYOUT_CHECK(LmrSpeechRequestIsAnsi, offsetof(SpeechRequest, IsAnsi) == 24);
LMR_LAYOUT_CHECK(LmrSpeechRequestLength, offsetof(SpeechRequest, Length) == 28);
LMR_LAYOUT_CHECK(LmrSpeechRequestText, offsetof(SpeechRequest, Text) == 32);
#endif

/* Library state and attributes. */
LMRMANIP_API int  WINAPI GetLumeralLastError(void);
LMRMANIP_API void WINAPI SetLMDllAttributeInt(int id, int value);
LMRMANIP_API int  WINAPI GetLMDllAttributeInt(int id);

/* Host presence and subscription. IsLumeralAlive and GetLumeralStatus(1, x)
 * never change the last error; neither do the subscription calls when the
 * host is absent (they return 0). Subscription values are passed through to
 * the host, the first as lParam and the second as wParam. */
LMRMANIP_API int  WINAPI IsLumeralAlive(void);
LMRMANIP_API int  WINAPI RegisterEventMessage(int first, int second);
LMRMANIP_API int  WINAPI UnregisterEventMessage(int first, int second);
LMRMANIP_API void WINAPI LumeralCommand(int first, int second);

/* Host queries: one synchronous command exchange each, serialised across all
 * client processes. A call blocks for at most three lock time-outs plus one
 * reply time-out and 200 ms (11.2 s with the defaults; the 200 ms is the wait
 * for a posted request, below). On failure they return -1 (and
 * GetLumeralAttribute returns 0 when the host is absent); a host answer of -1
 * looks the same, so check GetLumeralLastError when it matters.
 * A mutex left abandoned by a client that ended while owning it is taken over
 * and released again: no call returns owning a mutex.
 * IsLumeralVoiceStopped: `second` receives the host's second answer on
 * success; it may be NULL when that answer is not wanted. */
LMRMANIP_API int  WINAPI GetLumeralAttribute(int id);
LMRMANIP_API int  WINAPI IsLumeralVoiceStopped(int *second);
LMRMANIP_API int  WINAPI GetLumeralStatus(int id, int value);
LMRMANIP_API int  WINAPI SetLumeralStatus(int id, int first, int second);

/* Speech. LumeralSpeech returns 1 once the request is placed and the host
 * notified (a failed post is not detected), 0 on failure. A synchronous request
 * (SpeechFlagSync) also waits up to the reply time-out for the host's
 * acknowledgement and returns 0 without it, leaving the last error unchanged.
 * With SpeechFlagSync | SpeechFlagNotify and a NotifyEvent, the event is set
 * when the host reports the speech finished (at the latest 60 s after the
 * acknowledgement), or at once when the acknowledgement does not come. The
 * library keeps only that handle after the call: it must stay valid until it
 * has been set. The library may be unloaded meanwhile; the waiting thread
 * keeps its own reference on the DLL until it ends.
 * Texts longer than 8191 UTF-16 units are cut; ANSI texts are converted with
 * the calling thread's code page. A request block whose header does not
 * describe a data area inside the block is reported as LMR_ERR_NOT_INITIALISED
 * and nothing is written.
 * Posted requests: an asynchronous speech request and a letter request are
 * posted, and the host never says it has read one. Before any request (of
 * any kind, queries included) overwrites a block that still holds one, the
 * call waits until the host's window has dealt with what was posted to it
 * (this process's stops and subscriptions included), at most 200 ms. A host
 * busy for longer, or slow with another process's stops and subscriptions
 * posted just before, still loses the earlier request, although its call
 * succeeded; a synchronous request waits for the host's acknowledgement
 * (what its 1 proves is in docs/api.md). */
LMRMANIP_API int  WINAPI LumeralSpeech(const SpeechRequest *request);
LMRMANIP_API int  WINAPI LumeralSimpleSpeechW(const wchar_t *text, int param1, int flags, int param3);
LMRMANIP_API int  WINAPI LumeralSimpleSpeechA(const char *text, int param1, int flags, int param3);

/* Posts a stop to the host even when another transaction holds the lock (the
 * last error is then LMR_ERR_BUSY), then pauses for the "PostStopSpeech"
 * registry delay (default 10 ms, at most 1000). */
LMRMANIP_API void WINAPI StopLumeralSpeech(int stopParam);
/* The host's answer. Waits at most the reply time-out for the host's window
 * to answer, and returns 0 when it does not (last error unchanged). */
LMRMANIP_API int  WINAPI IsLumeralSpeakingNow(void);
/* 1 when the last synchronous speech of any client has finished. */
LMRMANIP_API int  WINAPI HasSyncSpeechDone(void);

/* Host key assignments. Returns how many key and modifier combinations the
 * host assigns to `command` (0 to 12, in the host's table order) and reports
 * match number `index` (from 0): `modifier` receives its modifier code and
 * `key` its key code, both 0 when `index` names no match. Either pointer may
 * be NULL; it is then not written. A missing host or key table, or a table
 * whose header is unknown or whose size does not hold its tables, gives 0.
 * Never changes the last error. */
LMRMANIP_API int  WINAPI GetLumeralShortcutKey(unsigned int command, unsigned short *modifier,
                                               unsigned short *key, int index);
/* Letters. `character` is a UTF-16 code unit; all 32 bits reach the host
 * unchanged, and so does `value`. The ANSI forms use the first character of
 * `text` (one or two bytes), converted with the calling thread's code page;
 * of a character that converts to two units only the first is used.
 * Results: non-zero on success, 0 on failure.
 * LumeralSpeech*Letter hands the character to the host to speak and returns
 * without waiting for it; a failed post returns 0 with the last error
 * unchanged. The letter is a posted request (see Speech above): a host busy
 * for more than 200 ms can lose it to the next request.
 * Get*LetterReading waits up to the reply time-out for the host's reading of
 * the character. `count` is the buffer's room in UTF-16 units and `size` in
 * bytes, the terminator included: at most count - 1 units or size - 1 bytes
 * of the reading are stored (an ANSI reading may be cut inside a double-byte
 * character), followed by a terminator. A count or size below 1 is
 * LMR_ERR_INVALID_ARGUMENT. A reply that comes after the time-out but before
 * the call looks at the block again is still taken by the Unicode form: it
 * returns 0 with LMR_ERR_BUSY and the buffer holds the reading; the ANSI form
 * then leaves its buffer untouched. On every other failure the buffer is left
 * as it was. A request block whose header does not describe a data area
 * inside the block is reported as LMR_ERR_NOT_INITIALISED before anything is
 * placed (the letter speech calls do not use the data area). */
LMRMANIP_API int  WINAPI LumeralSpeechUnicodeLetter(int character, int value);
LMRMANIP_API int  WINAPI LumeralSpeechAnsiLetter(const char *text, int value);
LMRMANIP_API int  WINAPI GetLumeralUnicodeLetterReading(int character, int value, wchar_t *buffer, int count);
LMRMANIP_API int  WINAPI GetLumeralAnsiLetterReading(const char *text, int value, char *buffer, int size);

#ifdef __cplusplus
}
#endif

/* Pointer types of all 22 exports, in ordinal order, for a client that loads
 * the DLL only when it is installed: LoadLibraryA("LMRManip.dll"), then
 * GetProcAddress(module, "GetLumeralStatus") and so on. The exports carry
 * their plain names; only import libraries know the decorated ones. */
#ifdef __cplusplus
extern "C" {
#endif
typedef int  (WINAPI *PFN_GetLumeralLastError)(void);
typedef void (WINAPI *PFN_SetLMDllAttributeInt)(int id, int value);
typedef int  (WINAPI *PFN_GetLMDllAttributeInt)(int id);
typedef int  (WINAPI *PFN_IsLumeralAlive)(void);
typedef int  (WINAPI *PFN_GetLumeralAttribute)(int id);
typedef void (WINAPI *PFN_StopLumeralSpeech)(int stopParam);
typedef int  (WINAPI *PFN_IsLumeralVoiceStopped)(int *second);
typedef int  (WINAPI *PFN_GetLumeralStatus)(int id, int value);
typedef int  (WINAPI *PFN_SetLumeralStatus)(int id, int first, int second);
typedef int  (WINAPI *PFN_LumeralSpeech)(const SpeechRequest *request);
typedef int  (WINAPI *PFN_HasSyncSpeechDone)(void);
typedef int  (WINAPI *PFN_IsLumeralSpeakingNow)(void);
typedef int  (WINAPI *PFN_LumeralSimpleSpeechW)(const wchar_t *text, int param1, int flags, int param3);
typedef int  (WINAPI *PFN_LumeralSimpleSpeechA)(const char *text, int param1, int flags, int param3);
typedef int  (WINAPI *PFN_LumeralSpeechAnsiLetter)(const char *text, int value);
typedef int  (WINAPI *PFN_LumeralSpeechUnicodeLetter)(int character, int value);
typedef int  (WINAPI *PFN_GetLumeralAnsiLetterReading)(const char *text, int value, char *buffer, int size);
typedef int  (WINAPI *PFN_GetLumeralUnicodeLetterReading)(int character, int value, wchar_t *buffer,
                                                          int count);
typedef int  (WINAPI *PFN_GetLumeralShortcutKey)(unsigned int command, unsigned short *modifier,
                                                 unsigned short *key, int index);
typedef void (WINAPI *PFN_LumeralCommand)(int first, int second);
typedef int  (WINAPI *PFN_RegisterEventMessage)(int first, int second);
typedef int  (WINAPI *PFN_UnregisterEventMessage)(int first, int second);
#ifdef __cplusplus
}
#endif

#endif /* LMRMANIP_H */
