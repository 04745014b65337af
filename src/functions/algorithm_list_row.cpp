/*
 * Builds one algorithm list entry. Rows collected by Add are wrapped under the list's figure name.
 * The figures are read from the batch's charge table: for one room, for the first-opened room, or
 * as aggregates over the whole batch. Every query selects both list columns, and only this list's
 * column_ is returned. The aggregates are fetched once and kept in aggregates_, so later calls,
 * for any aggregate, reuse that row.
 */
#include "functions/algorithm_list_row.h"

#include <utility>

#include "common/thread_state.h"
#include "platform/row_queries.h"

namespace rovenna {

namespace {

// The columns of the two algorithm lists: each read below selects both, so
// that the two lists of a call share it, and a list takes its own column.
constexpr const char* kListColumns[] = {"房间费应收", "最低消费"};
constexpr const char* kAggregates[] = {"max", "sum", "avg", "min"};

// Both columns, each with `prefix`, for a select list.
std::string BothColumns(const char* prefix) {
  // With prefix "c." this yields "c.房间费应收, c.最低消费"; a comma goes before every column but the
  // first.
  std::string select;
  for (const char* column : kListColumns) select += std::string(select.empty() ? "" : ", ") + prefix + column;
  return select;
}

}  // namespace

AlgorithmList::AlgorithmList(const BatchTables& tables, const char* figure_name, const char* column,
                             std::string batch_code)
    : tables_(tables),
      figure_name_(figure_name),
      column_(column),
      batch_code_(std::move(batch_code)),
      rows_(Collection::New()) {}

void AlgorithmList::Add(const char* key, const std::string& figure, const char* label) {
  rows_->Add(Value(AlgorithmListRow(key, figure_name_, figure, label)));
}

std::string AlgorithmList::RoomSegmentValue(const std::string& room_code) const {
  return FirstRowText(*ThreadGateway(),
                      Statement{"SELECT " + BothColumns("") + " FROM " + tables_.charge +
                                    " WHERE 批次号 = ? AND 房间编号 = ?",
                                {Value(batch_code_), Value(room_code)}},
                      column_);
}

// The charge row is matched to the position row by batch and room, and only positions flagged
// 是否首次开房 "1" qualify. There is no ORDER BY, so when several match, whichever row comes first
// counts.
std::string AlgorithmList::FirstOpenedRoomValue() const {
  return FirstRowText(*ThreadGateway(),
                      Statement{"SELECT " + BothColumns("c.") + " FROM " + tables_.charge + " c INNER JOIN " +
                                    tables_.position +
                                    " p ON c.批次号 = p.批次号 AND c.房间编号 = p.房间编号"
                                    " WHERE p.批次号 = ? AND p.是否首次开房 = ?",
                                {Value(batch_code_), Value("1")}},
                      column_);
}

std::string AlgorithmList::Aggregate(const char* aggregate) const {
  // The cached row is kept even when it is null, so an empty result is not queried again.
  if (!aggregates_) {
    std::string select;
    for (const char* column : kListColumns) {
      for (const char* each : kAggregates) {
        // Each alias is written as aggregate_column, for example "sum_最低消费", which is the same
        // form the lookup below builds from `aggregate` and column_.
        select += std::string(select.empty() ? "" : ", ") + each + "(" + column + ") AS " + each + "_" + column;
      }
    }
    aggregates_ = QueryFirstRow(*ThreadGateway(), Statement{"SELECT " + select + " FROM " + tables_.charge +
                                                                " WHERE 批次号 = ?",
                                                            {Value(batch_code_)}});
  }
  const DataRowRef& row = *aggregates_;
  // When the query returned no row, the result is empty text.
  return row ? row->Item(std::string(aggregate) + "_" + column_).ToText() : std::string();
}

CollectionRef AlgorithmList::Entry() const { return AlgorithmListEntry(figure_name_, rows_); }

}  // namespace rovenna
