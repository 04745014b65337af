#include "support/strict_xml.h"

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace rovenna::testing {

namespace {

void IgnoreError(void* /*data*/, xmlErrorPtr /*error*/) {}

// Strict: no recovery, no network, no DTD or external entity read, no entity
// substituted, the size limits in force; the text read as it declares.
constexpr int kStrictOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The length of the run of character data being read: a text node, which
// libxml2's reader refuses past XML_MAX_TEXT_LENGTH.
struct TextRun {
  size_t length = 0;
  bool too_long = false;
};

// The run of the load; none in the parse of an entity's text, which is a
// context of its own.
TextRun* RunOf(void* context) { return static_cast<TextRun*>(static_cast<xmlParserCtxt*>(context)->_private); }

void Characters(void* context, const xmlChar* /*text*/, int length) {
  TextRun* run = RunOf(context);
  if (run == nullptr) return;
  run->length += static_cast<size_t>(length);
  if (run->length > XML_MAX_TEXT_LENGTH) run->too_long = true;
}

void EndRun(void* context) {
  if (TextRun* run = RunOf(context)) run->length = 0;
}
void EndRunAtStart(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                   const xmlChar**) {
  EndRun(context);
}
void EndRunAtEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { EndRun(context); }
void EndRunAtComment(void* context, const xmlChar*) { EndRun(context); }
void EndRunAtInstruction(void* context, const xmlChar*, const xmlChar*) { EndRun(context); }
void EndRunAtCdata(void* context, const xmlChar*, int) { EndRun(context); }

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

}  // namespace

// libxml2's verdict without building the elements: libxml2 2.9 links each
// attribute of an element after all the others, so a tree of an element with
// thousands of captions takes seconds. The parser's own checks (names,
// characters, entities, namespaces, repeated attributes, its limits) all run,
// and the text nodes are measured as its reader does; the DTD is still
// recorded, for the entities it declares.
bool LoadsWithLibxml2(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return false;
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(
      xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
  if (!context) return false;
  auto* handler = static_cast<xmlSAXHandler*>(xmlMalloc(sizeof(xmlSAXHandler)));
  if (handler == nullptr) return false;
  xmlSAXVersion(handler, 2);
  handler->startElementNs = EndRunAtStart;
  handler->endElementNs = EndRunAtEnd;
  handler->characters = Characters;
  handler->ignorableWhitespace = Characters;
  handler->cdataBlock = EndRunAtCdata;
  handler->comment = EndRunAtComment;
  handler->processingInstruction = EndRunAtInstruction;
  handler->reference = EndRunAtComment;
  handler->serror = IgnoreError;
  xmlFree(context->sax);
  context->sax = handler;
  TextRun run;
  context->_private = &run;
  xmlCtxtUseOptions(context.get(), kStrictOptions);
  xmlParseDocument(context.get());
  return context->wellFormed && context->nsWellFormed && !run.too_long;
}

namespace {

// The document, for reading; null when libxml2 does not load it strictly.
Document ReadWithLibxml2(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  xmlParserCtxt* context = xmlNewParserCtxt();
  if (context == nullptr) return nullptr;
  context->sax->serror = IgnoreError;
  Document document(
      xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, nullptr, kStrictOptions));
  const bool loaded = document && context->wellFormed && context->nsWellFormed;
  xmlFreeParserCtxt(context);
  return loaded ? std::move(document) : nullptr;
}

// An encoding expat does not have, read through iconv: each byte is a
// character of its own or the first of two.
struct IconvDecoder {
  iconv_t from = reinterpret_cast<iconv_t>(-1);
};

// The character of `bytes` (`size` of them), or -1.
int DecodeCharacter(iconv_t from, const char* bytes, size_t size, bool* incomplete) {
  iconv(from, nullptr, nullptr, nullptr, nullptr);
  char in[2];
  std::memcpy(in, bytes, size);
  char* in_at = in;
  uint32_t character = 0;
  char* out_at = reinterpret_cast<char*>(&character);
  size_t in_left = size;
  size_t out_left = sizeof character;
  const size_t done = iconv(from, &in_at, &in_left, &out_at, &out_left);
  if (incomplete != nullptr) *incomplete = done == static_cast<size_t>(-1) && errno == EINVAL;
  if (done == static_cast<size_t>(-1) || in_left != 0 || out_left != 0 || character > 0xFFFF) return -1;
  return static_cast<int>(character);
}

int ConvertPair(void* data, const char* bytes) {
  return DecodeCharacter(static_cast<IconvDecoder*>(data)->from, bytes, 2, nullptr);
}

void ReleaseDecoder(void* data) {
  auto* decoder = static_cast<IconvDecoder*>(data);
  iconv_close(decoder->from);
  delete decoder;
}

int UnknownEncoding(void* /*data*/, const XML_Char* name, XML_Encoding* info) {
  const iconv_t from = iconv_open("UTF-32LE", name);
  if (from == reinterpret_cast<iconv_t>(-1)) return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    const char single = static_cast<char>(byte);
    bool incomplete = false;
    const int character = DecodeCharacter(from, &single, 1, &incomplete);
    info->map[byte] = character >= 0 ? character : incomplete ? -2 : -1;
    if (info->map[byte] != -2) continue;
    // A first byte that two bytes do not complete starts longer characters,
    // which expat cannot be told of.
    for (const char second : {'\x30', '\xA1'}) {
      const char pair[2] = {single, second};
      bool longer = false;
      DecodeCharacter(from, pair, 2, &longer);
      if (longer) {
        iconv_close(from);
        return XML_STATUS_ERROR;
      }
    }
  }
  info->data = new IconvDecoder{from};
  info->convert = ConvertPair;
  info->release = ReleaseDecoder;
  return XML_STATUS_OK;
}

// Expat's verdict: XML_ERROR_NONE when it loads `text`.
XML_Error ExpatError(std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return XML_ERROR_NO_MEMORY;
  XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
  if (parser == nullptr) return XML_ERROR_NO_MEMORY;
  XML_SetUnknownEncodingHandler(parser, UnknownEncoding, nullptr);
  const bool loaded = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  const XML_Error error = loaded ? XML_ERROR_NONE : XML_GetErrorCode(parser);
  XML_ParserFree(parser);
  return error;
}

}  // namespace

bool LoadsWithExpat(std::string_view text) { return ExpatError(text) == XML_ERROR_NONE; }

bool ExpatLacksEncoding(std::string_view text) { return ExpatError(text) == XML_ERROR_UNKNOWN_ENCODING; }

namespace {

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

std::optional<std::string> FromUtf8(std::string_view text, const char* encoding) {
  const iconv_t to = iconv_open(encoding, "UTF-8");
  if (to == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(in.size() * 4 + 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  size_t in_left = in.size();
  size_t out_left = out.size();
  const size_t done = iconv(to, &in_at, &in_left, &out_at, &out_left);
  iconv_close(to);
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace rovenna::testing
