// The result message of a function list: every key of the condition
// dictionary written into the host's InXml as one element of an XML message.
//
// InXml is loaded once into one document; each key appends its element to
// that document's root, and a key that cannot be written (a value that is
// neither text nor a result entry, an entry without captions, a key that
// cannot name an element of the message, a value with characters XML cannot
// carry) is undone and left out. The document is serialised once at the end.
// InXml is read, and the message written, in the encoding InXml declares;
// InXml that does not load under its declaration comes back byte for byte,
// and so does InXml whose message would not load under it (a key's name that
// the encoding cannot hold, a libxml2 limit passed). Writing fails the call
// only for an entry with more captions, rows or values in a row than its
// 16-bit counts walk (32767 or more); InXml is then unchanged.
#pragma once

#include <string>

#include "rovenna/value.h"

namespace rovenna {

// The attributes of the root that a new message gets.
inline constexpr const char* kResultProgramName = "计算_计算_Click";
inline constexpr const char* kResultCommand = "Succeed";

// Writes every key of `condition`, in insertion order, into `in_xml`: a text
// as a Type 0 element, a result entry as a Type 2 element with numbered
// captions and one child per row. An empty `in_xml` first gets the root
// "PrgMsg"; otherwise the elements follow the children of its root, and the
// host's declaration, DOCTYPE, comments and processing instructions stay.
void WriteResultXml(DictionaryRef& condition, std::string& in_xml);

}  // namespace rovenna
