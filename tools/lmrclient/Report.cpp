#include "Report.h"

#include "LMRManip.h"

namespace {

struct ErrorName {
    int code;
    const char *name;
    const char *text;
};

const ErrorName ErrorNames[] = {
    {LMR_ERR_HOST_NOT_FOUND, "ErrHostNotFound", "the host window was not found"},
    {LMR_ERR_NOT_INITIALISED, "ErrNotInitialised", "the request block is not available"},
    {LMR_ERR_BLOCK_BUSY, "ErrBlockBusy", "the request block stayed locked"},
    {LMR_ERR_NO_REPLY, "ErrNoReply", "the host did not reply in time"},
    {LMR_ERR_REPLY_ERROR, "ErrReplyError", "the host reported a failure"},
    {LMR_ERR_REPLY_ERROR_MARKED, "ErrReplyErrorMarked", "the host reported a marked failure"},
    {LMR_ERR_BUSY, "ErrBusy", "another transaction held the host"},
    {LMR_ERR_READING_FAILED, "ErrReadingFailed", "the host could not give a reading"},
    {LMR_ERR_BAD_REQUEST_VERSION, "ErrBadRequestVersion", "the request record has an unknown version"},
    {LMR_ERR_INVALID_ARGUMENT, "ErrInvalidArgument", "an argument was missing or not valid"},
};

const ErrorName *FindErrorName(int code) {
    for (const ErrorName &entry : ErrorNames)
        if (entry.code == code) return &entry;
    return nullptr;
}

}  // namespace

std::string DescribeError(int code) {
    std::string text = std::to_string(code);
    if (code == 0) return text + " (none)";
    const ErrorName *entry = FindErrorName(code);
    // A newer library may set codes this client does not know yet.
    if (!entry) return text + " (unknown)";
    return text + " (" + entry->name + ": " + entry->text + ")";
}

void ListErrorCodes(FILE *out, const char *indent) {
    for (const ErrorName &entry : ErrorNames)
        std::fprintf(out, "%s%-4d %-21s %s\n", indent, entry.code, entry.name, entry.text);
}

void PrintReply(const Reply &reply, int lastError) {
    std::printf("result: %d\n", reply.result);
    if (reply.hasSecond) std::printf("second: %d\n", reply.second);
    if (!reply.note.empty()) std::printf("%s\n", reply.note.c_str());
    std::printf("last error: %s\n", DescribeError(lastError).c_str());
}

int ExitCodeFor(const Reply &reply, int lastError) {
    if (lastError != 0) return lastError;
    return reply.zeroIsFailure && reply.result == 0 ? 1 : 0;
}
