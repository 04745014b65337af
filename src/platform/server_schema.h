// The venue's schema on a database server: the embedded schema (SQLite)
// written in the types and forms of PostgreSQL or SQL Server, so that the
// server schemas are generated from one source and cannot drift from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sql_dialects.h"
#include "rovenna/gateway.h"

namespace rovenna {

// The schema script `sqlite_schema` (db/schema.sql) for `engine`:
//   TEXT     PostgreSQL text; SQL Server nvarchar(64) for a key or an indexed
//            column, nvarchar(max) elsewhere;
//   NUMERIC  PostgreSQL numeric; SQL Server decimal(28, 8);
//   INTEGER  integer / int; the row identity (INTEGER PRIMARY KEY
//            AUTOINCREMENT) an identity column the database numbers;
//   COLLATE NOCASE  a case-insensitive collation;
// defaults, indexes and comments as they stand. SQLite gives it back
// unchanged. A line the translation does not know fails with its text.
std::string ServerSchema(std::string_view sqlite_schema, SqlEngine engine);

// The statements of a script, split at the semicolons that end them (not
// those inside quotes or comments), without comment-only pieces. For SQL
// Server each text literal becomes a national one (N'…'), so that Chinese
// texts keep their characters.
std::vector<std::string> ScriptStatements(std::string_view script, SqlEngine engine);

// The statements that create the venue's tables on `engine` (and fill in the
// demo venue with `demo`), in order.
std::vector<Statement> VenueStatements(SqlEngine engine, bool demo);

// The engine named on the command line: "postgresql", "sqlserver" or
// "sqlite"; false for another name.
bool EngineNamed(std::string_view name, SqlEngine& engine);

}  // namespace rovenna
