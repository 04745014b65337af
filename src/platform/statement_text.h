// What a statement's text alone tells, read without running it.
#pragma once

#include <string_view>

namespace rovenna {

// Whether a statement's text says that it only reads: a select, or one that
// begins with a WITH clause. Statements that change the connection rather
// than the data (transaction control, settings) do not count.
bool StartsAsRead(std::string_view sql);

// How an engine delimits texts, names and comments, for reading a
// statement's text without running it. Every engine knows '…' texts, "…"
// names, -- and /* */ comments.
struct SqlQuoting {
  bool bracket_names = true;    // [name] (SQL Server, SQLite)
  bool backtick_names = false;  // `name` (SQLite)
  bool escape_texts = false;    // E'…' with backslash escapes (PostgreSQL)
  bool dollar_texts = false;    // $tag$…$tag$ (PostgreSQL)
};

// Whether the text holds one statement: no ";" outside texts, names and
// comments except those that end it. A comment does not nest (where an
// engine nests them, what it reads as comment is read as statement, so a
// ";" in it counts).
bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting);

// Whether the text is one statement that begins SELECT or WITH: as far as
// the text alone can tell, a read-only query.
bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting);

}  // namespace rovenna
