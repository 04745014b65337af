#include "functions/algorithm_list_row.h"

#include <utility>

#include "common/thread_state.h"

namespace rovenna {

CollectionRef AlgorithmListRow(const std::string& key, const std::string& figure_name, const std::string& figure,
                               const std::string& label) {
  CollectionRef row = Collection::New();
  row->Add(Value(key), "Key");
  row->Add(Value(figure), figure_name);
  row->Add(Value(label), "算法");
  return row;
}

CollectionRef AlgorithmListEntry(CollectionRef rows, const std::string& figure_name) {
  CollectionRef captions = Collection::New();
  captions->Add(Value("Keys"));
  captions->Add(Value(figure_name));
  captions->Add(Value("算法"));
  return MakeResultEntry(std::move(rows), captions);
}

std::string QueryText(const Statement& statement) {
  std::string value;
  ThreadGateway().QueryValue(statement, value);
  return value;
}

Statement RoomSegmentValue(const BatchTables& tables, const std::string& column, const std::string& alias,
                           const std::string& batch_code, const std::string& room_code) {
  return Statement{"SELECT " + column + " AS " + alias + " FROM " + tables.charge +
                       " WHERE 批次号 = ? AND 房间编号 = ?",
                   {Value(batch_code), Value(room_code)}};
}

Statement FirstOpenedRoomValue(const BatchTables& tables, const std::string& column, const std::string& alias,
                               const std::string& batch_code) {
  return Statement{"SELECT c." + column + " AS " + alias + " FROM " + tables.charge + " c INNER JOIN " +
                       tables.position +
                       " p ON c.批次号 = p.批次号 AND c.房间编号 = p.房间编号"
                       " WHERE p.批次号 = ? AND p.是否首次开房 = '1'",
                   {Value(batch_code)}};
}

Statement BatchAggregate(const BatchTables& tables, const char* aggregate, const std::string& column,
                         const std::string& alias, const std::string& batch_code) {
  return Statement{std::string("SELECT ") + aggregate + "(" + column + ") AS " + alias + " FROM " + tables.charge +
                       " WHERE 批次号 = ?",
                   {Value(batch_code)}};
}

}  // namespace rovenna
