// Reading a result message as its hosts read it: strictly and with
// namespaces, by two parsers, libxml2 and expat. Also the oracle of the
// message writer's fuzz target, so it uses no test framework.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rovenna::testing {

// Whether `text` is a namespace-well-formed XML 1.0 document for libxml2 (no
// recovery, no DTD or external entity read, no entity substituted, its size
// limits in force: a text node longer than its reader takes fails too) and
// for expat (namespace processing on). Both read the text in the encoding its
// start and its declaration give; expat reads an encoding of its own
// (UTF-8, UTF-16, ISO-8859-1, US-ASCII) and any other that iconv has in one
// or two bytes a character (GBK among them).
bool LoadsStrictly(std::string_view text);

// Each parser's verdict alone.
bool LoadsWithLibxml2(std::string_view text);
bool LoadsWithExpat(std::string_view text);

// Whether expat stops at the encoding `text` declares, one it cannot read
// (one that takes more than two bytes a character, or is unknown to iconv).
bool ExpatLacksEncoding(std::string_view text);

// One element of a message, copied out of the document.
struct XmlElement {
  std::string name;  // as written, a prefix included
  std::vector<std::pair<std::string, std::string>> attributes;  // in order
  std::vector<XmlElement> children;  // the child elements, in order
  std::vector<std::string> texts;  // the text of each child text node, in order

  // The attribute's value; "" when the element has no such attribute.
  std::string Attribute(std::string_view attribute) const;
  // The first child element of that name; an element without name or
  // content when there is none.
  const XmlElement& Child(std::string_view child) const;
  // The value of `attribute` on each child element, in order.
  std::vector<std::string> ChildAttributes(std::string_view attribute) const;
};

// The root element of `text` when it loads strictly (LoadsStrictly).
std::optional<XmlElement> ReadXmlMessage(std::string_view text);

// `text` (UTF-8) in `encoding` as iconv writes it; none when iconv does not
// know the encoding or cannot write a character of the text in it.
std::optional<std::string> FromUtf8(std::string_view text, const char* encoding);

}  // namespace rovenna::testing
