// The result message of a function list: every key of the condition
// dictionary written into the host's InXml as one element of an XML message.
//
// Each key is written by loading the current message into a new document,
// appending one element and serialising the document back. A key that cannot
// be written (a value that is neither text nor a result entry, an entry
// without captions, a key that is no XML name, a value with characters XML
// cannot carry, a message that does not load) is left out; writing never
// fails the call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "rovenna/value.h"

namespace rovenna {

// The attributes of the root that a new message gets.
inline constexpr const char* kResultProgramName = "计算_计算_Click";
inline constexpr const char* kResultCommand = "Succeed";

// Item types of WriteXmlItem.
inline constexpr int16_t kXmlItemText = 0;
inline constexpr int16_t kXmlItemTable = 2;

// Writes every key of `condition`, in insertion order, into `in_xml`: a text
// as a Type 0 element, a result entry as a Type 2 element with numbered
// captions and one child per row. An empty `in_xml` first gets the root
// "PrgMsg"; otherwise the elements follow the children of its root.
void WriteResultXml(DictionaryRef& condition, std::string& in_xml);

// Appends one element named `key` to the root of `message`: Type 0 with
// "Value" = `value_text`, or Type 2 with the captions of `caption_text` (each
// caption followed by ";") and one element "<key>List<i>" per row of `rows`
// carrying its values as Value1..ValueK. Returns 0 when the message was
// written back, -1 when it gave up and left `message` unchanged.
int16_t WriteXmlItem(std::string& message, int16_t item_type, const std::string& key, const std::string& value_text,
                     const std::string& caption_text, const CollectionRef& rows);

// Overwrites `message` with a new document holding only the root "PrgMsg"
// and its three attributes. Returns 0.
int16_t CreateXmlHeader(std::string& message, const std::string& program_name, const std::string& command,
                        const std::string& sub_command);

// Creates the root `name` with "PrgName", "PrgCmd" and "SubCmd", in this
// order, appends it to `document` and returns it.
pugi::xml_node CreateXmlRoot(pugi::xml_document& document, const std::string& name, const std::string& program_name,
                             const std::string& command, const std::string& sub_command);

// Appends an element `name` to `parent`, with a CR LF text node before it
// when `parent` had no child yet and one after it. Returns the element.
pugi::xml_node AppendXmlElement(pugi::xml_node parent, const std::string& name);

// Sets attribute `name` of `node` to `value` (replacing one of that name) and
// returns it.
pugi::xml_attribute SetXmlAttribute(pugi::xml_node node, const std::string& name, const std::string& value);

// The text between the (n-1)-th and the n-th `separator` of `text` (from the
// start for n = 1); "" when the text holds fewer than n separators or the
// separator is empty.
std::string GetDelimitedField(std::string_view text, std::string_view separator, int n);

// How often `separator` occurs in `text`, searching on after each match; 0
// for an empty separator.
int CountDelimiters(std::string_view text, std::string_view separator);

// Whether `name` is an XML 1.0 element name (valid UTF-8, a name start
// character followed by name characters).
bool IsXmlName(std::string_view name);

// Whether every character of `text` is valid UTF-8 that XML 1.0 can carry.
bool IsXmlText(std::string_view text);

}  // namespace rovenna
