// What a statement's text alone tells, read without running it.
#pragma once

#include <string_view>

namespace rovenna {

// Whether a statement's text says that it only reads: a select, or one that
// begins with a WITH clause. Statements that change the connection rather
// than the data (transaction control, settings) do not count.
bool StartsAsRead(std::string_view sql);

// How an engine reads a statement's text, for reading it without running it:
// how it delimits texts, names and comments. Every engine knows '…' texts,
// "…" names, -- and /* */ comments.
struct SqlQuoting {
  bool bracket_names = true;    // [name] (SQL Server, SQLite)
  bool backtick_names = false;  // `name` (SQLite)
  bool escape_texts = false;    // E'…' with backslash escapes (PostgreSQL)
  // $tag$…$tag$ texts, and "$" inside a name, where it opens none ("x$$"
  // is a name) (PostgreSQL).
  bool dollar_texts = false;
  bool nested_comments = false;       // /* /* */ */ is one comment (PostgreSQL, SQL Server)
  bool comment_ends_at_return = true;  // a -- comment ends at CR as at LF (all but SQLite)
};

// Whether the text holds one statement: no ";" outside texts, names and
// comments except those that end it, read by the engine's own rules. Where
// an engine's rules are not known (a host's gateway, SqlQuoting{}), a
// comment is read as short as any engine reads it (a -- comment ends at CR
// or LF, a /* */ comment at its first */), so that whatever an engine reads
// as statement is read as statement here.
bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting);

// Whether the text is one statement that begins SELECT or WITH: as far as
// the text alone can tell, a read-only query.
bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting);

}  // namespace rovenna
