#include "functions/algorithm_list_row.h"

#include <utility>

namespace rovenna {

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
  return QueryText(Statement{"SELECT " + column_ + " AS " + figure_name_ + " FROM " + tables_.charge +
                                 " WHERE 批次号 = ? AND 房间编号 = ?",
                             {Value(batch_code_), Value(room_code)}});
}

std::string AlgorithmList::FirstOpenedRoomValue() const {
  return QueryText(Statement{"SELECT c." + column_ + " AS " + figure_name_ + " FROM " + tables_.charge +
                                 " c INNER JOIN " + tables_.position +
                                 " p ON c.批次号 = p.批次号 AND c.房间编号 = p.房间编号"
                                 " WHERE p.批次号 = ? AND p.是否首次开房 = ?",
                             {Value(batch_code_), Value("1")}});
}

std::string AlgorithmList::Aggregate(const char* aggregate) const {
  return QueryText(Statement{std::string("SELECT ") + aggregate + "(" + column_ + ") AS " + figure_name_ +
                                 " FROM " + tables_.charge + " WHERE 批次号 = ?",
                             {Value(batch_code_)}});
}

CollectionRef AlgorithmList::Entry() const { return AlgorithmListEntry(figure_name_, rows_); }

}  // namespace rovenna
