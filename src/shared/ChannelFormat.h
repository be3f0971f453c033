// The vocabulary shared with the Lumeral host: object names, the message
// name and codes, and the byte layouts of the shared blocks. The host reads
// and writes the same bytes, so nothing here may change. Needs no windows.h,
// so the stand-in host, native tools and the library all use this one file.
#ifndef LMRMANIP_CHANNEL_FORMAT_H
#define LMRMANIP_CHANNEL_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace channel {

// Named kernel objects: ANSI names, used exactly as written.
constexpr const char *HostMessageName = "UserDemand{D901FD89-EF30-4953-BCB6-2A6E0C700C40}";
constexpr const char *BlockMutexName = "{4B932856-3322-4465-9867-54662E4D0528}";
constexpr const char *RequestBlockName = "{CA19A42B-63BC-4809-9757-A6B75F435E79}";
constexpr const char *TransactionMutexName = "{72EDE029-D31C-403e-9707-8E2B69352E6D}";
constexpr const char *RequestEventName = "{5789E092-EF25-4b09-9930-2135519CAEB5}";
constexpr const char *ReplyEventName = "{82A534A7-D96E-427c-BCA3-6F920D8C1409}";
constexpr const char *SyncDoneEventName = "{A3AC1819-9F3D-4dd5-997E-DA1AF4C78DA7}";
constexpr const char *SpeechPostedEventName = "{46DC7A21-1BAB-46fb-A7C3-6D75238E2DF2}";
constexpr const char *HostReadyEventName = "{FAFCAB0E-754E-42e4-8753-27245F008DAA}";
constexpr const char *HostInfoBlockName = "{95CBEA17-F80D-41ee-879B-23652A4D768F}";
constexpr const char *KeyTableBlockName = "{B85D5764-C9A2-4f3a-891F-13CC4AD703A4}";

// RequestBlock: an 88-byte header and a 16384-byte data area.
constexpr uint32_t RequestBlockSize = 16472;
constexpr uint32_t RequestBlockMagic = 50508;
constexpr int16_t FormattedDataOffset = 88;
constexpr uint32_t FormattedDataSize = 16384;

#pragma pack(push, 1)
struct RequestBlockHeader {
    uint32_t Magic;
    int16_t DataOffset;
    uint16_t Command;
    uint16_t Status;
    uint16_t Reserved10;
    uint32_t Param1;
    uint32_t Param2;
    uint32_t Reserved20;
    uint32_t DataSize;
    uint32_t ResultLength;
    uint32_t AuxWord1;
    uint32_t RequestId;
    uint32_t Character;
    uint32_t Flags;
    uint32_t Reserved48;
    uint32_t SpeechParam1;
    uint32_t SpeechParam2;
    uint32_t SpeechParam3;
    uint32_t CommandRecord[4];
    uint32_t AuxWord2;
    uint32_t Reserved84;
};
#pragma pack(pop)

static_assert(sizeof(RequestBlockHeader) == 88, "RequestBlock header is 88 bytes");
static_assert(offsetof(RequestBlockHeader, DataOffset) == 4, "DataOffset");
static_assert(offsetof(RequestBlockHeader, Command) == 6, "Command");
static_assert(offsetof(RequestBlockHeader, Status) == 8, "Status");
static_assert(offsetof(RequestBlockHeader, Param1) == 12, "Param1");
static_assert(offsetof(RequestBlockHeader, Param2) == 16, "Param2");
static_assert(offsetof(RequestBlockHeader, DataSize) == 24, "DataSize");
static_assert(offsetof(RequestBlockHeader, ResultLength) == 28, "ResultLength");
static_assert(offsetof(RequestBlockHeader, AuxWord1) == 32, "AuxWord1");
static_assert(offsetof(RequestBlockHeader, RequestId) == 36, "RequestId");
static_assert(offsetof(RequestBlockHeader, Character) == 40, "Character");
static_assert(offsetof(RequestBlockHeader, Flags) == 44, "Flags");
static_assert(offsetof(RequestBlockHeader, SpeechParam1) == 52, "SpeechParam1");
static_assert(offsetof(RequestBlockHeader, CommandRecord) == 64, "CommandRecord");
static_assert(offsetof(RequestBlockHeader, AuxWord2) == 80, "AuxWord2");

// Where a header says the data area is, checked against a block of
// `blockSize` bytes: it must start after the header, end inside the block and
// hold at least one UTF-16 unit. Every reader and writer of the area asks
// this first, whatever a peer left in the header.
inline bool DataAreaBounds(int16_t dataOffset, uint32_t dataSize, uint32_t blockSize, uint32_t *offset,
                           uint32_t *bytes) {
    if (dataOffset < (int16_t)sizeof(RequestBlockHeader) || dataSize < 2) return false;
    if ((uint32_t)dataOffset > blockSize || dataSize > blockSize - (uint32_t)dataOffset) return false;
    *offset = (uint32_t)dataOffset;
    *bytes = dataSize;
    return true;
}

// The area starts wherever the header says, odd offsets included, so its
// UTF-16 units are loaded and stored bytewise, never through a wchar_t or
// uint16_t pointer (a misaligned access is undefined and may be compiled
// into one that faults). Unit `index` counts from the area's start.
inline uint16_t LoadUnit(const unsigned char *area, uint32_t index) {
    uint16_t unit;
    memcpy(&unit, area + 2 * (size_t)index, sizeof unit);
    return unit;
}

inline void StoreUnit(unsigned char *area, uint32_t index, uint16_t unit) {
    memcpy(area + 2 * (size_t)index, &unit, sizeof unit);
}

// Status bits of a command or reading request and its reply.
constexpr uint16_t StatusPending = 0x8000;  // placed with the request; cleared by a successful reply
constexpr uint16_t StatusMarked = 0x4000;   // with StatusPending: the host marked its failure

// Codes placed in Command.
enum CommandCode : uint16_t {
    CommandGetAttribute = 1000,
    CommandIsVoiceStopped = 1001,
    CommandGetStatus = 1002,
    CommandSetStatus = 1003,
    CommandSpeak = 7500,
    CommandSpeakLetter = 7510,
    CommandLetterReading = 7511,
};

// Fixed second parameter of the voice-stopped query.
constexpr uint32_t VoiceStoppedParam = 7950;

// wParam codes of the registered HostMessage.
enum HostMessageCode : uint32_t {
    MessageStop = 1001,
    MessageSpeech = 7500,
    MessageLetter = 7510,
    MessageReading = 7511,
    MessageSpeakingQuery = 7512,
};

// Plain window messages (not the registered one) for event subscription.
constexpr uint32_t SubscribeMessage = 12721;    // 0x31B1
constexpr uint32_t UnsubscribeMessage = 12722;  // 0x31B2

// HostInfoBlock: the library maps the first 12 bytes and reads the window.
constexpr uint32_t HostInfoViewSize = 12;
constexpr uint32_t HostInfoWindowOffset = 4;

// The window travels as 32 bits whatever the width of the host or client. A
// 64-bit process widens it the way the system widens window handles passed
// from 32-bit code (sign extension), and narrows it to its low 32 bits.
inline uintptr_t WindowFromWord(uint32_t word) { return (uintptr_t)(intptr_t)(int32_t)word; }
inline uint32_t WordFromWindow(uintptr_t window) { return (uint32_t)window; }

}  // namespace channel

#endif
