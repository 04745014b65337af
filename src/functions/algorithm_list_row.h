// What the room-fee and the minimum-consumption algorithm lists share: the
// row of an algorithm code with its figure and label, the list's entry, and
// the statements over the batch's charge segments that both lists run on
// their own column.
#pragma once

#include <string>

#include "functions/batch_tables.h"
#include "functions/result_entry.h"

namespace rovenna {

// A keyed record "Key" = `key`, `figure_name` = `figure`, "算法" = `label`,
// in this order.
CollectionRef AlgorithmListRow(const std::string& key, const std::string& figure_name, const std::string& figure,
                               const std::string& label);

// The entry of an algorithm list: the rows, and the captions "Keys",
// `figure_name`, "算法".
CollectionRef AlgorithmListEntry(CollectionRef rows, const std::string& figure_name);

// The text that QueryValue gives for `statement` on the thread's gateway:
// the first column of the first row, "" when there is no row or a null.
std::string QueryText(const Statement& statement);

// `column` (selected as `alias`) of the batch's charge segments in `room_code`,
// no order.
Statement RoomSegmentValue(const BatchTables& tables, const std::string& column, const std::string& alias,
                           const std::string& batch_code, const std::string& room_code);

// `column` (as `alias`) of the charge segments in the batch's first-opened
// room: the segments joined with the movements on batch and room, for the
// movements of the batch marked "是否首次开房" '1', no order.
Statement FirstOpenedRoomValue(const BatchTables& tables, const std::string& column, const std::string& alias,
                               const std::string& batch_code);

// `aggregate` ("max", "sum", "avg" or "min") of `column` over every charge
// segment of the batch, selected as `alias`.
Statement BatchAggregate(const BatchTables& tables, const char* aggregate, const std::string& column,
                         const std::string& alias, const std::string& batch_code);

}  // namespace rovenna
