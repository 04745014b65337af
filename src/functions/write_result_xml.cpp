#include "functions/write_result_xml.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "rovenna/error.h"

namespace rovenna {

namespace {

// Whitespace text nodes are kept, and line ends are not normalised, so the
// CR LF nodes of the message survive each load and save of the per-key round.
constexpr unsigned kLoadOptions = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
constexpr unsigned kSaveOptions = pugi::format_raw | pugi::format_no_declaration;
constexpr const char* kLineEnd = "\r\n";
// Counts and positions are 16-bit: this many rows, values or captions or more
// overflow.
constexpr int kCountLimit = 32767;

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

std::string Serialise(const pugi::xml_document& document) {
  std::string out;
  StringWriter writer(out);
  document.save(writer, "", kSaveOptions, pugi::encoding_utf8);
  return out;
}

// Decodes the code point at `i` of strict UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF) and moves `i` past it.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0u) != 0x80u) return std::nullopt;
    code = (code << 6) | (next & 0x3Fu);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  i += length;
  return code;
}

bool IsNameStartChar(char32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The attribute "Value<j>" (or "Caption<j>") = `text`; false when the text
// holds characters XML cannot carry.
bool SetNumberedAttribute(pugi::xml_node node, const char* prefix, int number, const std::string& text) {
  if (!IsXmlText(text)) return false;
  SetXmlAttribute(node, prefix + std::to_string(number), text);
  return true;
}

// Type 2: the captions and the row elements; false when the entry cannot be
// written.
bool WriteTable(pugi::xml_node element, const std::string& key, const std::string& caption_text,
                const CollectionRef& rows) {
  if (caption_text.empty() || !rows) return false;
  const int captions = CountDelimiters(caption_text, ";");
  if (captions >= kCountLimit) return false;
  for (int j = 1; j <= captions; ++j) {
    if (!SetNumberedAttribute(element, "Caption", j, GetDelimitedField(caption_text, ";", j))) return false;
  }
  const int row_count = rows->Count();
  if (row_count >= kCountLimit) return false;
  for (int i = 1; i <= row_count; ++i) {
    const Value& row = rows->Item(i);
    const int values = row.Count();
    if (values >= kCountLimit) return false;
    pugi::xml_node row_element = AppendXmlElement(element, key + "List" + std::to_string(i));
    for (int j = 1; j <= values; ++j) {
      if (!SetNumberedAttribute(row_element, "Value", j, row.Item(j).ToText())) return false;
    }
  }
  return true;
}

// One key of the dictionary into the message; a failure leaves it out.
void WriteKey(Dictionary& condition, const std::string& key, std::string& in_xml) {
  const Value value = condition.Item(key);
  if (!value.IsObject() && !value.IsNothing()) {
    const std::string text = value.ToText();
    if (in_xml.empty()) CreateXmlHeader(in_xml, kResultProgramName, kResultCommand, "");
    WriteXmlItem(in_xml, kXmlItemText, key, text, "", nullptr);
    return;
  }
  // Not a text: a result entry answers its rows under "数据" (another object
  // fails here and is left out).
  const CollectionRef rows = value.Item("数据").AsCollection();
  if (!rows) return;
  std::string caption_text;
  try {
    const CollectionRef captions = value.Item("Caption").AsCollection();
    for (int i = 1; captions && i <= captions->Count(); ++i) caption_text += captions->Item(i).ToText() + ";";
  } catch (const CallError&) {
    caption_text.clear();  // taken as no captions
  }
  if (in_xml.empty()) CreateXmlHeader(in_xml, kResultProgramName, kResultCommand, "");
  WriteXmlItem(in_xml, kXmlItemTable, key, "", caption_text, rows);
}

}  // namespace

void WriteResultXml(DictionaryRef& condition, std::string& in_xml) {
  if (!condition) return;
  const std::vector<std::string> keys = condition->Keys();
  for (const std::string& key : keys) {
    try {
      WriteKey(*condition, key, in_xml);
    } catch (const CallError&) {
      // The key is left out; the message stays as the previous key left it.
    }
  }
}

int16_t WriteXmlItem(std::string& message, int16_t item_type, const std::string& key, const std::string& value_text,
                     const std::string& caption_text, const CollectionRef& rows) {
  if (!IsXmlName(key) || !IsXmlText(message)) return -1;
  pugi::xml_document document;
  if (!document.load_buffer(message.data(), message.size(), kLoadOptions, pugi::encoding_utf8)) return -1;
  pugi::xml_node root = document.document_element();
  if (!root) return -1;
  pugi::xml_node element = AppendXmlElement(root, key);
  SetXmlAttribute(element, "Type", std::to_string(item_type));
  try {
    if (item_type == kXmlItemText) {
      if (!IsXmlText(value_text)) return -1;
      SetXmlAttribute(element, "Value", value_text);
    } else if (item_type == kXmlItemTable) {
      if (!WriteTable(element, key, caption_text, rows)) return -1;
    }
  } catch (const CallError&) {
    return -1;  // a row that does not answer its values as texts
  }
  message = Serialise(document);
  return 0;
}

int16_t CreateXmlHeader(std::string& message, const std::string& program_name, const std::string& command,
                        const std::string& sub_command) {
  pugi::xml_document document;
  CreateXmlRoot(document, "PrgMsg", program_name, command, sub_command);
  message = Serialise(document);
  return 0;
}

pugi::xml_node CreateXmlRoot(pugi::xml_document& document, const std::string& name, const std::string& program_name,
                             const std::string& command, const std::string& sub_command) {
  pugi::xml_node root = document.append_child(name.c_str());
  SetXmlAttribute(root, "PrgName", program_name);
  SetXmlAttribute(root, "PrgCmd", command);
  SetXmlAttribute(root, "SubCmd", sub_command);
  return root;
}

pugi::xml_node AppendXmlElement(pugi::xml_node parent, const std::string& name) {
  if (!parent.first_child()) parent.append_child(pugi::node_pcdata).set_value(kLineEnd);
  pugi::xml_node element = parent.append_child(name.c_str());
  parent.append_child(pugi::node_pcdata).set_value(kLineEnd);
  return element;
}

pugi::xml_attribute SetXmlAttribute(pugi::xml_node node, const std::string& name, const std::string& value) {
  pugi::xml_attribute attribute = node.attribute(name.c_str());
  if (!attribute) attribute = node.append_attribute(name.c_str());
  attribute.set_value(value.c_str());
  return attribute;
}

std::string GetDelimitedField(std::string_view text, std::string_view separator, int n) {
  if (separator.empty() || n < 1) return "";
  size_t start = 0;
  for (int field = 1;; ++field) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) return "";
    if (field == n) return std::string(text.substr(start, end - start));
    start = end + separator.size();
  }
}

int CountDelimiters(std::string_view text, std::string_view separator) {
  if (separator.empty()) return 0;
  int count = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + separator.size())) {
    ++count;
  }
  return count;
}

bool IsXmlName(std::string_view name) {
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    const std::optional<char32_t> c = NextCodePoint(name, i);
    if (!c || !(first ? IsNameStartChar(*c) : IsNameChar(*c))) return false;
    first = false;
  }
  return !first;
}

bool IsXmlText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> c = NextCodePoint(text, i);
    if (!c || !IsXmlChar(*c)) return false;
  }
  return true;
}

}  // namespace rovenna
