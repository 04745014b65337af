// The XML document model of the platform: libxml2's tree, loaded safely from
// a host's text and serialised back.
//
// Loading reads only the text it is given: no network, no DTD and no
// external entity is ever read, no entity is substituted (a DOCTYPE and its
// entities stay as written), libxml2's size and expansion limits hold, and
// nothing is reported on standard error. Each load has its own parser
// context, so documents may be loaded and built on many threads at once.
//
// A text is read in the encoding its start and its XML declaration give, as
// a strict parser reads it, and written back in that encoding: UTF-8 (no
// declaration, or one naming UTF-8), UTF-16 (a byte order mark, or "<?" in
// UTF-16), or the encoding the declaration names where libxml2 has it.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rovenna {

class XmlDocument {
 public:
  // A new document without any node.
  XmlDocument();

  // `text` as a namespace-well-formed XML 1.0 document; nullopt when it does
  // not load (empty, not well-formed, not in the encoding it declares, an
  // encoding libxml2 does not have, or UTF-16 declared for a text that is
  // not, an unbound prefix, also in an entity's text, a limit passed: a text
  // node longer than libxml2's reader takes among them). Names follow XML 1.0
  // before its fifth edition, as the strict parsers that read the message
  // follow them.
  static std::optional<XmlDocument> Load(std::string_view text);

  xmlDoc* get() const { return document_.get(); }

  // The root element; null when the document has none.
  xmlNode* Root() const;

  // The document as text, in the encoding of the loaded text (UTF-8 for a
  // new document): the root element serialised, between what the loaded text
  // held before and after it, as written (a byte order mark, the XML
  // declaration, DOCTYPE, comments, processing instructions and blanks). The
  // serialiser writes no declaration of its own. A character the encoding
  // does not have is written as a character reference. nullopt when the text
  // would not load as it declares (Load): a name the encoding cannot hold, or
  // a libxml2 limit passed.
  std::optional<std::string> Serialise() const;

 private:
  struct Free {
    void operator()(xmlDoc* document) const;
  };

  explicit XmlDocument(xmlDoc* document);

  // The UTF-8 text `text` as a document, read as it stands.
  static std::optional<XmlDocument> LoadUtf8(std::string_view text);

  std::unique_ptr<xmlDoc, Free> document_;
  std::string prolog_;  // the loaded text before the root element, in UTF-8
  std::string epilog_;  // and after it
  std::string encoding_;  // the encoding the text is written in; empty for UTF-8
  std::string byte_order_mark_;  // the UTF-16 byte order mark it opened with
};

// New nodes of `document`, not yet linked anywhere. Names are copied rather
// than kept in the document's dictionary, which in libxml2 2.9 slows down past
// some ten thousand names; a short text is kept in its node, as libxml2 keeps
// the texts of a compact parse. The tree holding them is not modified after.
xmlNode* NewXmlElement(xmlDoc* document, xmlNs* name_space, const std::string& name);
xmlNode* NewXmlText(xmlDoc* document, std::string_view text);
// An attribute `name` = `value` (its one child a text node).
xmlAttr* NewXmlAttribute(xmlDoc* document, const std::string& name, std::string_view value);

// A qualified name resolved for an element: its namespace (null for no
// prefix) and its local name.
struct XmlElementName {
  xmlNs* name_space = nullptr;
  std::string local_name;
};

// How an element named `name` is created under `parent`: `name` must be an
// XML name without a colon, or prefix ":" local name with the prefix bound in
// the scope of `parent`. nullopt when the element would not be
// namespace-well-formed there.
std::optional<XmlElementName> ResolveElementName(xmlNode* parent, std::string_view name);

// Whether `text` is UTF-8 whose every character XML 1.0 can carry (no
// control characters but tab, line feed and carriage return, no surrogates,
// no U+FFFE or U+FFFF), so that it may be set as an attribute value.
bool IsXmlText(std::string_view text);

// Appends `value` to `out` as the serialiser writes an attribute's value in a
// UTF-8 document: '&', '<', '>' and '"' as entities, tab, line feed and
// carriage return as character references, every other character as it
// stands. False, and `out` as it was, when `value` is not IsXmlText.
bool AppendXmlAttributeValue(std::string& out, std::string_view value);

}  // namespace rovenna
