#include "functions/write_result_xml.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "platform/xml_document.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// Item types of WriteXmlItem.
constexpr int16_t kXmlItemText = 0;
constexpr int16_t kXmlItemTable = 2;
// Counts and positions are 16-bit: this many rows, values or captions or more
// overflow.
constexpr int kCountLimit = 32767;
constexpr std::string_view kLineEnd = "\r\n";

// What one key writes: a text (Type 0), or a table (Type 2) with its captions
// joined, each followed by ";", and its rows.
struct XmlItem {
  int16_t type = kXmlItemText;
  std::string value_text;
  std::string caption_text;
  CollectionRef rows;
};

// A text node CR LF, written out as it stands (the serialiser would write the
// CR of an ordinary text node as a character reference).
xmlNode* NewLineEnd(xmlDoc* document) {
  xmlNode* node = NewXmlText(document, kLineEnd);
  node->name = xmlStringTextNoenc;
  return node;
}

// Appends an element to `parent`, with a CR LF text node before it when
// `parent` had no child yet and one after it. Returns the element.
xmlNode* AppendXmlElement(xmlNode* parent, xmlNs* name_space, const std::string& local_name) {
  if (parent->children == nullptr) xmlAddChild(parent, NewLineEnd(parent->doc));
  xmlNode* element = NewXmlElement(parent->doc, name_space, local_name);
  xmlAddChild(parent, element);
  xmlAddChild(parent, NewLineEnd(parent->doc));
  return element;
}

// The attributes of a new element, appended in order. Each is linked after
// the last one, so an element with thousands of captions or values is built
// in linear time; the names given are distinct, so none replaces another.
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

// Type 2: the captions and the row elements; false when the entry cannot be
// written. A caption holding ";" counts as two.
bool WriteTable(xmlNode* element, XmlAttributes& attributes, const XmlElementName& name, const XmlItem& item) {
  if (item.caption_text.empty() || !item.rows) return false;
  const std::string_view captions = item.caption_text;
  int number = 0;
  for (size_t start = 0, end = captions.find(';'); end != std::string_view::npos;
       start = end + 1, end = captions.find(';', start)) {
    if (++number >= kCountLimit) return false;
    if (!attributes.Append("Caption" + std::to_string(number), captions.substr(start, end - start))) return false;
  }
  const int row_count = item.rows->Count();
  if (row_count >= kCountLimit) return false;
  const std::string row_name = name.local_name + "List";
  for (int i = 1; i <= row_count; ++i) {
    const Value& row = item.rows->Item(i);
    const int values = row.Count();
    if (values >= kCountLimit) return false;
    xmlNode* row_element = AppendXmlElement(element, name.name_space, row_name + std::to_string(i));
    XmlAttributes row_attributes(row_element);
    for (int j = 1; j <= values; ++j) {
      if (!row_attributes.Append("Value" + std::to_string(j), row.Item(j).ToText())) return false;
    }
  }
  return true;
}

// Removes the children of `parent` after `last` (all of them when `last` is
// null): what a key that failed had appended.
void RemoveChildrenAfter(xmlNode* parent, xmlNode* last) {
  xmlNode* node = last != nullptr ? last->next : parent->children;
  while (node != nullptr) {
    xmlNode* next = node->next;
    xmlUnlinkNode(node);
    xmlFreeNode(node);
    node = next;
  }
}

// Appends the element of `key` to the root of `document`. Returns 0 when it
// was written, -1 when it gave up; then nothing it appended stays.
int16_t WriteXmlItem(XmlDocument& document, const std::string& key, const XmlItem& item) {
  xmlNode* root = document.Root();
  if (root == nullptr) return -1;
  const std::optional<XmlElementName> name = ResolveElementName(root, key);
  if (!name) return -1;
  xmlNode* const last = root->last;
  bool written = false;
  try {
    xmlNode* element = AppendXmlElement(root, name->name_space, name->local_name);
    XmlAttributes attributes(element);
    attributes.Append("Type", std::to_string(item.type));
    written = item.type == kXmlItemText ? attributes.Append("Value", item.value_text)
                                        : WriteTable(element, attributes, *name, item);
  } catch (const CallError&) {
    written = false;  // a row that does not answer its values as texts
  }
  if (!written) {
    RemoveChildrenAfter(root, last);
    return -1;
  }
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
    } catch (const CallError&) {
      // The key is left out; the message stays as the previous key left it.
    }
  }
  if (changed) in_xml = document->Serialise();
}

}  // namespace rovenna
