#include "platform/gateway.h"

namespace rovenna {

CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement) {
  CollectionRef rows, names, types, spare;
  gateway.QueryRows(statement, rows, names, types, spare);
  return rows ? rows : Collection::New();
}

DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement) {
  const CollectionRef rows = QueryRowList(gateway, statement);
  if (rows->Count() == 0) return nullptr;
  return rows->Item(1).AsDataRow();
}

}  // namespace rovenna
