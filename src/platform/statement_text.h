// What a statement's text alone tells, read without running it.
#pragma once

#include <string>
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

// Why the text is not one read-only query as far as the text alone can tell,
// or "" when it is one: it must hold one statement that is a SELECT, or WITH
// clauses followed by a SELECT, each clause itself a SELECT, VALUES or WITH …
// SELECT (no clause that writes, as PostgreSQL's "WITH d AS (DELETE …
// RETURNING *)" does), and it must not call fts3_tokenizer with two
// arguments (which points SQLite's full-text search at the code the second
// one names). Words are read where the engine reads them: the same words in
// a text, a quoted name or a comment, or a clause named like a key word, say
// nothing.
std::string NotOneReadReason(std::string_view sql, const SqlQuoting& quoting);

// Whether the text is one read-only query as far as the text alone can tell
// (NotOneReadReason gives none).
bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting);

// What a gateway says when it refuses a query that must only read:
// "not one read-only query (SELECT or WITH … SELECT): " `why` ": " `sql`.
std::string NotOneReadQuery(std::string_view why, std::string_view sql);

// How SQLite reads a statement's text.
inline constexpr SqlQuoting kSqliteQuoting{
    .bracket_names = true, .backtick_names = true, .comment_ends_at_return = false};

}  // namespace rovenna
