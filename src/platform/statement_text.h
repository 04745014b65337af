// What a statement's text alone tells, read without running it.
#pragma once

#include <string>
#include <string_view>

namespace rovenna {

// Whether a statement's text says that it only reads: a select, or one that
// begins with a WITH clause, after any blanks, "(" and comments. Statements
// that change the connection rather than the data (transaction control,
// settings) do not count, nor does a text whose first comment engines end in
// different places (a /* inside a /* */ comment, a -- comment with more after
// a carriage return on its line).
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
  bool nested_comments = false;        // /* /* */ */ is one comment (PostgreSQL, SQL Server)
  bool comment_ends_at_return = true;  // a -- comment ends at CR as at LF (all but SQLite)
  // "$" inside a name, and a parameter $name, @name, :name or #name followed
  // at once by "(" runs to the first ")" or blank whatever it holds (SQLite).
  bool tcl_parameters = false;
  // The engine is not known: the text is read by the rules of every engine
  // above, and the other fields say nothing.
  bool every_engine = false;
};

// How each engine the component knows reads a statement's text.
inline constexpr SqlQuoting kSqliteQuoting{
    .bracket_names = true, .backtick_names = true, .comment_ends_at_return = false, .tcl_parameters = true};
inline constexpr SqlQuoting kPostgreSqlQuoting{
    .bracket_names = false, .escape_texts = true, .dollar_texts = true, .nested_comments = true};
inline constexpr SqlQuoting kSqlServerQuoting{.bracket_names = true, .nested_comments = true};
// Where the engine is not known (a host's own gateway).
inline constexpr SqlQuoting kEveryEngineQuoting{.every_engine = true};

// How deep parentheses may nest in a text that NotOneReadReason passes.
inline constexpr int kDeepestNesting = 1000;

// Why the text is not one read-only query as far as the text alone can tell,
// or "" when it is one. It must hold one statement that is a SELECT, or WITH
// clauses followed by a SELECT, each clause's own query a SELECT, VALUES,
// TABLE or WITH … SELECT (no clause that writes, as PostgreSQL's "WITH d AS
// (DELETE … RETURNING *)" does); a query in parentheses that begins WITH is
// held to the same. Blanks and comments may come first. It must not hold
// INTO (SELECT … INTO writes what it reads into a table) nor, within the
// query, a word that begins a statement on SQL Server, PostgreSQL or SQLite
// (SQL Server runs a batch that no ";" parts: "SELECT 1 DELETE FROM t" is two
// statements), the reads' own words and clauses apart (SELECT, WITH, VALUES,
// TABLE, CASE … END, FETCH FIRST, MERGE JOIN, replace(), a WITH clause's
// SEARCH or CYCLE … SET); FOR UPDATE is refused too. It must not call
// load_extension (which loads native code into the process) nor
// fts3_tokenizer (which sets a tokenizer, or gives the address of one), under
// any name SQLite reads as theirs, and its parentheses must not nest deeper
// than kDeepestNesting. Words are read where the engine reads them: the same
// words in a text, a quoted name or a comment, or a clause named like a key
// word, say nothing.
// With kEveryEngineQuoting the text is read by the rules of each engine the
// component knows, and a text that they do not all read alike is refused,
// naming what they read differently: a `…` or […] name, a $…$ text or a name
// holding "$", an E'…' text, a backslash in a text, a comment inside a
// comment, a -- comment with more after a carriage return on its line, a
// SQLite parameter holding "(".
// The text is read once, in time linear in its length.
std::string NotOneReadReason(std::string_view sql, const SqlQuoting& quoting);

// What a gateway says when it refuses a query that must only read:
// "not one read-only query (SELECT or WITH … SELECT): " `why` ": " `sql`.
std::string NotOneReadQuery(std::string_view why, std::string_view sql);

}  // namespace rovenna
