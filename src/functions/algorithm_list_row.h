// What the room-fee and the minimum-consumption algorithm lists share: a list
// that gathers the rows of algorithm codes (entries/algorithm_list_entry.h)
// over one column of a batch's charge segments.
#pragma once

#include <optional>
#include <string>

#include "entries/algorithm_list_entry.h"
#include "entries/result_entry.h"
#include "functions/batch_tables.h"

namespace rovenna {

// The rows of one algorithm list, whose figures come from `column` of the
// batch's charge segments (listed under `figure_name`). `column` and
// `figure_name` are fixed names of the caller's, never input; `column` is
// "房间费应收" or "最低消费", and each read selects both, so that the two
// lists of a call share it.
class AlgorithmList {
 public:
  AlgorithmList(const BatchTables& tables, const char* figure_name, const char* column, std::string batch_code);

  // Appends the row of `key`.
  void Add(const char* key, const std::string& figure, const char* label);

  // `column` of the first segment of the batch in `room_code` (no order).
  std::string RoomSegmentValue(const std::string& room_code) const;
  // `column` of the first segment in the batch's first-opened room: the
  // segments joined with the movements on batch and room, for the movements
  // of the batch marked "是否首次开房" '1' (no order).
  std::string FirstOpenedRoomValue() const;
  // `aggregate` ("max", "sum", "avg" or "min") of `column` over every segment
  // of the batch; "" when it has none.
  std::string Aggregate(const char* aggregate) const;

  // The entry: the rows, and the captions "Keys", `figure_name`, "算法".
  CollectionRef Entry() const;

 private:
  BatchTables tables_;
  std::string figure_name_;
  std::string column_;
  std::string batch_code_;
  CollectionRef rows_;
  // The row of the batch's aggregates, read at the first Aggregate.
  mutable std::optional<DataRowRef> aggregates_;
};

}  // namespace rovenna
