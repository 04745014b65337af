/*
 * Tests WriteResultXml, which appends each key of a condition dictionary as an element of the
 * host's message text. A text value is written as Type="0" with Value. A result entry is written
 * as Type="2" with numbered Caption attributes and one child per row, named after the key plus
 * "List" and the row number, holding numbered Value attributes. A CR LF follows each element, and
 * one also goes before the first child of a root that had none. Keys or values XML cannot carry
 * are left out. A host text that does not load comes back unchanged, as do the encodings and
 * limits the writer does not handle. Write checks on every call that the result is either the
 * input or a strictly loadable message. The tests also cover the host's prolog, entity handling,
 * 16-bit count limits, declared encodings and concurrent calls.
 */
#include "functions/write_result_xml.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "entries/result_entry.h"
#include "support/strict_xml.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LoadsStrictly;
using testing::ReadXmlMessage;

// A collection of text values in the given order, used as captions or as a row.
CollectionRef Texts(const std::vector<std::string>& texts) {
  CollectionRef out = Collection::New();
  for (const std::string& text : texts) out->Add(Value(text));
  return out;
}

CollectionRef Rows(const std::vector<std::vector<std::string>>& rows) {
  CollectionRef out = Collection::New();
  for (const auto& row : rows) out->Add(Value(Texts(row)));
  return out;
}

// MakeResultEntry takes the rows first and the captions second.
Value Entry(const std::vector<std::string>& captions, const std::vector<std::vector<std::string>>& rows) {
  return Value(MakeResultEntry(Rows(rows), Texts(captions)));
}

// The root written when the host passes an empty text; it stops before ">" so tests add either ">"
// with children or "/>".
constexpr const char* kRoot = R"(<PrgMsg PrgName="计算_计算_Click" PrgCmd="Succeed" SubCmd="")";

// The message written into `in_xml`; whatever it is, it is the text the host
// passed or a message that strict parsers load.
std::string Write(DictionaryRef condition, const std::string& in_xml = "") {
  std::string message = in_xml;
  WriteResultXml(condition, message);
  // Holds for every test through Write: the output is either the host's text untouched or a
  // message strict parsers load.
  EXPECT_TRUE(message == in_xml || LoadsStrictly(message)) << message;
  return message;
}

// The message for the key "k" holding `value` and the key "next" holding "1",
// written into an empty text.
std::string WriteKeyAndNext(const Value& value) {
  return Write(Dictionary::New({{"k", value}, {"next", Value("1")}}));
}

// With `element` empty only the "next" element follows the root, which checks that a left-out key
// leaves no CR LF behind.
std::string WithKeyAndNext(const std::string& element) {
  return std::string(kRoot) + ">\r\n" + (element.empty() ? "" : element + "\r\n") +
         "<next Type=\"0\" Value=\"1\"/>\r\n</PrgMsg>";
}

TEST(WriteResultXml, WritesTextsAndEntriesWithNumberedCaptionsRowsAndLineEnds) {
  DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账")}});
  condition->Add("模式列表", Entry({"模式编号", "是否默认使用"}, {{"0201", "1"}, {"0202", "0"}}));
  // Row elements are numbered from 1 under the key's own name, and every element line ends in CR
  // LF.
  EXPECT_EQ(Write(condition), std::string(kRoot) +
                                  ">\r\n"
                                  "<功能名称 Type=\"0\" Value=\"结账\"/>\r\n"
                                  "<模式列表 Type=\"2\" Caption1=\"模式编号\" Caption2=\"是否默认使用\">\r\n"
                                  "<模式列表List1 Value1=\"0201\" Value2=\"1\"/>\r\n"
                                  "<模式列表List2 Value1=\"0202\" Value2=\"0\"/>\r\n"
                                  "</模式列表>\r\n"
                                  "</PrgMsg>");
}

TEST(WriteResultXml, EdgeCasesOfEntriesAndValues) {
  struct Case {
    const char* what;
    Value value;
    std::string element;  // what the message holds for the key "k", "" when it is left out
  };
  // Captions split at ';', so "a;;b" yields "a", "" and "b". Numbers take the general form, e.g.
  // 80.0 gives "80". Line ends and tabs become character references, so XML attribute
  // normalization does not turn them into spaces. A bad caption or any bad row value leaves out
  // the whole key.
  const Case cases[] = {
      {"an entry without rows keeps its captions", Entry({"a", "b"}, {}),
       R"(<k Type="2" Caption1="a" Caption2="b"/>)"},
      {"a row may carry more values than captions", Entry({"a", "b"}, {{"1", "2", "3"}}),
       "<k Type=\"2\" Caption1=\"a\" Caption2=\"b\">\r\n<kList1 Value1=\"1\" Value2=\"2\" Value3=\"3\"/>\r\n</k>"},
      {"a caption holding ';' counts as two", Entry({"a;b", "c"}, {}),
       R"(<k Type="2" Caption1="a" Caption2="b" Caption3="c"/>)"},
      {"empty captions and empty fields between ';'", Entry({"", "a;;b"}, {}),
       R"(<k Type="2" Caption1="" Caption2="a" Caption3="" Caption4="b"/>)"},
      {"a number in the general number form", Value(0.1), R"(<k Type="0" Value="0.1"/>)"},
      {"a whole number", Value(80.0), R"(<k Type="0" Value="80"/>)"},
      {"an empty value", Value(), R"(<k Type="0" Value=""/>)"},
      {"markup characters are escaped", Value("a<b&c\"d]]>'"), R"(<k Type="0" Value="a&lt;b&amp;c&quot;d]]&gt;'"/>)"},
      {"line ends and tabs as character references", Value("1\r\n2\t3"),
       R"(<k Type="0" Value="1&#13;&#10;2&#9;3"/>)"},
      {"characters beyond the basic plane", Value("\xF0\x9F\x8E\xA4"), "<k Type=\"0\" Value=\"\xF0\x9F\x8E\xA4\"/>"},
      {"an entry without captions is left out", Entry({}, {{"1"}}), ""},
      {"a control character XML cannot carry", Value(std::string("a\x01z")), ""},
      {"a NUL", Value(std::string("a\0z", 3)), ""},
      {"text that is not UTF-8", Value(std::string("a\xff")), ""},
      {"an overlong UTF-8 form", Value(std::string("\xC1\x81")), ""},
      {"a continuation byte in a lead's place", Value(std::string("\x92\x92")), ""},
      {"a surrogate", Value(std::string("\xED\xA0\x80")), ""},
      {"U+FFFE", Value(std::string("\xEF\xBF\xBE")), ""},
      {"a caption XML cannot carry", Entry({"a", "\x02"}, {}), ""},
      {"a row value XML cannot carry, after good rows", Entry({"a"}, {{"1"}, {"2", "\x03"}}), ""},
      {"a list the host passed (no rows under 数据)", Value(Texts({"x"})), ""},
      {"a row value that is no text", Value(MakeResultEntry(
                                          [] {
                                            // Builds one row whose only value is a collection
                                            // instead of a text.
                                            CollectionRef rows = Collection::New();
                                            CollectionRef row = Collection::New();
                                            row->Add(Value(Collection::New()));
                                            rows->Add(Value(row));
                                            return rows;
                                          }(),
                                          Texts({"a"}))),
       ""},
  };
  for (const Case& c : cases) {
    // A key left out takes with it the CR LF nodes it added, also the one
    // before the root's first child.
    EXPECT_EQ(WriteKeyAndNext(c.value), WithKeyAndNext(c.element)) << c.what;
  }
}

// Each bad key sits before a good one, and only the good one is written: "好_1.a-b" shows that a
// CJK character, underscore, digit, dot and hyphen are all accepted after the first character.
TEST(WriteResultXml, KeysThatCannotNameAnElementAreLeftOut) {
  const std::vector<std::string> keys = {
      "", "1st", "a b", "a<b", "-x", "a\x01", std::string("a\0b", 3), "a\xff", "\x92\x92",
      "a:b",      // a prefix bound to no namespace
      "xmlns:a",  // the reserved prefix
      "a:b:c", ":a", "a:",
      "\xE4\xB6\xAE",  // U+4DAE: a name character only since XML 1.0's fifth edition
  };
  for (const std::string& key : keys) {
    // Dictionary::New keeps this order, so a left-out first key must also drop the CR LF it would
    // have added after the root's start tag.
    DictionaryRef condition = Dictionary::New({{key, Value("v")}, {"好_1.a-b", Value("w")}});
    EXPECT_EQ(Write(condition), std::string(kRoot) + ">\r\n<好_1.a-b Type=\"0\" Value=\"w\"/>\r\n</PrgMsg>") << key;
  }
}

// Prefix m, bound on the host's root, names both the element and its row elements. The unbound x
// is left out, and xml, which needs no binding, is written.
TEST(WriteResultXml, APrefixBoundInTheHostsMessageNamesElementsAndRows) {
  DictionaryRef condition =
      Dictionary::New({{"m:k", Value("v")}, {"m:e", Entry({"a"}, {{"1"}})}, {"x:k", Value("w")}, {"xml:k", Value("")}});
  EXPECT_EQ(Write(condition, R"(<m:Msg xmlns:m="urn:m"/>)"),
            "<m:Msg xmlns:m=\"urn:m\">\r\n<m:k Type=\"0\" Value=\"v\"/>\r\n"
            "<m:e Type=\"2\" Caption1=\"a\">\r\n<m:eList1 Value1=\"1\"/>\r\n</m:e>\r\n"
            "<xml:k Type=\"0\" Value=\"\"/>\r\n</m:Msg>");
}

// The only key is left out, so the root stays self-closed with no line end.
TEST(WriteResultXml, AnEntryWithoutCaptionsAsTheFirstKeyLeavesTheBareRoot) {
  EXPECT_EQ(Write(Dictionary::New({{"k", Entry({}, {})}})), std::string(kRoot) + "/>");
}

// An element of the same name already present is kept, and the new one follows it; no CR LF goes
// before it since the root already had a child.
TEST(WriteResultXml, AppendsToAnEarlierMessageWithoutReplacingAnything) {
  EXPECT_EQ(Write(Dictionary::New({{"k", Value("new")}}), "<Msg a=\"1\"><k Type=\"0\" Value=\"old\"/></Msg>"),
            "<Msg a=\"1\"><k Type=\"0\" Value=\"old\"/><k Type=\"0\" Value=\"new\"/>\r\n</Msg>");
}

// The declaration, comments, processing instructions, byte order mark, DOCTYPE and text after the
// root survive byte for byte. Entity references and CDATA inside the root also stay as written.
TEST(WriteResultXml, KeepsWhatTheHostWroteBeforeAndAfterTheRoot) {
  struct Case {
    const char* in_xml;
    const char* out;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><Foo><!-- keep --><?pi x?></Foo>",
       "<?xml version=\"1.0\"?><Foo><!-- keep --><?pi x?><k Type=\"0\" Value=\"v\"/>\r\n</Foo>"},
      {"<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>\r\n<!--c--> <Foo/>\n<?after?>",
       "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>\r\n<!--c--> <Foo>\r\n<k Type=\"0\" "
       "Value=\"v\"/>\r\n</Foo>\n<?after?>"},
      {"\xEF\xBB\xBF<Foo/>", "\xEF\xBB\xBF<Foo>\r\n<k Type=\"0\" Value=\"v\"/>\r\n</Foo>"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><Foo/>",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><Foo>\r\n<k Type=\"0\" Value=\"v\"/>\r\n</Foo>"},
      {"<!DOCTYPE Foo><Foo/>", "<!DOCTYPE Foo><Foo>\r\n<k Type=\"0\" Value=\"v\"/>\r\n</Foo>"},
      {"<!DOCTYPE Foo [<!ENTITY e \"1\"><!ATTLIST Foo d CDATA '&#60;'>]><Foo a=\"&e;\">&e;<![CDATA[<x>]]></Foo>",
       "<!DOCTYPE Foo [<!ENTITY e \"1\"><!ATTLIST Foo d CDATA '&#60;'>]><Foo a=\"&e;\">&e;<![CDATA[<x>]]><k "
       "Type=\"0\" Value=\"v\"/>\r\n</Foo>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write(Dictionary::New({{"k", Value("v")}}), c.in_xml), c.out) << c.in_xml;
  }
}

// Among these are malformed texts, bad characters, duplicate attributes (also via two prefixes
// bound to one namespace), several roots, undefined entities, a prolog alone, unbound prefixes,
// and a byte order mark that disagrees with the declared encoding.
TEST(WriteResultXml, ATextThatDoesNotLoadComesBackByteForByte) {
  const std::vector<std::string> texts = {
      "not xml", "<a>", "<a>\x01</a>", " ", "<a>\xff</a>", "<a>\xC1\x81</a>",
      R"(<a x="1" x="2"/>)", "abc<a/>", "<a/>abc", "<a/><b/>", "<a>&foo;</a>", R"(<a b="<"/>)", "<a>]]></a>",
      "<a>&#1;</a>", "<a:b/>", R"(<a xmlns:p="u" xmlns:q="u" p:x="1" q:x="2"/>)", R"(<a xmlns:p=""/>)",
      "<?xml version=\"1.0\"?>", "<\xE4\xB6\xAE/>",  // a name of XML 1.0's fifth edition only
      "<!DOCTYPE a [<!ENTITY x \"<p:b/>\">]><a>&x;</a>",  // an unbound prefix in an entity's text
      std::string("<\0?\0x\0m\0l\0 \0?\0>\0<\0a\0/\0>\0", 24),  // UTF-16
      // A UTF-8 byte order mark before a declaration of another encoding.
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GBK\"?><a/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
  };
  for (const std::string& original : texts) {
    // Both a text key and an entry key are offered, so neither kind of write may alter a text that
    // does not load.
    DictionaryRef condition = Dictionary::New({{"k", Value("v")}, {"e", Entry({"a"}, {{"1"}})}});
    EXPECT_EQ(Write(condition, original), original);
  }
}

// Checks that external entities, an external DTD subset, parameter entities and a network entity
// are not read, and that nested entities are not expanded.
TEST(WriteResultXml, ReadsNothingOutsideTheMessageAndExpandsNoEntity) {
  testing::TempDir dir;
  const std::string secret = dir.File("secret.txt");
  std::ofstream(secret) << "SECRET";
  std::ofstream(dir.File("subset.dtd")) << "<!ENTITY x \"SECRET\">";
  const std::string url = "file://" + secret;
  // Each level n holds ten references to level n-1, so &a10; stands for ten to the tenth copies of
  // "laugh".
  std::string bomb = "<!DOCTYPE a [<!ENTITY a0 \"laugh\">";
  for (int level = 1; level <= 10; ++level) {
    const std::string below = "&a" + std::to_string(level - 1) + ";";
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += below;
    bomb += "<!ENTITY a" + std::to_string(level) + " \"" + ten + "\">";
  }
  const std::vector<std::string> texts = {
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + url + "\">]><a>&x;</a>",
      "<!DOCTYPE a SYSTEM \"file://" + dir.File("subset.dtd") + "\"><a>&x;</a>",
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><a/>",
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><a>&x;</a>",
      bomb + "]><a>&a10;</a>",
      bomb + "]><a b=\"&a10;\"/>",
  };
  for (const std::string& text : texts) {
    const std::string message = Write(Dictionary::New({{"k", Value("v")}}), text);
    // Neither the file's text nor any two expanded copies of "laugh" may reach the message.
    EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
    EXPECT_EQ(message.find("laughlaugh"), std::string::npos) << message;
  }
  // An entity that is not read stays a reference.
  EXPECT_NE(Write(Dictionary::New({{"k", Value("v")}}), texts[0]).find("<a>&x;<k "), std::string::npos);
  // The bombs do not load.
  EXPECT_EQ(Write(Dictionary::New({{"k", Value("v")}}), texts[4]), texts[4]);
}

TEST(WriteResultXml, ValuesSurviveTheReloadOfLaterKeys) {
  // Holds every character the writer escapes or references, to check that escaping survives a
  // reload.
  const std::string value = "line1\r\nline2\tend \"q\" 'a' <&> ]]>";
  DictionaryRef condition = Dictionary::New({{"a", Value(value)}, {"b", Entry({"c"}, {{value}})}, {"z", Value("")}});
  const auto message = ReadXmlMessage(Write(condition));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Child("a").Attribute("Value"), value);
  EXPECT_EQ(message->Child("b").Child("bList1").Attribute("Value1"), value);
  // The CR LF nodes between the elements, read back.
  EXPECT_EQ(message->texts, (std::vector<std::string>(4, "\n")));
}

// A dictionary value is not written, and the message equals the input even when that is empty. The
// host's dictionary is altered, gaining a 数据 key when its rows are asked for.
TEST(WriteResultXml, ADictionaryAskedForItsRowsGainsTheKey) {
  for (const std::string& in_xml : {std::string(), std::string("not xml")}) {
    DictionaryRef host_dictionary = Dictionary::New({{"x", Value("1")}});
    EXPECT_EQ(Write(Dictionary::New({{"d", Value(host_dictionary)}}), in_xml), in_xml);
    EXPECT_TRUE(host_dictionary->Exists("数据"));
  }
}

// Captions, rows and the values of a row are walked with 16-bit positions:
// an entry with 32767 of any of them fails the call, naming what overflowed,
// and the message stays as it was.
TEST(WriteResultXml, SixteenBitCountsFailTheCallNamingTheCount) {
  struct Case {
    int captions;
    int rows;
    int values;  // of the last row
    std::string error;  // "" when the entry is written
  };
  const std::string limit = " of entry \"k\" (a 16-bit position walks at most 32766)";
  // 32766 of each count still writes; 32767 fails, and the error names which count overflowed.
  const Case cases[] = {
      {32766, 1, 1, ""}, {32767, 1, 1, "6: Overflow: 32767 captions" + limit},
      {1, 32766, 1, ""}, {1, 32767, 1, "6: Overflow: 32767 rows" + limit},
      {1, 1, 32766, ""}, {1, 1, 32767, "6: Overflow: 32767 values of a row" + limit},
  };
  for (const Case& c : cases) {
    std::string captions;
    // Builds one caption text such as "c;c;c" for 3, which the writer splits at ';' into
    // c.captions captions.
    for (int i = 0; i < c.captions; ++i) captions += "c;";
    CollectionRef rows = Collection::New();
    const Value row(Texts({"1"}));
    // c.rows - 1 rows of one value, then a last row of c.values values, so each count is pushed to
    // its limit alone.
    for (int i = 1; i < c.rows; ++i) rows->Add(row);
    rows->Add(Value(Texts(std::vector<std::string>(static_cast<size_t>(c.values), "v"))));
    DictionaryRef condition =
        Dictionary::New({{"k", Value(MakeResultEntry(rows, Texts({captions.substr(0, captions.size() - 1)})))}});
    SCOPED_TRACE(std::to_string(c.captions) + " " + std::to_string(c.rows) + " " + std::to_string(c.values));
    if (c.error.empty()) {
      EXPECT_NE(Write(condition).find("<k "), std::string::npos);
    } else {
      std::string in_xml = "<Msg/>";
      EXPECT_EQ(testing::ErrorTextOf([&] { WriteResultXml(condition, in_xml); }), c.error);
      // The failed call leaves the host's text as it was.
      EXPECT_EQ(in_xml, "<Msg/>");
    }
  }
}

// `text` (UTF-8) in `encoding`, as iconv writes it.
std::string Encoded(const std::string& text, const char* encoding) {
  // A failed conversion fails the test and yields "".
  const std::optional<std::string> out = testing::FromUtf8(text, encoding);
  EXPECT_TRUE(out) << encoding;
  return out.value_or("");
}

std::string Repeated(char c, size_t count) { return std::string(count, c); }

// kLeftOut means the message changed but holds no element for the key, so its Value reads back as
// ""; kUnchanged means the whole text came back as passed.
enum class Outcome { kWritten, kLeftOut, kUnchanged };

struct DeclaredCase {
  const char* what;  // the case's name
  std::string in_xml;  // or, with long_text, "<Msg>" and "</Msg>" around as many "x"
  size_t long_text;
  std::string key;
  std::string value;
  Outcome outcome;
  // A fragment searched for in the output, in the message's own encoding.
  std::string written;  // bytes the message holds when the key is written, "" for none asked
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const DeclaredCase& c, std::ostream* out) { *out << c.what; }

const std::string kLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Msg a=\"\xE9\"/>";
const std::string kGbk = Encoded("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<Msg a=\"结账\"/>", "GBK");
// A UTF-16 text with its byte order mark put before the encoded declaration.
const std::string kUtf16Le = "\xFF\xFE" + Encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Msg/>", "UTF-16LE");
const std::string kUtf16Be = "\xFE\xFF" + Encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Msg/>", "UTF-16BE");

std::vector<DeclaredCase> DeclaredCases() {
  // A character the declared encoding lacks becomes a character reference in a value, while a key
  // the encoding cannot spell leaves the message unchanged. Unknown or mismatched encodings and a
  // DOCTYPE without a blank before its name leave it unchanged too. The long cases sit on either
  // side of the reader's text and name lengths.
  return {
      {"Latin1CharacterItLacksAsAReference", kLatin1, 0, "k", "中é", Outcome::kWritten,
       "<k Type=\"0\" Value=\"&#20013;\xE9\"/>"},
      {"Latin1NameItLacks", kLatin1, 0, "功能名称", "v", Outcome::kUnchanged, ""},
      {"Gbk", kGbk, 0, "功能名称", "结账😀", Outcome::kWritten,
       Encoded("<功能名称 Type=\"0\" Value=\"结账", "GBK") + "&#128512;\"/>"},
      {"GbkNameItLacks", kGbk, 0, "한글", "v", Outcome::kUnchanged, ""},
      {"Utf16LittleEndian", kUtf16Le, 0, "功能名称", "结账", Outcome::kWritten,
       Encoded("<功能名称 Type=\"0\" Value=\"结账\"/>", "UTF-16LE")},
      {"Utf16BigEndian", kUtf16Be, 0, "功能名称", "结账😀", Outcome::kWritten,
       Encoded("<功能名称 Type=\"0\" Value=\"结账😀\"/>", "UTF-16BE")},
      {"Utf16DeclaredForATextThatIsNot", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Msg/>", 0, "k", "v",
       Outcome::kUnchanged, ""},
      {"Ebcdic", Encoded("<?xml version=\"1.0\" encoding=\"IBM037\"?><Msg/>", "IBM037"), 0, "k", "v",
       Outcome::kUnchanged, ""},
      {"EbcdicDeclaredForATextThatIsNot", "<?xml version=\"1.0\" encoding=\"IBM037\"?><Msg/>", 0, "k", "v",
       Outcome::kUnchanged, ""},
      {"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><Msg/>", 0, "k", "v", Outcome::kUnchanged,
       ""},
      {"DoctypeWithoutABlankBeforeItsName", "<!DOCTYPEp:k6 [<!ENTITY e \"1\">]><Msg/>", 0, "k", "v",
       Outcome::kUnchanged, ""},
      {"DoctypeAfterACommentWithoutTheBlank", "<!-- <!DOCTYPE Msg> --><!DOCTYPEMsg><Msg/>", 0, "k", "v",
       Outcome::kUnchanged, ""},
      {"TextNodeLongerThanTheReaderTakes", "", 12000000, "k", "v",
       Outcome::kUnchanged, ""},
      {"TextNodeAsLongAsTheReaderTakes", "", 10000000, "k", "v",
       Outcome::kWritten, "</Msg>"},
      {"NameLongerThanTheReaderTakes", "<Msg/>", 0, Repeated('n', 50001), "v", Outcome::kLeftOut, ""},
      {"NameAsLongAsTheReaderTakes", "<Msg/>", 0, Repeated('n', 50000), "v", Outcome::kWritten, ""},
  };
}

class WriteResultXmlDeclared : public ::testing::TestWithParam<DeclaredCase> {};

// Every message loads under the declaration it carries (libxml2 and expat
// reading it in that encoding, within libxml2's limits) and keeps the host's
// text before the root byte for byte; or InXml comes back as it was.
TEST_P(WriteResultXmlDeclared, TheMessageLoadsUnderItsDeclarationOrStaysAsItWas) {
  const DeclaredCase& c = GetParam();
  // The long texts are made here, not in the table: gtest copies a case's
  // parameters into every process of the suite at its start.
  const std::string in_xml = c.long_text > 0 ? "<Msg>" + Repeated('x', c.long_text) + "</Msg>" : c.in_xml;
  std::string message = in_xml;
  DictionaryRef condition = Dictionary::New({{c.key, Value(c.value)}, {"next", Value("1")}});
  WriteResultXml(condition, message);
  if (c.outcome == Outcome::kUnchanged) {
    EXPECT_EQ(message, in_xml);
    return;
  }
  // The "next" key is always writable, so every case that is not kUnchanged must alter the text.
  ASSERT_NE(message, in_xml);
  EXPECT_TRUE(testing::LoadsWithLibxml2(message));
  EXPECT_TRUE(testing::LoadsWithExpat(message));
  // The root "<Msg", in the text's encoding.
  size_t root = std::string::npos;
  // Takes the earliest "<Msg" found in any of the three encodings; std::min over npos keeps a real
  // position once one matches.
  for (const std::string& start : {std::string("<Msg"), Encoded("<Msg", "UTF-16LE"), Encoded("<Msg", "UTF-16BE")}) {
    root = std::min(root, in_xml.find(start));
  }
  ASSERT_NE(root, std::string::npos);
  // Everything before the root is the host's bytes unchanged.
  EXPECT_EQ(message.substr(0, root), in_xml.substr(0, root));
  if (!c.written.empty()) EXPECT_NE(message.find(c.written), std::string::npos);
  const auto read = ReadXmlMessage(message);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Child("next").Attribute("Value"), "1");
  // A left-out key reads back as an empty Value.
  EXPECT_EQ(read->Child(c.key).Attribute("Value"), c.outcome == Outcome::kWritten ? c.value : "");
}

// Case names become test names, so each `what` is an identifier without spaces.
INSTANTIATE_TEST_SUITE_P(Messages, WriteResultXmlDeclared, ::testing::ValuesIn(DeclaredCases()),
                         [](const ::testing::TestParamInfo<DeclaredCase>& info) {
                           return std::string(info.param.what);
                         });

TEST(WriteResultXml, WritesOnManyThreadsAtOnceAndReportsNothing) {
  // Includes an unloadable text and one with an external entity, next to keys that are left out
  // for bad UTF-8 and an unbound prefix.
  const std::vector<std::string> texts = {"", "<a>", "<Msg/>", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///x\">]><a>&x;</a>"};
  auto write_all = [&] {
    std::vector<std::string> out;
    for (const std::string& text : texts) {
      std::string in_xml = text;
      DictionaryRef condition = Dictionary::New({{"k", Value("v")},
                                                 {"e", Entry({"a", "b"}, {{"1", "2"}})},
                                                 {"bad", Value(std::string("\xC1\x81"))},
                                                 {"p:k", Value("v")}});
      WriteResultXml(condition, in_xml);
      out.push_back(in_xml);
    }
    return out;
  };
  // The single-threaded result is the reference every thread must match.
  const std::vector<std::string> expected = write_all();
  ::testing::internal::CaptureStderr();
  std::vector<std::vector<std::string>> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // Each thread writes only its own slot of `results`, so the threads share nothing but `texts`
    // and the lambda.
    threads.emplace_back([&result, &write_all] {
      for (int i = 0; i < 50; ++i) result = write_all();
    });
  }
  for (std::thread& thread : threads) thread.join();
  // No parser may print warnings or errors to stderr while writing, even for the failing texts.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace rovenna
