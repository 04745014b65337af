#include "result_message.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "tables.h"

namespace rovenna::cli {
namespace {

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// An element's name as written, with its prefix.
std::string NameOf(const xmlNode* node) {
  std::string name = Text(node->name);
  if (node->ns && node->ns->prefix) name = Text(node->ns->prefix) + ":" + name;
  return name;
}

std::vector<const xmlNode*> ElementChildren(const xmlNode* node) {
  std::vector<const xmlNode*> children;
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  }
  return children;
}

std::string AttributeValue(const xmlAttr* attribute) {
  std::unique_ptr<xmlChar, void (*)(void*)> value(xmlNodeListGetString(attribute->doc, attribute->children, 1),
                                                 [](void* p) { xmlFree(p); });
  return Text(value.get());
}

// The attributes named `stem` and a number ("Caption1", "Value12"), in the
// order of their numbers.
std::vector<std::string> Numbered(const xmlNode* node, const std::string& stem) {
  std::map<long, std::string> found;
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    const std::string name = Text(a->name);
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string digits = name.substr(stem.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    found[std::strtol(digits.c_str(), nullptr, 10)] = AttributeValue(a);
  }
  std::vector<std::string> values;
  for (auto& [number, value] : found) values.push_back(std::move(value));
  return values;
}

// Whether an entry is a list: it holds rows, or captions for rows (a list
// with no rows is its captions alone).
bool IsList(const xmlNode* entry) {
  return !ElementChildren(entry).empty() || !Numbered(entry, "Caption").empty();
}

// A plain entry's value: its "Value", or every attribute as written.
std::string PlainValue(const xmlNode* node) {
  std::string all;
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    if (Text(a->name) == "Value") return AttributeValue(a);
    all += (all.empty() ? "" : " ") + Text(a->name) + "=\"" + AttributeValue(a) + "\"";
  }
  return all;
}

}  // namespace

bool PrintResultMessage(std::ostream& out, const std::string& message, std::string& problem) {
  // No network, no DTD, no entities of a DTD: the message is only read.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(message.data(), static_cast<int>(message.size()), nullptr, "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) {
    const xmlError* error = xmlGetLastError();
    problem = error && error->message ? Text(reinterpret_cast<const xmlChar*>(error->message)) : "no element";
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return false;
  }
  out << NameOf(root);
  for (const xmlAttr* a = root->properties; a; a = a->next) {
    out << "  " << Text(a->name) << "=\"" << AttributeValue(a) << "\"";
  }
  out << "\n\n";

  const std::vector<const xmlNode*> entries = ElementChildren(root);
  size_t width = 0;
  for (const xmlNode* entry : entries) {
    if (!IsList(entry)) width = std::max(width, DisplayWidth(NameOf(entry)));
  }
  for (const xmlNode* entry : entries) {
    if (!IsList(entry)) {
      out << Padded(NameOf(entry), width + 2) << PlainValue(entry) << "\n";
      continue;
    }
    out << NameOf(entry) << "\n";
    std::vector<std::vector<std::string>> rows{Numbered(entry, "Caption")};
    for (const xmlNode* item : ElementChildren(entry)) rows.push_back(Numbered(item, "Value"));
    PrintRows(out, rows, "  ", 2);
  }
  return true;
}

}  // namespace rovenna::cli
