// Pause insertion through LumeralSpeech: the data area and the tagged flag as
// the host sees them.
#include <gtest/gtest.h>

#include "speech/PauseCases.h"
#include "speech/SpeechSupport.h"
#include "support/HostProcess.h"
#include "support/Library.h"

using namespace channel;

TEST(PauseInsertion, CasesAsTheHostReceivesThem) {
    Library lib;
    HostProcess host;
    RequestBlockView block;
    for (const PauseCase &c : PauseCases()) {
        SCOPED_TRACE(c.name);
        lib.SetLMDllAttributeInt(10, c.pauseUnit);
        SpeechRequest request = WideRequest(c.input, SpeechFlagInsertPauses | 0x1);
        EXPECT_EQ(1, lib.LumeralSpeech(&request));
        ASSERT_FALSE(host.Next("speech").empty());
        EXPECT_EQ(c.output, AreaText(block));
        unsigned expectedFlags = SpeechFlagInsertPauses | 0x1 | (c.rewritten ? SpeechFlagTagged : 0);
        EXPECT_EQ(expectedFlags, block.header()->Flags);
    }
}

TEST(PauseInsertion, OnlyTextsShorterThan2048Units) {
    Library lib;
    HostProcess host;
    RequestBlockView block;
    for (size_t length : {2047u, 2048u}) {
        SCOPED_TRACE(length);
        std::u16string text = u"ab cd" + std::u16string(length - 5, u'x');
        SpeechRequest request = WideRequest(text, SpeechFlagInsertPauses);
        EXPECT_EQ(1, lib.LumeralSpeech(&request));
        ASSERT_FALSE(host.Next("speech").empty());
        bool tagged = block.header()->Flags & SpeechFlagTagged;
        EXPECT_EQ(length < 2048, tagged);
        std::u16string expected = length < 2048 ? u"ab\\Pau=20\\cd" + text.substr(5) : text;
        EXPECT_EQ(expected, AreaText(block));
    }
    // Without the flag nothing is rewritten.
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"a b", 0, 0, 0));
    ASSERT_FALSE(host.Next("speech").empty());
    EXPECT_EQ(u"a b", AreaText(block));
}
