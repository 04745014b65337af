/*
 * Checks which byte strings may be written as an XML attribute value, and how they are escaped. A
 * table of named cases drives one parameterized test, which asks both IsXmlText and
 * AppendXmlAttributeValue and expects the same answer from each. A second test checks the escaped
 * output.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/xml_document.h"

namespace rovenna {
namespace {

struct TextCase {
  const char* name;
  std::string text;
  // Whether the text is expected to be accepted.
  bool carried;
};

// Lets the test log and the generated test names show a case by its name instead of its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class XmlTextTest : public ::testing::TestWithParam<TextCase> {};

// What an attribute value of the message may hold: well-formed UTF-8 of
// characters XML 1.0 allows, and nothing else, at every edge of the ranges.
TEST_P(XmlTextTest, TellsTextXmlCanCarry) {
  EXPECT_EQ(IsXmlText(GetParam().text), GetParam().carried);
  // The writer of attribute values takes what IsXmlText takes; refused, it
  // leaves what was written before as it was.
  std::string out = "kept";
  EXPECT_EQ(AppendXmlAttributeValue(out, GetParam().text), GetParam().carried);
  if (!GetParam().carried) EXPECT_EQ(out, "kept");
}

TEST(XmlAttributeValueTest, EscapesAsTheSerialiserDoes) {
  std::string out;
  // The markup characters and the double quote become entities, and tab, line feed and carriage
  // return become character references. The apostrophe and non-ASCII text pass through unchanged.
  ASSERT_TRUE(AppendXmlAttributeValue(out, "a<b&c\"d>e'f\tg\nh\ri大"));
  EXPECT_EQ(out, "a&lt;b&amp;c&quot;d&gt;e'f&#9;g&#10;h&#13;i大");
}

// Each named case sits on one side of a boundary, with its neighbour on the other side where the
// names pair up. Overlong, surrogate, cut-short and past-the-end cases are refused, while their
// allowed neighbours, the delete character and a C1 control pass.
INSTANTIATE_TEST_SUITE_P(
    Edges, XmlTextTest,
    ::testing::Values(TextCase{"Empty", "", true}, TextCase{"Ascii", "B01 <&>\"'", true},
                      TextCase{"TabLineFeedReturn", "a\tb\nc\rd", true},
                      TextCase{"Nul", std::string("a\0b", 3), false}, TextCase{"Control", "a\x01", false},
                      TextCase{"Delete", "\x7f", true}, TextCase{"C1Control", "\xc2\x80", true},
                      TextCase{"Chinese", "大包白天场", true}, TextCase{"LoneContinuation", "\x80", false},
                      TextCase{"OverlongTwo", "\xc0\xaf", false}, TextCase{"OverlongC1", "\xc1\xbf", false},
                      TextCase{"OverlongThree", "\xe0\x80\xaf", false},
                      TextCase{"OverlongFour", "\xf0\x80\x80\xaf", false},
                      TextCase{"LastOfThree", "\xe0\xa0\x80", true}, TextCase{"Surrogate", "\xed\xa0\x80", false},
                      TextCase{"BeforeSurrogates", "\xed\x9f\xbf", true},
                      TextCase{"PrivateUse", "\xee\x80\x80", true}, TextCase{"Fffd", "\xef\xbf\xbd", true},
                      TextCase{"Fffe", "\xef\xbf\xbe", false}, TextCase{"Ffff", "\xef\xbf\xbf", false},
                      TextCase{"FirstOfFour", "\xf0\x90\x80\x80", true},
                      TextCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", true},
                      TextCase{"PastLastCodePoint", "\xf4\x90\x80\x80", false},
                      TextCase{"LeadF5", "\xf5\x80\x80\x80", false},
                      TextCase{"CutShort", "\xe5\xa4", false}, TextCase{"CutShortFour", "\xf0\x90\x80", false},
                      TextCase{"ContinuationMissing", "\xe5\x41\x41", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rovenna
