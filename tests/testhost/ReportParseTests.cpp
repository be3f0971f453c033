// The report parser on lines the host does not write today: cut short,
// badly escaped, of another type, or with members this version does not
// know. A line it cannot read is a record of kind OTHER holding the line,
// never a half-filled one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The library's own header of its pieces, which has no C++ guard.
extern "C" {
#include "TestHostInternal.h"
}

namespace {

struct Parsed {
    LmrReport *report;
    explicit Parsed(const std::string &line) : report(ParseReportLine(line.data(), line.size(), 7)) {}
    ~Parsed() { FreeReport(report); }
    const LmrReport *operator->() const { return report; }
};

struct LineCase {
    const char *name;
    std::string line;
    LmrReportKind kind;
    const char *event;  // the event read, "" when the line was not read
    const char *text;   // the speech text read
};

void ExpectTextsSet(const LmrReport *r) {
    for (const char *text : {r->event, r->text, r->letter, r->reading, r->mode, r->line, r->message})
        EXPECT_TRUE(text != nullptr);
}

}  // namespace

TEST(ReportParse, LinesItCannotReadBecomeOtherWithTheWholeLine) {
    const std::vector<LineCase> cases = {
        {"whole", R"({"event":"speech","text":"a\"b\\c\/\t\u00e9\ud83d\ude00","current":1})", LMR_REPORT_SPEECH,
         "speech", "a\"b\\c/\t\xC3\xA9\xF0\x9F\x98\x80"},
        {"cut inside a text", R"({"event":"speech","text":"ab)", LMR_REPORT_OTHER, "", ""},
        {"cut after a member", R"({"event":"speech","text":"ab",)", LMR_REPORT_OTHER, "", ""},
        {"cut after a name", R"({"event":"speech","text")", LMR_REPORT_OTHER, "", ""},
        {"cut inside an escape", R"({"event":"speech","text":"a\)", LMR_REPORT_OTHER, "", ""},
        {"unknown escape", R"({"event":"speech","text":"a\qb"})", LMR_REPORT_OTHER, "", ""},
        {"bad hex digit", R"({"event":"speech","text":"\u12G4"})", LMR_REPORT_OTHER, "", ""},
        {"short unicode escape", R"({"event":"speech","text":"\u12"})", LMR_REPORT_OTHER, "", ""},
        {"a text of another type", R"({"event":"speech","text":5})", LMR_REPORT_OTHER, "", ""},
        {"a number of another type", R"({"event":"speech","flags":"1"})", LMR_REPORT_OTHER, "", ""},
        {"more after the object", R"({"event":"speech","text":"x"} x)", LMR_REPORT_OTHER, "", ""},
        {"not an object", "plain text", LMR_REPORT_OTHER, "", ""},
        {"empty", "", LMR_REPORT_OTHER, "", ""},
        {"unknown members nested", R"({"event":"speech","extra":{"a":[1,-2.5e3,{"b":null}],"c":true},"more":[],"text":"x"})",
         LMR_REPORT_SPEECH, "speech", "x"},
        {"unknown members cut short", R"({"event":"speech","extra":{"a":[1,2})", LMR_REPORT_OTHER, "", ""},
        {"nested too deep", R"({"event":"speech","extra":[[[[[[[[[[1]]]]]]]]]],"text":"x"})", LMR_REPORT_OTHER,
         "", ""},
        {"an event this version does not know", R"({"event":"later","text":"x"})", LMR_REPORT_OTHER, "later",
         "x"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        Parsed r(c.line);
        ASSERT_TRUE(r.report);
        EXPECT_EQ(c.kind, r->kind);
        EXPECT_EQ(7u, r->index);
        EXPECT_EQ(c.line, r->json);
        EXPECT_STREQ(c.event, r->event);
        EXPECT_STREQ(c.text, r->text);
        ExpectTextsSet(r.report);
    }
}

TEST(ReportParse, NumbersWordsAndTheReplyLandInTheirMembers) {
    Parsed answered(R"({"event":"command","param1":-1,"words":[1,2,3,4,5],)"
                    R"("reply":{"status":3,"later":{"x":1},"words":[9,8,7,6,5]}})");
    ASSERT_EQ(LMR_REPORT_COMMAND, answered->kind);
    EXPECT_EQ(0xFFFFFFFFu, answered->param1);
    EXPECT_EQ(1u, answered->replied);
    EXPECT_EQ(3u, answered->replyStatus);
    const unsigned words[4] = {1, 2, 3, 4}, replyWords[4] = {9, 8, 7, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(words[i], answered->words[i]) << "word " << i;
        EXPECT_EQ(replyWords[i], answered->replyWords[i]) << "reply word " << i;
    }

    Parsed unanswered(R"({"event":"command","reply":null,"status":2})");
    ASSERT_EQ(LMR_REPORT_COMMAND, unanswered->kind);
    EXPECT_EQ(0u, unanswered->replied);
    EXPECT_EQ(2u, unanswered->status);

    // A text is NUL-terminated: it ends at a U+0000, the line keeps the rest.
    Parsed reading(R"({"event":"reading","reading":"a\u0000b"})");
    ASSERT_EQ(LMR_REPORT_READING, reading->kind);
    EXPECT_STREQ("a", reading->reading);
    EXPECT_TRUE(std::strstr(reading->json, "a\\u0000b"));
}
