// Run-time settings of this process's library, addressed by attribute id.
#include "LMRManip.h"
#include "context/LibraryContext.h"

namespace {

constexpr LONG MaxPauseUnit = 10000;

}  // namespace

extern "C" void WINAPI SetLMDllAttributeInt(int id, int value) {
    switch (id) {
    case LMR_ATTR_PAUSE_UNIT:
        g_Context.PauseUnit = value >= MaxPauseUnit ? MaxPauseUnit : (value < 0 ? 0 : value);
        return;
    case LMR_ATTR_REPLY_TIMEOUT:
        g_Context.ReplyTimeout = (WORD)value;
        return;
    case LMR_ATTR_LOCK_TIMEOUT:
        g_Context.LockTimeout = (WORD)value;
        return;
    default:  // id 1 is read-only
        RecordFailure(LMR_ERR_INVALID_ARGUMENT);
    }
}

extern "C" int WINAPI GetLMDllAttributeInt(int id) {
    switch (id) {
    case LMR_ATTR_FIXED: return FixedAttributeValue;
    case LMR_ATTR_PAUSE_UNIT: return g_Context.PauseUnit;
    case LMR_ATTR_REPLY_TIMEOUT: return g_Context.ReplyTimeout;
    case LMR_ATTR_LOCK_TIMEOUT: return g_Context.LockTimeout;
    default:
        RecordFailure(LMR_ERR_INVALID_ARGUMENT);
        return -1;
    }
}
