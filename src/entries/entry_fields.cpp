/*
 * Builds the charge segment select list and the item-list captions. The captions come from
 * querying one constant row of empty texts and keeping only its column names.
 */
#include "entries/entry_fields.h"

#include "entries/result_entry.h"

namespace rovenna {

std::string ChargeSegmentSelect(std::initializer_list<std::pair<std::string_view, std::string_view>> replaced) {
  return SelectList(kChargeDetailFields, replaced);
}

CollectionRef ItemListCaptions() {
  ConstantColumns blanks;
  for (std::string_view field : kItemListFields) blanks.emplace_back(std::string(field), Value(""));
  CollectionRef captions = Collection::New();
  FetchConstantRow(blanks, nullptr, &captions);
  return captions;
}

}  // namespace rovenna
