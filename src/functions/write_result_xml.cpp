#include "functions/write_result_xml.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "platform/xml_document.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// Item types of WriteXmlItem.
constexpr int16_t kXmlItemText = 0;
constexpr int16_t kXmlItemTable = 2;
constexpr std::string_view kLineEnd = "\r\n";

// What one key writes: a text (Type 0), or a table (Type 2) with its captions
// joined, each followed by ";", and its rows.
struct XmlItem {
  int16_t type = kXmlItemText;
  std::string value_text;
  std::string caption_text;
  CollectionRef rows;
};

// A text node of `text` written out as it stands: the serialiser copies a
// node of this name without escaping it.
xmlNode* NewRawText(xmlDoc* document, std::string_view text) {
  xmlNode* node = NewXmlText(document, text);
  node->name = xmlStringTextNoenc;
  return node;
}

// Links `node` as the last child of `parent`. Unlike xmlAddChild it never
// merges a text node into the text before it, so each append costs the same
// however long the message has grown.
void LinkLastChild(xmlNode* parent, xmlNode* node) {
  node->parent = parent;
  node->doc = parent->doc;
  if (parent->last == nullptr) {
    parent->children = node;
  } else {
    parent->last->next = node;
    node->prev = parent->last;
  }
  parent->last = node;
}

// An element written as text, as the serialiser writes it: the start tag and
// its attributes, then either "/>" or the children and the end tag.
class ElementText {
 public:
  ElementText(std::string& out, std::string name) : out_(out), name_(std::move(name)) {
    out_.append("<").append(name_);
  }

  // Appends ` name="value"` (` nameN="value"` with a `number`); false (and
  // the text unusable) when the value holds characters XML cannot carry.
  bool Attribute(std::string_view name, std::string_view value, int number = 0) {
    out_.append(" ").append(name);
    if (number > 0) AppendNumber(number);
    out_.append("=\"");
    if (!AppendXmlAttributeValue(out_, value)) return false;
    out_.append("\"");
    return true;
  }

  // Ends the start tag before the first child.
  void OpenChildren() {
    if (!has_children_) out_.append(">");
    has_children_ = true;
  }

  // Appends the decimal digits of `number`.
  void AppendNumber(int number) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out_.append(digits, static_cast<size_t>(end - digits));
  }

  void Close() {
    if (has_children_) {
      out_.append("</").append(name_).append(">");
    } else {
      out_.append("/>");
    }
  }

 private:
  std::string& out_;
  std::string name_;
  bool has_children_ = false;
};

// The attributes of a new element, appended in order. Each is linked after
// the last one; the names given are distinct, so none replaces another.
class XmlAttributes {
 public:
  explicit XmlAttributes(xmlNode* element) : element_(element) {}

  // Appends `name` = `value`; false (and nothing appended) when the value
  // holds characters XML cannot carry.
  bool Append(const std::string& name, std::string_view value) {
    if (!IsXmlText(value)) return false;
    xmlAttr* attribute = NewXmlAttribute(element_->doc, name, value);
    attribute->parent = element_;
    if (last_ == nullptr) {
      element_->properties = attribute;
    } else {
      last_->next = attribute;
      attribute->prev = last_;
    }
    last_ = attribute;
    return true;
  }

 private:
  xmlNode* element_;
  xmlAttr* last_ = nullptr;
};

// Creates the root `name` with "PrgName", "PrgCmd" and "SubCmd", in this
// order, and makes it the root of `document`.
xmlNode* CreateXmlRoot(XmlDocument& document, const std::string& name, const std::string& program_name,
                       const std::string& command, const std::string& sub_command) {
  xmlNode* root = NewXmlElement(document.get(), nullptr, name);
  xmlDocSetRootElement(document.get(), root);
  XmlAttributes attributes(root);
  attributes.Append("PrgName", program_name);
  attributes.Append("PrgCmd", command);
  attributes.Append("SubCmd", sub_command);
  return root;
}

// A new message: a document holding only the root "PrgMsg" and its three
// attributes.
XmlDocument CreateXmlHeader(const std::string& program_name, const std::string& command,
                            const std::string& sub_command) {
  XmlDocument document;
  CreateXmlRoot(document, "PrgMsg", program_name, command, sub_command);
  return document;
}

// What a 16-bit count of the entry `name` names when it overflows.
std::string CountedOfEntry(std::string_view counted, const std::string& name) {
  return std::string(counted) + " of entry \"" + name + "\"";
}

// Type 2: the captions and the row elements, each row on a line of its own;
// false when the entry cannot be written. A caption holding ";" counts as
// two. Captions, rows and the values of a row are counted and walked in 16
// bits: an entry with 32767 of any of them fails the call (WalkInt16).
bool WriteTable(std::string& out, ElementText& element, const std::string& name, const XmlItem& item) {
  if (item.caption_text.empty() || !item.rows) return false;
  const std::string_view captions = item.caption_text;
  WalkInt16(static_cast<size_t>(std::count(captions.begin(), captions.end(), ';')), CountedOfEntry("captions", name));
  int number = 0;
  for (size_t start = 0, end = captions.find(';'); end != std::string_view::npos;
       start = end + 1, end = captions.find(';', start)) {
    if (!element.Attribute("Caption", captions.substr(start, end - start), ++number)) return false;
  }
  const int row_count = WalkInt16(static_cast<size_t>(item.rows->Count()), CountedOfEntry("rows", name));
  const std::string row_name = name + "List";
  const std::string values_counted = CountedOfEntry("values of a row", name);
  for (int i = 1; i <= row_count; ++i) {
    const Value& row = item.rows->Item(i);
    const int values = WalkInt16(static_cast<size_t>(row.Count()), values_counted);
    if (i == 1) {
      element.OpenChildren();
      out.append(kLineEnd);
    }
    ElementText row_element(out, row_name + std::to_string(i));
    // A data row's or a keyed record's items are read where they stand.
    const DataRowRef data = row.IsDataRow() ? row.AsDataRow() : nullptr;
    const CollectionRef record = !data && row.IsCollection() ? row.AsCollection() : nullptr;
    for (int j = 1; j <= values; ++j) {
      const Value other = data || record ? Value() : row.Item(j);
      const Value& cell = data ? data->Item(j) : record ? record->Item(j) : other;
      const bool written = cell.IsText() ? row_element.Attribute("Value", cell.text(), j)
                                         : row_element.Attribute("Value", cell.ToText(), j);
      if (!written) return false;
    }
    row_element.Close();
    out.append(kLineEnd);
  }
  return true;
}

// Appends the element of `key` to the root of `document`, on a line of its
// own (the root's first child starts a line). Returns 0 when it was written,
// -1 when it gave up; then nothing is appended. The element goes into the
// tree as the text the serialiser would write for it: built in one pass, it
// costs its own length.
int16_t WriteXmlItem(XmlDocument& document, const std::string& key, const XmlItem& item) {
  xmlNode* root = document.Root();
  if (root == nullptr) return -1;
  // A key that resolves is the element's qualified name as written.
  const std::optional<XmlElementName> resolved = ResolveElementName(root, key);
  if (!resolved) return -1;
  // A strict parser reads names of at most XML_MAX_NAME_LENGTH bytes; a row's
  // name adds "List" and up to five digits.
  if (resolved->local_name.size() + (item.type == kXmlItemTable ? 9 : 0) > XML_MAX_NAME_LENGTH) return -1;
  const std::string& qualified = key;
  std::string text;
  if (root->children == nullptr) text.append(kLineEnd);
  bool written = false;
  try {
    ElementText element(text, qualified);
    element.Attribute("Type", std::to_string(item.type));
    written = item.type == kXmlItemText ? element.Attribute("Value", item.value_text)
                                        : WriteTable(text, element, qualified, item);
    element.Close();
  } catch (const DataFault&) {
    throw;  // more than the 16-bit counts hold: the list fails
  } catch (const CallError&) {
    written = false;  // a row that does not answer its values as texts
  }
  if (!written) return -1;
  text.append(kLineEnd);
  LinkLastChild(root, NewRawText(root->doc, text));
  return 0;
}

// What the value of `key` writes; nullopt when it is left out before the
// message is touched (a value that is neither a text nor has "数据" rows).
// Reading a host dictionary's "数据" or "Caption" adds the key to it.
std::optional<XmlItem> ReadXmlItem(Dictionary& condition, const std::string& key) {
  const Value value = condition.Item(key);
  if (!value.IsObject() && !value.IsNothing()) return XmlItem{kXmlItemText, value.ToText(), "", nullptr};
  // Not a text: a result entry answers its rows under "数据" (another object
  // fails here and is left out).
  XmlItem item{kXmlItemTable, "", "", value.Item("数据").AsCollection()};
  if (!item.rows) return std::nullopt;
  try {
    const CollectionRef captions = value.Item("Caption").AsCollection();
    for (int i = 1; captions && i <= captions->Count(); ++i) item.caption_text += captions->Item(i).ToText() + ";";
  } catch (const CallError&) {
    item.caption_text.clear();  // taken as no captions
  }
  return item;
}

}  // namespace

void WriteResultXml(DictionaryRef& condition, std::string& in_xml) {
  if (!condition) return;
  // The root of an empty message is created before the first key that gets
  // as far as writing, even when that key is then left out.
  std::optional<XmlDocument> document;
  if (!in_xml.empty()) document = XmlDocument::Load(in_xml);
  bool changed = false;
  const std::vector<std::string> keys = condition->Keys();
  for (const std::string& key : keys) {
    try {
      const std::optional<XmlItem> item = ReadXmlItem(*condition, key);
      if (!item) continue;
      if (in_xml.empty() && !document) {
        document = CreateXmlHeader(kResultProgramName, kResultCommand, "");
        changed = true;
      }
      if (document && WriteXmlItem(*document, key, *item) == 0) changed = true;
    } catch (const DataFault&) {
      throw;
    } catch (const CallError&) {
      // The key is left out; the message stays as the previous key left it.
    }
  }
  // A message that would not load as its text declares leaves InXml as it was.
  if (!changed) return;
  std::optional<std::string> message = document->Serialise();
  if (message) in_xml = std::move(*message);
}

}  // namespace rovenna
