#include "platform/xml_document.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/text_rules.h"

namespace rovenna {

namespace {

// No network, no DTD loaded, no entity substituted, no recovery, no
// XML_PARSE_HUGE; names as XML 1.0 before its fifth edition; the text parsed
// is UTF-8 (Load decodes any other first); blanks and CDATA sections kept as
// written.
constexpr int kLoadOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_OLD10 | XML_PARSE_IGNORE_ENC;

// A message shorter than this passes none of libxml2's size limits that
// depend on where a token lies or how its characters are written (a text node
// or an attribute value near XML_MAX_TEXT_LENGTH, a lookup past
// XML_MAX_LOOKUP_LIMIT); a longer one is loaded again before it is handed out.
constexpr size_t kUncheckedSize = XML_MAX_LOOKUP_LIMIT / 2;

// What one load notes while libxml2 parses on this thread: where the root
// element starts and ends in the text, and whether a namespace error was
// reported (libxml2 2.9 does not count one in an entity's text against the
// document).
struct LoadState {
  xmlParserCtxt* context = nullptr;
  int depth = 0;
  long root_start = -1;  // the end of the root's start tag
  long root_end = -1;  // just after the root's end tag
  bool namespace_error = false;
  // The length of the text node being read, which libxml2's reader limits to
  // XML_MAX_TEXT_LENGTH; its tree parser, reading a text held in memory in
  // one piece, does not.
  size_t text_length = 0;
  bool text_too_long = false;
};

thread_local LoadState* current_load = nullptr;

xmlExternalEntityLoader host_entity_loader = nullptr;

// Our loads never need an external resource; the options above already keep
// libxml2 from asking for one, and should it ever ask (a DTD, an external
// entity, a catalogue entry) while a load runs on this thread, the answer is
// no. Parses of the host's own go to the loader that was in place before.
xmlParserInputPtr RefuseOwnLoads(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (current_load != nullptr) return nullptr;
  return host_entity_loader != nullptr ? host_entity_loader(url, id, context) : nullptr;
}

// Errors of our parser contexts go nowhere (never to standard error); a
// namespace error is noted.
void NoteError(void* /*data*/, xmlErrorPtr error) {
  if (current_load != nullptr && error != nullptr && error->domain == XML_FROM_NAMESPACE &&
      error->level >= XML_ERR_ERROR) {
    current_load->namespace_error = true;
  }
}

void StartElement(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri,
                  int namespace_count, const xmlChar** namespaces, int attribute_count, int defaulted_count,
                  const xmlChar** attributes) {
  xmlSAX2StartElementNs(context, local_name, prefix, uri, namespace_count, namespaces, attribute_count,
                        defaulted_count, attributes);
  if (current_load != nullptr && current_load->depth++ == 0) {
    current_load->root_start = xmlByteConsumed(current_load->context);
  }
}

void EndElement(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri) {
  xmlSAX2EndElementNs(context, local_name, prefix, uri);
  if (current_load != nullptr && --current_load->depth == 0) {
    current_load->root_end = xmlByteConsumed(current_load->context);
  }
}

// Character data, joined to the text node before it as libxml2 joins it; a
// text node longer than the reader takes stops the load.
void Characters(void* context, const xmlChar* text, int length) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  const xmlNode* last_before = parser->node != nullptr ? parser->node->last : nullptr;
  xmlSAX2Characters(context, text, length);
  if (current_load == nullptr || parser->node == nullptr) return;
  const xmlNode* last = parser->node->last;
  if (last == nullptr || last->type != XML_TEXT_NODE) return;
  const size_t added = static_cast<size_t>(length);
  current_load->text_length = last == last_before ? current_load->text_length + added : added;
  if (current_load->text_length > XML_MAX_TEXT_LENGTH) {
    current_load->text_too_long = true;
    xmlStopParser(parser);
  }
}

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

const xmlChar* XmlChars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct BufferFree {
  void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};
struct HandlerClose {
  void operator()(xmlCharEncodingHandler* handler) const { xmlCharEncCloseFunc(handler); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The encoding the XML declaration that `text` opens with names, read as
// ASCII; empty without a declaration or an encoding in it. `declaration_end`
// is set past the declaration's "?>" (0 without one). Whether the
// declaration is well-formed is the parser's to find.
std::string_view DeclaredEncoding(std::string_view text, size_t& declaration_end) {
  declaration_end = 0;
  if (!text.starts_with("<?xml") || text.size() < 6 || !IsBlank(text[5])) return {};
  const size_t end = text.find("?>");
  if (end == std::string_view::npos) return {};
  declaration_end = end + 2;
  const std::string_view declaration = text.substr(5, end - 5);
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  at += 8;
  while (at < declaration.size() && IsBlank(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  while (at < declaration.size() && IsBlank(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const size_t close = declaration.find(declaration[at], at + 1);
  if (close == std::string_view::npos) return {};
  return declaration.substr(at + 1, close - at - 1);
}

// Errors of libxml2's encoders go nowhere while one runs on this thread.
void IgnoreError(void* /*data*/, xmlErrorPtr /*error*/) {}

class QuietErrors {
 public:
  QuietErrors() : handler_(xmlStructuredError), data_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
  }
  ~QuietErrors() { xmlSetStructuredErrorFunc(data_, handler_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* data_;
};

// `text` in `encoding` turned into UTF-8 (`to_utf8`), or UTF-8 `text` turned
// into `encoding`, by libxml2's own encoder for that name, as its parser
// reads it; a character the encoding does not have is written as a
// character reference. nullopt when libxml2 has no such encoder, or the text
// is not whole in the encoding it is read in.
std::optional<std::string> Transcode(const std::string& encoding, std::string_view text, bool to_utf8) {
  if (text.size() > static_cast<size_t>(INT_MAX / 4)) return std::nullopt;
  const QuietErrors quiet;
  const std::unique_ptr<xmlCharEncodingHandler, HandlerClose> handler(
      xmlFindCharEncodingHandler(encoding.c_str()));
  if (!handler) return std::nullopt;
  const std::unique_ptr<xmlBuffer, BufferFree> in(xmlBufferCreateSize(text.size() + 1));
  const std::unique_ptr<xmlBuffer, BufferFree> out(xmlBufferCreateSize(text.size() * 2 + 1));
  if (!in || !out) throw std::bad_alloc();
  if (xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size())) != 0) {
    throw std::bad_alloc();
  }
  // Each round converts as much as the output has room for; a round that
  // converts nothing has met what the encoding cannot read.
  while (xmlBufferLength(in.get()) > 0) {
    const int before = xmlBufferLength(in.get());
    if (to_utf8) {
      xmlCharEncInFunc(handler.get(), out.get(), in.get());
    } else {
      xmlCharEncOutFunc(handler.get(), out.get(), in.get());
    }
    if (xmlBufferLength(in.get()) == before) return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                     static_cast<size_t>(xmlBufferLength(out.get())));
}

// Whether the DOCTYPE that `prolog` holds has a blank after "<!DOCTYPE", as
// XML requires and libxml2 2.9 does not check. What stands before it is
// blanks, the XML declaration, comments and processing instructions (the
// parser has read them).
bool DoctypeNameFollowsBlank(std::string_view prolog) {
  size_t at = prolog.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < prolog.size()) {
    if (IsBlank(prolog[at])) {
      ++at;
    } else if (prolog.substr(at).starts_with("<!--")) {
      at = prolog.find("-->", at + 4);
      if (at == std::string_view::npos) return false;
      at += 3;
    } else if (prolog.substr(at).starts_with("<?")) {
      at = prolog.find("?>", at + 2);
      if (at == std::string_view::npos) return false;
      at += 2;
    } else {
      constexpr std::string_view kDoctype = "<!DOCTYPE";
      return prolog.substr(at).starts_with(kDoctype) && at + kDoctype.size() < prolog.size() &&
             IsBlank(prolog[at + kDoctype.size()]);
    }
  }
  return false;
}

}  // namespace

void XmlDocument::Free::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

XmlDocument::XmlDocument() : XmlDocument(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {}

XmlDocument::XmlDocument(xmlDoc* document) : document_(document) {
  InitXmlLibrary();
  if (!document_) throw std::bad_alloc();
  // Written as UTF-8: the serialiser writes other characters of attribute
  // values as references when a document names no encoding.
  xmlFree(const_cast<xmlChar*>(document_->encoding));
  document_->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
}

std::optional<XmlDocument> XmlDocument::Load(std::string_view text) {
  InitXmlLibrary();
  // UTF-16 by its byte order mark, or by "<?" written in it; else the text
  // is in the encoding its declaration names, UTF-8 by default.
  std::string encoding;
  size_t mark = 0;
  if (text.starts_with("\xFF\xFE") && !text.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
    encoding = "UTF-16LE";
    mark = 2;
  } else if (text.starts_with("\xFE\xFF")) {
    encoding = "UTF-16BE";
    mark = 2;
  } else if (text.starts_with(std::string_view("<\0?\0", 4))) {
    encoding = "UTF-16LE";
  } else if (text.starts_with(std::string_view("\0<\0?", 4))) {
    encoding = "UTF-16BE";
  }
  const bool utf16 = !encoding.empty();
  size_t declaration_end = 0;
  if (!utf16) {
    // A UTF-8 byte order mark says that the text is UTF-8: a declaration
    // that names another encoding contradicts it, and a strict parser
    // refuses the text (whatever libxml2 makes of it).
    const bool utf8_mark = text.starts_with("\xEF\xBB\xBF");
    const std::string_view declared = DeclaredEncoding(text.substr(utf8_mark ? 3 : 0), declaration_end);
    if (declared.empty() || SameTextIgnoringCase(declared, "UTF-8") || SameTextIgnoringCase(declared, "UTF8")) {
      return LoadUtf8(text);
    }
    if (utf8_mark) return std::nullopt;
    encoding = declared;
  }
  const std::optional<std::string> decoded = Transcode(encoding, text.substr(mark), true);
  if (!decoded) return std::nullopt;
  size_t decoded_declaration_end = 0;
  const std::string_view declared = DeclaredEncoding(*decoded, decoded_declaration_end);
  if (utf16) {
    // A UTF-16 text declares UTF-16 or nothing.
    if (!declared.empty() && !SameTextIgnoringCase(declared, "UTF-16") &&
        !SameTextIgnoringCase(declared, "UTF16") && !SameTextIgnoringCase(declared, encoding)) {
      return std::nullopt;
    }
  } else if (decoded->compare(0, declaration_end, text, 0, declaration_end) != 0) {
    // The parser reads the declaration before it switches to the encoding
    // it names: it must read the same in that encoding (not so for UTF-16,
    // EBCDIC or UTF-32 named in ASCII).
    return std::nullopt;
  }
  std::optional<XmlDocument> document = LoadUtf8(*decoded);
  if (!document) return std::nullopt;
  document->encoding_ = std::move(encoding);
  document->byte_order_mark_ = text.substr(0, mark);
  return document;
}

std::optional<XmlDocument> XmlDocument::LoadUtf8(std::string_view text) {
  // Read as UTF-8 only: libxml2 would take a text opening with a NUL or a
  // UTF-16 byte order mark for another encoding, but no such text is UTF-8
  // of XML characters.
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX) || !IsXmlText(text)) return std::nullopt;
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) return std::nullopt;
  context->sax->serror = NoteError;
  context->sax->startElementNs = StartElement;
  context->sax->endElementNs = EndElement;
  context->sax->characters = Characters;
  context->sax->ignorableWhitespace = Characters;
  LoadState state;
  state.context = context.get();
  current_load = &state;
  xmlDoc* loaded =
      xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, kLoadOptions);
  current_load = nullptr;
  if (loaded == nullptr) return std::nullopt;
  XmlDocument document(loaded);
  // A namespace error (an unbound prefix, a repeated expanded attribute name)
  // leaves a document behind: it does not load either.
  if (!context->wellFormed || !context->nsWellFormed || state.namespace_error || state.text_too_long ||
      document.Root() == nullptr) {
    return std::nullopt;
  }
  // The root's start tag is the last "<" before the end of that tag (no "<"
  // can stand inside a tag).
  const size_t root_end = static_cast<size_t>(state.root_end);
  const size_t root_start =
      state.root_start < 0 ? std::string_view::npos : text.rfind('<', static_cast<size_t>(state.root_start));
  if (state.root_end < 0 || root_start == std::string_view::npos || root_end <= root_start ||
      root_end > text.size() || text[root_end - 1] != '>') {
    return std::nullopt;
  }
  document.prolog_ = text.substr(0, root_start);
  document.epilog_ = text.substr(root_end);
  if (document.get()->intSubset != nullptr && !DoctypeNameFollowsBlank(document.prolog_)) return std::nullopt;
  return document;
}

xmlNode* XmlDocument::Root() const { return xmlDocGetRootElement(document_.get()); }

std::optional<std::string> XmlDocument::Serialise() const {
  // Into libxml2's buffer, which grows in place, then copied once.
  const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw std::bad_alloc();
  // Grown by doubling: a long text node comes in many pieces.
  xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
  xmlSaveCtxt* save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
  if (save == nullptr) throw std::bad_alloc();
  xmlSaveTree(save, Root());
  xmlSaveClose(save);
  const std::string_view root(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                              static_cast<size_t>(xmlBufferLength(buffer.get())));
  std::string out;
  out.reserve(prolog_.size() + root.size() + epilog_.size());
  out.append(prolog_).append(root).append(epilog_);
  if (encoding_.empty()) {
    if (out.size() < kUncheckedSize || Load(out)) return out;
    return std::nullopt;
  }
  std::optional<std::string> encoded = Transcode(encoding_, out, false);
  if (!encoded) return std::nullopt;
  encoded->insert(0, byte_order_mark_);
  // A name the encoding cannot hold came out as a character reference, which
  // no name may hold: such a text does not load.
  if (!Load(*encoded)) return std::nullopt;
  return encoded;
}

xmlNode* NewXmlElement(xmlDoc* document, xmlNs* name_space, const std::string& name) {
  xmlNode* element = xmlNewNode(name_space, XmlChars(name));
  if (element == nullptr) throw std::bad_alloc();
  element->doc = document;
  return element;
}

xmlNode* NewXmlText(xmlDoc* document, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
  xmlNode* node = xmlNewDocText(document, nullptr);
  if (node == nullptr) throw std::bad_alloc();
  if (text.size() < sizeof(node->properties) * 2) {
    auto* inside = reinterpret_cast<xmlChar*>(&node->properties);
    std::memcpy(inside, text.data(), text.size());
    inside[text.size()] = 0;
    node->content = inside;
    return node;
  }
  node->content = xmlStrndup(reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
  if (node->content == nullptr) {
    xmlFreeNode(node);
    throw std::bad_alloc();
  }
  return node;
}

xmlAttr* NewXmlAttribute(xmlDoc* document, const std::string& name, std::string_view value) {
  xmlAttr* attribute = xmlNewDocProp(nullptr, XmlChars(name), nullptr);
  if (attribute == nullptr) throw std::bad_alloc();
  attribute->doc = document;
  try {
    xmlNode* text = NewXmlText(document, value);
    attribute->children = attribute->last = text;
    text->parent = reinterpret_cast<xmlNode*>(attribute);
  } catch (...) {
    xmlFreeProp(attribute);
    throw;
  }
  return attribute;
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

namespace {

// The length of the character that starts at `at` when it is well-formed
// UTF-8 as Unicode defines it (shortest forms only, no surrogates, nothing
// past U+10FFFF) and a character XML 1.0 can carry (among the controls only
// tab, line feed and carriage return; neither U+FFFE nor U+FFFF); 0 when it
// is not. (libxml2 2.9 reads over-long forms too.)
size_t XmlCharLength(const unsigned char* bytes, size_t size, size_t at) {
  auto continuation = [&](size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return i < size && bytes[i] >= low && bytes[i] <= high;
  };
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    if (!continuation(at + 1, low, high) || !continuation(at + 2)) return 0;
    return lead == 0xEF && bytes[at + 1] == 0xBF && bytes[at + 2] >= 0xBE ? 0 : 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

bool IsXmlText(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();) {
    const size_t length = XmlCharLength(bytes, text.size(), at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool AppendXmlAttributeValue(std::string& out, std::string_view value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
  const size_t kept = out.size();
  size_t plain = 0;
  for (size_t at = 0; at < value.size();) {
    const char* escaped = nullptr;
    switch (value[at]) {
      case '&': escaped = "&amp;"; break;
      case '<': escaped = "&lt;"; break;
      case '>': escaped = "&gt;"; break;
      case '"': escaped = "&quot;"; break;
      case '\t': escaped = "&#9;"; break;
      case '\n': escaped = "&#10;"; break;
      case '\r': escaped = "&#13;"; break;
      default: break;
    }
    if (escaped != nullptr) {
      out.append(value, plain, at - plain).append(escaped);
      plain = ++at;
      continue;
    }
    const size_t length = XmlCharLength(bytes, value.size(), at);
    if (length == 0) {
      out.resize(kept);
      return false;
    }
    at += length;
  }
  out.append(value, plain, std::string_view::npos);
  return true;
}

}  // namespace rovenna
