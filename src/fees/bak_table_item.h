// BakTableItem: copies the rows of the host's query into a table of the
// current or another database.
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// On the thread's gateway (the object's method binds it first), runs the host's
// query `data_fountain`, which must only read (a write, several statements,
// anything but a SELECT or WITH … SELECT, a WITH clause that writes, INTO or
// a word that begins a statement, a call of load_extension or fts3_tokenizer
// is refused before it runs, on a host's own gateway too: see
// QueryReadOnlyRows), and inserts each of its rows into
// table `cause_table` of database `cause_date_base` (of `now_date_base` when
// that is empty), column by column under the query's column names: the first integer column
// "序号" is left out (the target numbers its rows itself); number columns of
// every kind (integers of any width, floating-point, money, decimal) are
// written as numbers (the leading number of the value, 0 for none), bits as
// 1 or 0, texts unchanged, date-and-time values as "yyyy-mm-dd hh:mm:ss", and
// columns of any other type (wide texts among them) not at all. The database and table must exist (checked
// against the catalogue, never spliced into a statement) and the table must
// have every copied column. All rows go in one transaction. 0, or -1 on any
// failure, with nothing inserted; the LastError of the component's gateways says why,
// and LastFailure() says so too, or which operation of a host's gateway
// answered what (RequireReadAnswered for its reads, GatewayFailure for its
// insertions, IncompleteRowsAnswer).
int16_t BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                     const std::string& cause_table, const std::string& cause_date_base);

}  // namespace rovenna
