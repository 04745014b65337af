// A result message (the XML that ChamberLain writes into InXml) as tables:
// what `rovenna call ... --message N` prints.
#pragma once

#include <iosfwd>
#include <string>

namespace rovenna::cli {

// Prints the message's root with its attributes, then each entry under its
// key: a plain entry as its value, a list entry as a table whose header is
// its captions ("Caption1", "Caption2", ...) and whose rows are its items'
// values ("Value1", ...), one with captions and no items as its header
// alone. False, with the parser's reason in `problem`, when
// `message` is no XML document; nothing is printed then.
bool PrintResultMessage(std::ostream& out, const std::string& message, std::string& problem);

}  // namespace rovenna::cli
