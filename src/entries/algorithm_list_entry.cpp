/*
 * Builds the rows and the entry of an algorithm list. Rows use the key "Key" while the captions
 * say "Keys". The figure column's name comes from the caller in both functions, so both must be
 * given the same figure_name.
 */
#include "entries/algorithm_list_entry.h"

#include <utility>

#include "entries/result_entry.h"

namespace rovenna {

CollectionRef AlgorithmListRow(const std::string& key, const std::string& figure_name, const std::string& figure,
                               const std::string& label) {
  CollectionRef row = Collection::New();
  row->Add(Value(key), "Key");
  row->Add(Value(figure), figure_name);
  row->Add(Value(label), "算法");
  return row;
}

CollectionRef AlgorithmListEntry(const std::string& figure_name, CollectionRef rows) {
  CollectionRef captions = Collection::New();
  captions->Add(Value("Keys"));
  captions->Add(Value(figure_name));
  captions->Add(Value("算法"));
  return MakeResultEntry(std::move(rows), captions);
}

}  // namespace rovenna
