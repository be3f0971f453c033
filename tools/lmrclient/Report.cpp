#include "Report.h"

#include "LMRManip.h"
#include "shared/StandardStreams.h"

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

void AppendErrorDescription(Text &text, int code) {
    AppendSigned(text, code);
    const ErrorName *entry = FindErrorName(code);
    if (code == 0) AppendPiece(text, " (none)");
    // A newer library may set codes this client does not know yet.
    else if (!entry) AppendPiece(text, " (unknown)");
    else Compose(text, " (", entry->name, ": ", entry->text, ")");
}

void AppendErrorCodes(Text &text, const char *indent) {
    Text code = {};
    for (const ErrorName &entry : ErrorNames) {
        Truncate(code, 0);
        AppendSigned(code, entry.code);
        AppendPiece(text, indent);
        AppendPadded(text, TextOf(code), 4);
        AppendPiece(text, " ");
        AppendPadded(text, entry.name, 21);
        Compose(text, " ", entry.text, "\n");
    }
    Release(code);
}

void PrintReply(const Reply &reply, int lastError) {
    Text out = {};
    AppendPiece(out, "result: ");
    AppendSigned(out, reply.result);
    AppendPiece(out, "\n");
    if (reply.hasSecond) {
        AppendPiece(out, "second: ");
        AppendSigned(out, reply.second);
        AppendPiece(out, "\n");
    }
    if (reply.note.count) Compose(out, reply.note, "\n");
    AppendPiece(out, "last error: ");
    AppendErrorDescription(out, lastError);
    AppendPiece(out, "\n");
    WriteStandard(STD_OUTPUT_HANDLE, out.items, out.count);
    Release(out);
}

int ExitCodeFor(const Reply &reply, int lastError) {
    if (lastError != 0) return lastError;
    return reply.zeroIsFailure && reply.result == 0 ? 1 : 0;
}
