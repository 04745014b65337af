#include "support/strict_xml.h"

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <cstddef>
#include <memory>

namespace rovenna::testing {

namespace {

void IgnoreError(void* /*data*/, xmlErrorPtr /*error*/) {}

// Strict: no recovery, no network, no DTD or external entity read, no entity
// substituted; only the size limits lifted. The text is UTF-8.
constexpr int kStrictOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE;

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

struct ContextFree {
  void operator()(xmlParserCtxt* context) const {
    xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }
};

// libxml2's verdict without building the elements: libxml2 2.9 links each
// attribute of an element after all the others, so a tree of an element with
// thousands of captions takes seconds. The parser's own checks (names,
// characters, entities, namespaces, repeated attributes) all run; the DTD is
// still recorded, for the entities it declares.
bool LoadsWithLibxml2(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return false;
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(
      xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
  if (!context) return false;
  auto* handler = static_cast<xmlSAXHandler*>(xmlMalloc(sizeof(xmlSAXHandler)));
  if (handler == nullptr) return false;
  xmlSAXVersion(handler, 2);
  handler->startElementNs = nullptr;
  handler->endElementNs = nullptr;
  handler->characters = nullptr;
  handler->ignorableWhitespace = nullptr;
  handler->cdataBlock = nullptr;
  handler->comment = nullptr;
  handler->processingInstruction = nullptr;
  handler->reference = nullptr;
  handler->serror = IgnoreError;
  xmlFree(context->sax);
  context->sax = handler;
  xmlCtxtUseOptions(context.get(), kStrictOptions);
  xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
  xmlParseDocument(context.get());
  return context->wellFormed && context->nsWellFormed;
}

// The document, for reading; null when libxml2 does not load it strictly.
Document ReadWithLibxml2(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  xmlParserCtxt* context = xmlNewParserCtxt();
  if (context == nullptr) return nullptr;
  context->sax->serror = IgnoreError;
  Document document(
      xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kStrictOptions));
  const bool loaded = document && context->wellFormed && context->nsWellFormed;
  xmlFreeParserCtxt(context);
  return loaded ? std::move(document) : nullptr;
}

bool LoadsWithExpat(std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  XML_Parser parser = XML_ParserCreateNS("UTF-8", '|');
  if (parser == nullptr) return false;
  const bool loaded = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return loaded;
}

std::string Text(const xmlChar* text) { return text != nullptr ? reinterpret_cast<const char*>(text) : ""; }

std::string QualifiedName(const xmlNs* name_space, const xmlChar* name) {
  if (name_space == nullptr || name_space->prefix == nullptr) return Text(name);
  return Text(name_space->prefix) + ":" + Text(name);
}

XmlElement CopyElement(const xmlNode* node) {
  XmlElement element;
  element.name = QualifiedName(node->ns, node->name);
  for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    element.attributes.emplace_back(QualifiedName(attribute->ns, attribute->name), Text(value));
    xmlFree(value);
  }
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) element.children.push_back(CopyElement(child));
    if (child->type == XML_TEXT_NODE) element.texts.push_back(Text(child->content));
  }
  return element;
}

}  // namespace

bool LoadsStrictly(std::string_view text) { return LoadsWithLibxml2(text) && LoadsWithExpat(text); }

std::string XmlElement::Attribute(std::string_view attribute) const {
  for (const auto& [name, value] : attributes) {
    if (name == attribute) return value;
  }
  return "";
}

const XmlElement& XmlElement::Child(std::string_view child) const {
  static const XmlElement kNone;
  for (const XmlElement& element : children) {
    if (element.name == child) return element;
  }
  return kNone;
}

std::vector<std::string> XmlElement::ChildAttributes(std::string_view attribute) const {
  std::vector<std::string> out;
  for (const XmlElement& element : children) out.push_back(element.Attribute(attribute));
  return out;
}

std::optional<XmlElement> ReadXmlMessage(std::string_view text) {
  if (!LoadsStrictly(text)) return std::nullopt;
  const Document document = ReadWithLibxml2(text);
  if (!document) return std::nullopt;
  return CopyElement(xmlDocGetRootElement(document.get()));
}

}  // namespace rovenna::testing
