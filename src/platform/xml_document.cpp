#include "platform/xml_document.h"

#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <mutex>
#include <new>

namespace rovenna {

namespace {

// No network, no DTD loaded, no entity substituted, no recovery, no
// XML_PARSE_HUGE; names as XML 1.0 before its fifth edition; the text is UTF-8
// whatever its declaration says; blanks and CDATA sections kept as written.
constexpr int kLoadOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_OLD10 | XML_PARSE_IGNORE_ENC;

// Marks the parser contexts of this file for the entity loader below.
int own_parse_marker = 0;
xmlExternalEntityLoader host_entity_loader = nullptr;

// Our loads never need an external resource; the options above already keep
// libxml2 from asking for one, and should it ever ask (a DTD, an external
// entity, a catalogue entry) the answer is no. Parses of the host's own go to
// the loader that was in place before.
xmlParserInputPtr RefuseOwnLoads(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (context != nullptr && context->_private == &own_parse_marker) return nullptr;
  return host_entity_loader != nullptr ? host_entity_loader(url, id, context) : nullptr;
}

void IgnoreError(void* /*data*/, xmlErrorPtr /*error*/) {}

// libxml2 is initialised once for the process, before the first document,
// and from then on used by any thread.
void InitXmlLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    host_entity_loader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RefuseOwnLoads);
  });
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The XML declaration that starts a text that loaded (after a byte order mark,
// kept too), with the blanks after it; the byte order mark alone, or "", when
// the text has no declaration.
std::string_view DeclarationOf(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view rest = text.substr(start);
  if (rest.size() < 6 || !rest.starts_with("<?xml") || !IsBlank(rest[5])) return text.substr(0, start);
  // The text loaded, so its declaration is closed.
  size_t end = start + rest.find("?>") + 2;
  while (end < text.size() && IsBlank(text[end])) ++end;
  return text.substr(0, end);
}

const xmlChar* XmlChars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct BufferFree {
  void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

}  // namespace

void XmlDocument::Free::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

XmlDocument::XmlDocument() {
  InitXmlLibrary();
  document_.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  if (!document_) throw std::bad_alloc();
}

std::optional<XmlDocument> XmlDocument::Load(std::string_view text) {
  InitXmlLibrary();
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) return std::nullopt;
  context->_private = &own_parse_marker;
  context->sax->serror = IgnoreError;  // this context's errors go nowhere
  XmlDocument document(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                         "UTF-8", kLoadOptions));
  // A namespace error (an unbound prefix, a repeated expanded attribute name)
  // leaves a document behind: it does not load either.
  if (!document.document_ || !context->wellFormed || !context->nsWellFormed || document.Root() == nullptr) {
    return std::nullopt;
  }
  document.declaration_ = DeclarationOf(text);
  return document;
}

xmlNode* XmlDocument::Root() const { return xmlDocGetRootElement(document_.get()); }

std::string XmlDocument::Serialise() const {
  const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw std::bad_alloc();
  xmlSaveCtxt* save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
  if (save == nullptr) throw std::bad_alloc();
  xmlSaveDoc(save, document_.get());
  xmlSaveClose(save);
  std::string_view nodes(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                         static_cast<size_t>(xmlBufferLength(buffer.get())));
  // libxml2 ends every node beside the root, and the root, with a line feed;
  // the last one is not part of the message.
  if (nodes.ends_with('\n')) nodes.remove_suffix(1);
  std::string out;
  out.reserve(declaration_.size() + nodes.size());
  out.append(declaration_).append(nodes);
  return out;
}

std::optional<XmlElementName> ResolveElementName(xmlNode* parent, std::string_view name) {
  // libxml2 checks the name's characters, not its UTF-8.
  if (!IsXmlText(name)) return std::nullopt;
  const std::string text(name);
  if (xmlValidateQName(XmlChars(text), 0) != 0) return std::nullopt;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return XmlElementName{nullptr, text};
  xmlNs* name_space = xmlSearchNs(parent->doc, parent, XmlChars(text.substr(0, colon)));
  if (name_space == nullptr) return std::nullopt;
  return XmlElementName{name_space, text.substr(colon + 1)};
}

bool IsXmlText(std::string_view text) {
  const auto* bytes = reinterpret_cast<const xmlChar*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    if (bytes[at] < 0x80) {
      if (!xmlIsChar_ch(bytes[at])) return false;
      ++at;
      continue;
    }
    int length = static_cast<int>(std::min<size_t>(4, text.size() - at));
    const int code = xmlGetUTF8Char(bytes + at, &length);
    if (code < 0 || !xmlIsCharQ(code)) return false;
    // libxml2 decodes overlong forms as well; UTF-8 has only the shortest.
    const int shortest = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (length != shortest) return false;
    at += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace rovenna
