/*
 * Converts between parsed JSON and the library's Value in both directions, recursing through
 * objects, arrays, dictionaries, collections and data rows. FromJson reads every JSON number as a
 * double, and ToJson turns whole doubles back into integers, so 3 comes back as 3, not 3.0.
 */
#include "json_values.h"

#include <cmath>

namespace rovenna::cli {

Value FromJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null: return Value();
    case Json::value_t::boolean: return Value(json.get<bool>());
    case Json::value_t::string: return Value(json.get<std::string>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Value(json.get<double>());
    case Json::value_t::object: {
      auto dict = Dictionary::New();
      for (auto it = json.begin(); it != json.end(); ++it) dict->Add(it.key(), FromJson(it.value()));
      return Value(dict);
    }
    case Json::value_t::array: {
      auto coll = Collection::New();
      for (const auto& item : json) coll->Add(FromJson(item));
      return Value(coll);
    }
    default: return Value();
  }
}

Json ToJson(const Value& value) {
  switch (value.kind()) {
    case ValueKind::kEmpty:
    case ValueKind::kNothing: return nullptr;
    case ValueKind::kText: return value.text();
    case ValueKind::kDouble: {
      double d = value.number();
      // NaN and the infinities have no JSON form, so they print as null.
      if (!std::isfinite(d)) return nullptr;
      // Whole values below 9e15 in magnitude print as integers: 42.0 gives 42, while 42.5 and 1e16
      // stay doubles, keeping within the range where a double counts whole numbers exactly.
      if (d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
      return d;
    }
    case ValueKind::kInt16: return static_cast<int64_t>(value.number());
    case ValueKind::kBool: return value.ToBool();
    case ValueKind::kObject: break;
  }
  if (value.IsDictionary()) {
    Json out = Json::object();
    for (const auto& [key, item] : value.AsDictionary()->entries()) out[key] = ToJson(item);
    return out;
  }
  if (value.IsCollection()) {
    auto coll = value.AsCollection();
    // Only a non-empty collection whose every item has a key becomes an object; an empty one gives
    // [], and a single unkeyed item makes the whole an array.
    bool keyed = coll->Count() > 0;
    for (int i = 1; i <= coll->Count() && keyed; ++i) keyed = coll->KeyAt(i).has_value();
    if (keyed) {
      Json out = Json::object();
      // A key that repeats keeps the later item, since out[key] overwrites the earlier one.
      for (int i = 1; i <= coll->Count(); ++i) out[*coll->KeyAt(i)] = ToJson(coll->Item(i));
      return out;
    }
    Json out = Json::array();
    for (int i = 1; i <= coll->Count(); ++i) out.push_back(ToJson(coll->Item(i)));
    return out;
  }
  if (value.IsDataRow()) {
    auto row = value.AsDataRow();
    Json out = Json::object();
    // Names and values are parallel vectors: column i is named names()[i].
    for (size_t i = 0; i < row->values().size(); ++i) out[row->names()[i]] = ToJson(row->values()[i]);
    return out;
  }
  // Any other object prints as this fixed text.
  return "<DatabaseGateway>";
}

}  // namespace rovenna::cli
