// Automation values to and from JSON, as the command-line host prints and
// reads them.
#pragma once

#include <nlohmann/json.hpp>

#include "rovenna/value.h"

namespace rovenna::cli {

using Json = nlohmann::ordered_json;

// A string is a text, a number a double, a boolean a boolean, an object a
// dictionary (key order kept), an array a collection and null Empty (an
// omitted optional argument).
Value FromJson(const Json& json);

// Empty and Nothing print as null, texts as strings, numbers as numbers,
// dictionaries as objects in insertion order, collections whose every item
// has a key (records) as objects, other collections as arrays, data rows as
// objects of their columns.
Json ToJson(const Value& value);

}  // namespace rovenna::cli
