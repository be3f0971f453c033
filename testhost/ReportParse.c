/* The host's --json report lines: one flat object per line, whose members
 * are numbers, texts, the word arrays and the command's `reply` object (or
 * null). Each known member lands in the LmrReport member of its name. */
#include "TestHostInternal.h"

#include <string.h>

typedef enum MemberType { MemberNumber, MemberText, MemberWords } MemberType;

typedef struct Member {
    const char *name;
    MemberType type;
    size_t offset;
} Member;

#define NUMBER_MEMBER(name) {#name, MemberNumber, offsetof(LmrReport, name)}
#define TEXT_MEMBER(name) {#name, MemberText, offsetof(LmrReport, name)}

static const Member ReportMembers[] = {
    TEXT_MEMBER(event),          TEXT_MEMBER(text),         TEXT_MEMBER(letter),
    TEXT_MEMBER(reading),        TEXT_MEMBER(mode),         TEXT_MEMBER(line),
    TEXT_MEMBER(message),        NUMBER_MEMBER(requestId),  NUMBER_MEMBER(current),
    NUMBER_MEMBER(lparam),       NUMBER_MEMBER(wparam),     NUMBER_MEMBER(flags),
    NUMBER_MEMBER(param1),       NUMBER_MEMBER(param2),     NUMBER_MEMBER(param3),
    NUMBER_MEMBER(length),       NUMBER_MEMBER(command),    NUMBER_MEMBER(status),
    NUMBER_MEMBER(requestStatus), NUMBER_MEMBER(resultLength), NUMBER_MEMBER(auxWord1),
    NUMBER_MEMBER(auxWord2),     NUMBER_MEMBER(character),  NUMBER_MEMBER(value),
    NUMBER_MEMBER(answer),       NUMBER_MEMBER(code),       NUMBER_MEMBER(window),
    NUMBER_MEMBER(pid),          NUMBER_MEMBER(lost),       {"words", MemberWords, offsetof(LmrReport, words)},
};

static const Member ReplyMembers[] = {
    {"status", MemberNumber, offsetof(LmrReport, replyStatus)},
    {"words", MemberWords, offsetof(LmrReport, replyWords)},
};

#undef NUMBER_MEMBER
#undef TEXT_MEMBER

static const struct {
    const char *name;
    LmrReportKind kind;
} Events[] = {
    {"started", LMR_REPORT_STARTED},   {"speech", LMR_REPORT_SPEECH},
    {"sync-done", LMR_REPORT_SYNC_DONE}, {"letter", LMR_REPORT_LETTER},
    {"reading", LMR_REPORT_READING},   {"stop", LMR_REPORT_STOP},
    {"speaking", LMR_REPORT_SPEAKING}, {"command", LMR_REPORT_COMMAND},
    {"subscribe", LMR_REPORT_SUBSCRIBE}, {"unsubscribe", LMR_REPORT_UNSUBSCRIBE},
    {"message", LMR_REPORT_MESSAGE},   {"applied", LMR_REPORT_APPLIED},
    {"error", LMR_REPORT_ERROR},       {"warning", LMR_REPORT_WARNING},
    {"stopped", LMR_REPORT_STOPPED},
};

/* Reads the line at `at`; decoded texts are written at `out`, which has
 * room for the whole line (a decoded text is never longer than its JSON). */
typedef struct Cursor {
    const char *at;
    const char *end;
    char *out;
} Cursor;

static void SkipBlanks(Cursor *c) {
    while (c->at < c->end && (*c->at == ' ' || *c->at == '\t')) ++c->at;
}

static int Take(Cursor *c, char expected) {
    SkipBlanks(c);
    if (c->at == c->end || *c->at != expected) return 0;
    ++c->at;
    return 1;
}

static int TakeWord(Cursor *c, const char *word) {
    size_t n = strlen(word);
    SkipBlanks(c);
    if ((size_t)(c->end - c->at) < n || memcmp(c->at, word, n) != 0) return 0;
    c->at += n;
    return 1;
}

static int HexDigits(const char *at, unsigned int *value) {
    unsigned int v = 0;
    for (int i = 0; i < 4; ++i) {
        char ch = at[i];
        v <<= 4;
        if (ch >= '0' && ch <= '9') v |= (unsigned)(ch - '0');
        else if (ch >= 'a' && ch <= 'f') v |= (unsigned)(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') v |= (unsigned)(ch - 'A' + 10);
        else return 0;
    }
    *value = v;
    return 1;
}

static void PutUtf8(Cursor *c, unsigned int code) {
    if (code < 0x80) {
        *c->out++ = (char)code;
    } else if (code < 0x800) {
        *c->out++ = (char)(0xC0 | code >> 6);
        *c->out++ = (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *c->out++ = (char)(0xE0 | code >> 12);
        *c->out++ = (char)(0x80 | (code >> 6 & 0x3F));
        *c->out++ = (char)(0x80 | (code & 0x3F));
    } else {
        *c->out++ = (char)(0xF0 | code >> 18);
        *c->out++ = (char)(0x80 | (code >> 12 & 0x3F));
        *c->out++ = (char)(0x80 | (code >> 6 & 0x3F));
        *c->out++ = (char)(0x80 | (code & 0x3F));
    }
}

/* \uXXXX, joining a surrogate pair written as two escapes into one
 * character. */
static int TakeUnicodeEscape(Cursor *c) {
    unsigned int unit, low;
    if (c->end - c->at < 4 || !HexDigits(c->at, &unit)) return 0;
    c->at += 4;
    if (unit >= 0xD800 && unit < 0xDC00 && c->end - c->at >= 6 && c->at[0] == '\\' && c->at[1] == 'u' &&
        HexDigits(c->at + 2, &low) && low >= 0xDC00 && low < 0xE000) {
        c->at += 6;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    PutUtf8(c, unit);
    return 1;
}

static int TakeEscape(Cursor *c) {
    if (c->at == c->end) return 0;
    char ch = *c->at++;
    switch (ch) {
    case '"': case '\\': case '/': *c->out++ = ch; return 1;
    case 'b': *c->out++ = '\b'; return 1;
    case 'f': *c->out++ = '\f'; return 1;
    case 'n': *c->out++ = '\n'; return 1;
    case 'r': *c->out++ = '\r'; return 1;
    case 't': *c->out++ = '\t'; return 1;
    case 'u': return TakeUnicodeEscape(c);
    default: return 0;
    }
}

/* A JSON string, decoded and NUL-terminated at c->out; *text points at it. */
static int TakeString(Cursor *c, const char **text) {
    if (!Take(c, '"')) return 0;
    *text = c->out;
    while (c->at < c->end && *c->at != '"') {
        if (*c->at == '\\') {
            ++c->at;
            if (!TakeEscape(c)) return 0;
        } else {
            *c->out++ = *c->at++;
        }
    }
    if (c->at == c->end) return 0;
    ++c->at;
    *c->out++ = '\0';
    return 1;
}

/* A whole number, kept as its 32-bit pattern (a negative one as its two's
 * complement). */
static int TakeNumber(Cursor *c, unsigned int *value) {
    SkipBlanks(c);
    int negative = c->at < c->end && *c->at == '-';
    if (negative) ++c->at;
    if (c->at == c->end || *c->at < '0' || *c->at > '9') return 0;
    unsigned int v = 0;
    while (c->at < c->end && *c->at >= '0' && *c->at <= '9') v = v * 10 + (unsigned)(*c->at++ - '0');
    *value = negative ? 0u - v : v;
    return 1;
}

/* [W0,W1,...]: the first four words kept, the array read whole. */
static int TakeWords(Cursor *c, unsigned int words[4]) {
    if (!Take(c, '[')) return 0;
    if (Take(c, ']')) return 1;
    for (int i = 0;; ++i) {
        unsigned int word;
        if (!TakeNumber(c, &word)) return 0;
        if (i < 4) words[i] = word;
        if (Take(c, ']')) return 1;
        if (!Take(c, ',')) return 0;
    }
}

static int SkipValue(Cursor *c, int depth);

static int SkipContainer(Cursor *c, char close, int isObject, int depth) {
    if (Take(c, close)) return 1;
    for (;;) {
        const char *key;
        if (isObject && (!TakeString(c, &key) || !Take(c, ':'))) return 0;
        if (!SkipValue(c, depth + 1)) return 0;
        if (Take(c, close)) return 1;
        if (!Take(c, ',')) return 0;
    }
}

/* A member this version does not know, whatever its value. */
static int SkipValue(Cursor *c, int depth) {
    const char *text;
    unsigned int number;
    if (depth > 8) return 0;
    SkipBlanks(c);
    if (c->at == c->end) return 0;
    if (*c->at == '"') return TakeString(c, &text);
    if (Take(c, '[')) return SkipContainer(c, ']', 0, depth);
    if (Take(c, '{')) return SkipContainer(c, '}', 1, depth);
    if (TakeWord(c, "null") || TakeWord(c, "true") || TakeWord(c, "false")) return 1;
    if (!TakeNumber(c, &number)) return 0;
    /* A fraction or exponent: read over it. */
    while (c->at < c->end && strchr(".eE+-0123456789", *c->at)) ++c->at;
    return 1;
}

static const Member *FindMember(const Member *members, size_t count, const char *name) {
    for (size_t i = 0; i < count; ++i)
        if (strcmp(members[i].name, name) == 0) return &members[i];
    return NULL;
}

static int TakeMemberValue(Cursor *c, const Member *member, LmrReport *report) {
    char *field = (char *)report + member->offset;
    switch (member->type) {
    case MemberNumber: return TakeNumber(c, (unsigned int *)field);
    case MemberText: return TakeString(c, (const char **)field);
    case MemberWords: return TakeWords(c, (unsigned int *)field);
    }
    return 0;
}

static int TakeObject(Cursor *c, const Member *members, size_t count, LmrReport *report, int isReport);

static int TakeReply(Cursor *c, LmrReport *report) {
    if (TakeWord(c, "null")) {
        report->replied = 0;
        return 1;
    }
    report->replied = 1;
    return TakeObject(c, ReplyMembers, sizeof ReplyMembers / sizeof *ReplyMembers, report, 0);
}

static int TakeObject(Cursor *c, const Member *members, size_t count, LmrReport *report, int isReport) {
    if (!Take(c, '{')) return 0;
    if (Take(c, '}')) return 1;
    for (;;) {
        const char *key;
        if (!TakeString(c, &key) || !Take(c, ':')) return 0;
        const Member *member = FindMember(members, count, key);
        int ok;
        if (member) ok = TakeMemberValue(c, member, report);
        else if (isReport && strcmp(key, "reply") == 0) ok = TakeReply(c, report);
        else ok = SkipValue(c, 0);
        if (!ok) return 0;
        if (Take(c, '}')) return 1;
        if (!Take(c, ',')) return 0;
    }
}

static LmrReportKind KindOfEvent(const char *event) {
    for (size_t i = 0; event && i < sizeof Events / sizeof *Events; ++i)
        if (strcmp(Events[i].name, event) == 0) return Events[i].kind;
    return LMR_REPORT_OTHER;
}

/* The texts an event carries are "" rather than null when the line left
 * them out, so that a caller may use them as they are. */
static void FillMissingTexts(LmrReport *report, const char *empty) {
    const char **texts[] = {&report->event,  &report->text, &report->letter, &report->reading,
                            &report->mode,   &report->line, &report->message};
    for (size_t i = 0; i < sizeof texts / sizeof *texts; ++i)
        if (!*texts[i]) *texts[i] = empty;
}

LmrReport *ParseReportLine(const char *line, size_t length, unsigned int index) {
    /* The record, then the line itself, then room for the decoded texts and
     * the empty text. */
    size_t bytes = sizeof(LmrReport) + 2 * (length + 1) + 1;
    LmrReport *report = (LmrReport *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
    if (!report) return NULL;
    char *copy = (char *)(report + 1);
    memcpy(copy, line, length);
    copy[length] = '\0';
    char *decoded = copy + length + 1;
    char *empty = decoded + length + 1;

    Cursor c = {copy, copy + length, decoded};
    int ok = TakeObject(&c, ReportMembers, sizeof ReportMembers / sizeof *ReportMembers, report, 1);
    SkipBlanks(&c);
    if (!ok || c.at != c.end) memset(report, 0, sizeof *report);
    report->kind = KindOfEvent(report->event);
    report->index = index;
    report->json = copy;
    FillMissingTexts(report, empty);
    return report;
}

void FreeReport(LmrReport *report) {
    if (report) HeapFree(GetProcessHeap(), 0, report);
}
