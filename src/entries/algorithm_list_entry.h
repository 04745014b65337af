// The entry of an algorithm list (room fee or minimum consumption): the row
// of an algorithm code with its figure and label, and the entry of such rows.
#pragma once

#include <string>

#include "rovenna/value.h"

namespace rovenna {

// A keyed record "Key" = `key`, `figure_name` = `figure`, "算法" = `label`,
// in this order.
CollectionRef AlgorithmListRow(const std::string& key, const std::string& figure_name, const std::string& figure,
                               const std::string& label);

// An algorithm list's entry: `rows` (made by AlgorithmListRow) under the
// captions "Keys", `figure_name`, "算法".
CollectionRef AlgorithmListEntry(const std::string& figure_name, CollectionRef rows);

}  // namespace rovenna
