#include "functions/write_result_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "entries/result_entry.h"

namespace rovenna {
namespace {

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

Value Entry(const std::vector<std::string>& captions, const std::vector<std::vector<std::string>>& rows) {
  return Value(MakeResultEntry(Rows(rows), Texts(captions)));
}

constexpr const char* kRoot = R"(<PrgMsg PrgName="计算_计算_Click" PrgCmd="Succeed" SubCmd="")";

TEST(WriteResultXml, WritesTextsAndEntriesWithNumberedCaptionsRowsAndLineEnds) {
  DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账")}});
  condition->Add("模式列表", Entry({"模式编号", "是否默认使用"}, {{"0201", "1"}, {"0202", "0"}}));
  std::string in_xml;
  WriteResultXml(condition, in_xml);
  EXPECT_EQ(in_xml, std::string(kRoot) +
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
  const Case cases[] = {
      {"an entry without rows keeps its captions", Entry({"a", "b"}, {}),
       R"(<k Type="2" Caption1="a" Caption2="b"/>)"},
      {"a row may carry more values than captions", Entry({"a", "b"}, {{"1", "2", "3"}}),
       "<k Type=\"2\" Caption1=\"a\" Caption2=\"b\">\r\n<kList1 Value1=\"1\" Value2=\"2\" Value3=\"3\"/>\r\n</k>"},
      {"a caption holding ';' counts as two", Entry({"a;b", "c"}, {}),
       R"(<k Type="2" Caption1="a" Caption2="b" Caption3="c"/>)"},
      {"a number in the general number form", Value(0.1), R"(<k Type="0" Value="0.1"/>)"},
      {"a whole number", Value(80.0), R"(<k Type="0" Value="80"/>)"},
      {"an empty value", Value(), R"(<k Type="0" Value=""/>)"},
      {"markup characters are escaped", Value("a<b&c\"d]]>"), R"(<k Type="0" Value="a&lt;b&amp;c&quot;d]]>"/>)"},
      {"line ends and tabs as character references", Value("1\r\n2\t3"),
       R"(<k Type="0" Value="1&#13;&#10;2&#09;3"/>)"},
      {"an entry without captions is left out", Entry({}, {{"1"}}), ""},
      {"a control character XML cannot carry", Value(std::string("a\x01z")), ""},
      {"text that is not UTF-8", Value(std::string("a\xff")), ""},
      {"a list the host passed (no rows under 数据)", Value(Texts({"x"})), ""},
      {"a row value that is no text", Value(MakeResultEntry(
                                          [] {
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
    DictionaryRef condition = Dictionary::New({{"k", c.value}, {"next", Value("1")}});
    std::string in_xml;
    WriteResultXml(condition, in_xml);
    const std::string tail = "<next Type=\"0\" Value=\"1\"/>\r\n</PrgMsg>";
    EXPECT_EQ(in_xml, std::string(kRoot) + ">\r\n" + (c.element.empty() ? "" : c.element + "\r\n") + tail)
        << c.what;
  }
}

TEST(WriteResultXml, KeysThatAreNoXmlNamesAreLeftOut) {
  for (const char* key : {"", "1st", "a b", "a<b", "-x", "a\x01"}) {
    DictionaryRef condition = Dictionary::New({{key, Value("v")}, {"好_1.a-b", Value("w")}});
    std::string in_xml;
    WriteResultXml(condition, in_xml);
    EXPECT_EQ(in_xml, std::string(kRoot) + ">\r\n<好_1.a-b Type=\"0\" Value=\"w\"/>\r\n</PrgMsg>") << key;
  }
}

TEST(WriteResultXml, AnEntryWithoutCaptionsAsTheFirstKeyLeavesTheBareRoot) {
  DictionaryRef condition = Dictionary::New({{"k", Entry({}, {})}});
  std::string in_xml;
  WriteResultXml(condition, in_xml);
  EXPECT_EQ(in_xml, std::string(kRoot) + "/>");
}

TEST(WriteResultXml, AppendsToAnEarlierMessageWithoutReplacingAnything) {
  std::string in_xml = "<Msg a=\"1\"><k Type=\"0\" Value=\"old\"/></Msg>";
  DictionaryRef condition = Dictionary::New({{"k", Value("new")}});
  WriteResultXml(condition, in_xml);
  EXPECT_EQ(in_xml, "<Msg a=\"1\"><k Type=\"0\" Value=\"old\"/><k Type=\"0\" Value=\"new\"/>\r\n</Msg>");
}

TEST(WriteResultXml, ATextThatIsNotXmlComesBackUnchanged) {
  for (const std::string& original : std::vector<std::string>{"not xml", "<a>", "<a>\x01</a>"}) {
    std::string in_xml = original;
    DictionaryRef condition = Dictionary::New({{"k", Value("v")}, {"e", Entry({"a"}, {{"1"}})}});
    WriteResultXml(condition, in_xml);
    EXPECT_EQ(in_xml, original);
  }
}

TEST(WriteResultXml, ValuesSurviveTheReloadOfLaterKeys) {
  const std::string value = "line1\r\nline2\tend \"q\" <&> ]]>";
  DictionaryRef condition = Dictionary::New({{"a", Value(value)}, {"b", Entry({"c"}, {{value}})}, {"z", Value("")}});
  std::string in_xml;
  WriteResultXml(condition, in_xml);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(in_xml.c_str()));
  EXPECT_EQ(std::string(document.child("PrgMsg").child("a").attribute("Value").value()), value);
  EXPECT_EQ(std::string(document.child("PrgMsg").child("b").child("bList1").attribute("Value1").value()), value);
}

TEST(WriteResultXml, ADictionaryAskedForItsRowsGainsTheKey) {
  DictionaryRef host_dictionary = Dictionary::New({{"x", Value("1")}});
  DictionaryRef condition = Dictionary::New({{"d", Value(host_dictionary)}});
  std::string in_xml;
  WriteResultXml(condition, in_xml);
  EXPECT_EQ(in_xml, "");
  EXPECT_TRUE(host_dictionary->Exists("数据"));
}

TEST(WriteXmlItem, GivesUpWithoutCaptionsOrRowsAndOnAMessageWithoutRoot) {
  std::string message = std::string(kRoot) + "/>";
  const std::string before = message;
  EXPECT_EQ(WriteXmlItem(message, kXmlItemTable, "k", "", "", Collection::New()), -1);
  EXPECT_EQ(WriteXmlItem(message, kXmlItemTable, "k", "", "a;", nullptr), -1);
  EXPECT_EQ(message, before);
  std::string empty;
  EXPECT_EQ(WriteXmlItem(empty, kXmlItemText, "k", "v", "", nullptr), -1);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(WriteXmlItem(message, kXmlItemText, "k", "v", "", nullptr), 0);
  EXPECT_EQ(message, std::string(kRoot) + ">\r\n<k Type=\"0\" Value=\"v\"/>\r\n</PrgMsg>");
}

TEST(WriteXmlItem, SixteenBitRowCountsLeaveTheEntryOut) {
  CollectionRef rows = Collection::New();
  const Value row(Texts({"1"}));
  for (int i = 0; i < 32767; ++i) rows->Add(row);
  std::string message = std::string(kRoot) + "/>";
  EXPECT_EQ(WriteXmlItem(message, kXmlItemTable, "k", "", "a;", rows), -1);
  rows->Remove(1);
  EXPECT_EQ(WriteXmlItem(message, kXmlItemTable, "k", "", "a;", rows), 0);
}

TEST(XmlHelpers, CreateXmlHeaderWritesTheBareRoot) {
  std::string message = "anything";
  EXPECT_EQ(CreateXmlHeader(message, "P", "C", "S"), 0);
  EXPECT_EQ(message, R"(<PrgMsg PrgName="P" PrgCmd="C" SubCmd="S"/>)");
}

TEST(XmlHelpers, SetXmlAttributeReplacesAnAttributeOfTheSameName) {
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("n");
  SetXmlAttribute(node, "a", "1");
  SetXmlAttribute(node, "b", "2");
  SetXmlAttribute(node, "a", "3");
  EXPECT_EQ(std::string(node.attribute("a").value()), "3");
  EXPECT_EQ(std::string(node.first_attribute().next_attribute().name()), "b");
  EXPECT_FALSE(node.first_attribute().next_attribute().next_attribute());
}

TEST(XmlHelpers, DelimitedFields) {
  struct Case {
    const char* text;
    const char* separator;
    int n;
    const char* field;
  };
  const Case cases[] = {
      {"a;b;c;", ";", 1, "a"}, {"a;b;c;", ";", 3, "c"}, {"a;b;c;", ";", 4, ""}, {"a;b;c", ";", 3, ""},
      {";;x;", ";", 2, ""},    {"a||b||", "||", 2, "b"}, {"abc", "", 1, ""},      {"a;", ";", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDelimitedField(c.text, c.separator, c.n), c.field) << c.text << " " << c.n;
  }
  EXPECT_EQ(CountDelimiters("a;b;c;", ";"), 3);
  EXPECT_EQ(CountDelimiters("aaaa", "aa"), 2);
  EXPECT_EQ(CountDelimiters("abc", ""), 0);
  EXPECT_EQ(CountDelimiters("", ";"), 0);
}

}  // namespace
}  // namespace rovenna
