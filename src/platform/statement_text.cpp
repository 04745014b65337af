#include "platform/statement_text.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_rules.h"

namespace rovenna {
namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsNameCharacter(char c) { return IsNameStart(c) || IsDigit(c); }

// Whether only blanks other than LF stand between `from` and the end of the
// line: where a -- comment ends at a CR, what follows it up to the LF is read
// as it is where the comment ends at the LF.
bool OnlyBlanksToLineEnd(std::string_view sql, size_t from) {
  while (from < sql.size() && sql[from] != '\n' && IsBlank(sql[from])) ++from;
  return from == sql.size() || sql[from] == '\n';
}

}  // namespace

bool StartsAsRead(std::string_view sql) {
  size_t start = 0;
  for (;;) {
    while (start < sql.size() && (IsBlank(sql[start]) || sql[start] == '(')) ++start;
    if (sql.substr(start, 2) == "--") {
      const size_t end = sql.find_first_of("\r\n", start + 2);
      if (end == std::string_view::npos || (sql[end] == '\r' && !OnlyBlanksToLineEnd(sql, end + 1))) return false;
      start = end + 1;
    } else if (sql.substr(start, 2) == "/*") {
      const size_t end = sql.find("*/", start + 2);
      if (end == std::string_view::npos ||
          sql.substr(start + 2, end - start - 2).find("/*") != std::string_view::npos) {
        return false;
      }
      start = end + 2;
    } else {
      break;
    }
  }
  auto starts_with = [&](std::string_view word) {
    if (!SameTextIgnoringCase(sql.substr(start, word.size()), word)) return false;
    // A whole word: "WITHOUT" or "SELECTED" is not one.
    const size_t after = start + word.size();
    return after == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_');
  };
  return starts_with("SELECT") || starts_with("WITH");
}

namespace {

// The position after the delimited text or name that opens at `open`, whose
// closing character is `close` (written twice inside it for itself); with
// `backslash`, a backslash takes the character after it in as well. The end
// of `sql` when it is never closed.
size_t DelimitedEnd(std::string_view sql, size_t open, char close, bool backslash) {
  for (size_t i = open + 1; i < sql.size(); ++i) {
    if (backslash && sql[i] == '\\') {
      ++i;
    } else if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return sql.size();
}

// What the engines do not all read alike, named for a refusal.
constexpr const char* kBracketName = "a […] name";
constexpr const char* kBacktickName = "a `…` name";
constexpr const char* kEscapeText = "an E'…' text";
constexpr const char* kDollarText = "a $…$ text";
constexpr const char* kDollarName = "a name holding $";
constexpr const char* kTclParameter = "a parameter written as $name(…), @name(…), :name(…) or #name(…)";
constexpr const char* kNestedComment = "a comment inside a comment";
constexpr const char* kReturnEndedComment = "a -- comment with more after a carriage return on its line";
constexpr const char* kBackslashText = "a backslash in a text";

// The position after the /* */ comment that opens at `open`: after its first
// */, or, where comments nest, after the */ that closes every /* opened
// inside it (noting `rule` then). The end of `sql` when it is never closed.
size_t BlockCommentEnd(std::string_view sql, size_t open, bool nested, const char*& rule) {
  int depth = 1;
  size_t i = open + 2;
  while (i + 1 < sql.size()) {
    if (sql[i] == '*' && sql[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else if (nested && sql[i] == '/' && sql[i + 1] == '*') {
      i += 2;
      ++depth;
      rule = kNestedComment;
    } else {
      ++i;
    }
  }
  return sql.size();
}

// The tag of a dollar-quoted text opening at `open` ("$$" or "$name$"), or
// "" when none opens there ("$1" is a parameter). A "$" inside a name never
// comes here: the name is read whole.
std::string_view DollarTag(std::string_view sql, size_t open) {
  size_t i = open + 1;
  if (i < sql.size() && IsNameStart(sql[i])) {
    while (i < sql.size() && IsNameCharacter(sql[i])) ++i;
  }
  if (i >= sql.size() || sql[i] != '$') return {};
  return sql.substr(open, i + 1 - open);
}

// The SQLite parameter that opens at `open` ($, @, : or #) as SQLite reads
// it: name characters, "$" and "::" pairs, and where a "(" follows its name,
// everything up to the first ")" or blank (quotes too).
struct SqliteParameter {
  size_t end;              // where SQLite's token ends
  bool parenthesis = false;  // whether it holds "(" (a "$name(…)" parameter)
};

SqliteParameter ReadSqliteParameter(std::string_view sql, size_t open) {
  size_t i = open + 1;
  bool named = false;
  while (i < sql.size()) {
    if (IsNameCharacter(sql[i]) || sql[i] == '$') {
      named = true;
      ++i;
    } else if (sql[i] == '(' && named) {
      while (i < sql.size() && sql[i] != ')' && !IsBlank(sql[i])) ++i;
      return {i < sql.size() && sql[i] == ')' ? i + 1 : i, true};
    } else if (sql[i] == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      i += 2;
    } else {
      break;
    }
  }
  return {i};
}

// A token of a statement's text as the engine reads it.
enum class TokenKind {
  kWord,        // a name or key word, unquoted
  kQuotedName,  // "name", [name] or `name`
  kText,        // 'text', E'text' or $tag$text$tag$
  kNumber,      // 12, 1.5, 2e10
  kParameter,   // SQLite's $name(…)
  kSymbol,      // any other character: "(", ",", ";", an operator
  kEnd,         // the end of the text
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;  // as written, delimiters and all
  // The rule of this engine's own, not every engine's, by which the token or
  // the comments before it were read; null where there is none.
  const char* rule = nullptr;
};

// Reads a statement's text token by token by the engine's rules, leaving
// blanks and comments out.
class Lexer {
 public:
  Lexer(std::string_view sql, const SqlQuoting& quoting) : sql_(sql), quoting_(quoting) {}

  Token Next() {
    Token token;
    SkipBlanksAndComments(token.rule);
    if (at_ >= sql_.size()) return token;
    const size_t start = at_;
    const char c = sql_[at_];
    token.kind = TokenKind::kSymbol;
    if (IsNameStart(c)) {
      // A name or key word, read whole ("$" belongs to it where names may
      // hold one).
      token.kind = TokenKind::kWord;
      const bool dollar = quoting_.dollar_texts || quoting_.tcl_parameters;
      while (at_ < sql_.size() && (IsNameCharacter(sql_[at_]) || (dollar && sql_[at_] == '$'))) {
        if (sql_[at_] == '$') token.rule = kDollarName;
        ++at_;
      }
      // E'…': a text with backslash escapes, where E stands alone before it.
      if (quoting_.escape_texts && at_ - start == 1 && (c == 'E' || c == 'e') && at_ < sql_.size() &&
          sql_[at_] == '\'') {
        at_ = DelimitedEnd(sql_, at_, '\'', true);
        token.kind = TokenKind::kText;
        token.rule = kEscapeText;
      }
    } else if (IsDigit(c)) {
      // A number, without the name that may follow it at once: a "$" after
      // it opens a dollar-quoted text.
      token.kind = TokenKind::kNumber;
      SkipDigits();
      if (at_ + 1 < sql_.size() && sql_[at_] == '.' && IsDigit(sql_[at_ + 1])) {
        ++at_;
        SkipDigits();
      }
      if (at_ < sql_.size() && (sql_[at_] == 'e' || sql_[at_] == 'E')) {
        size_t exponent = at_ + 1;
        if (exponent < sql_.size() && (sql_[exponent] == '+' || sql_[exponent] == '-')) ++exponent;
        if (exponent < sql_.size() && IsDigit(sql_[exponent])) {
          at_ = exponent;
          SkipDigits();
        }
      }
    } else if (c == '\'') {
      at_ = DelimitedEnd(sql_, at_, '\'', false);
      token.kind = TokenKind::kText;
    } else if (c == '"') {
      at_ = DelimitedEnd(sql_, at_, '"', false);
      token.kind = TokenKind::kQuotedName;
    } else if (c == '[' && quoting_.bracket_names) {
      at_ = DelimitedEnd(sql_, at_, ']', false);
      token.kind = TokenKind::kQuotedName;
      token.rule = kBracketName;
    } else if (c == '`' && quoting_.backtick_names) {
      at_ = DelimitedEnd(sql_, at_, '`', false);
      token.kind = TokenKind::kQuotedName;
      token.rule = kBacktickName;
    } else if (std::string_view tag = c == '$' && quoting_.dollar_texts ? DollarTag(sql_, at_) : std::string_view();
               !tag.empty()) {
      const size_t close = sql_.find(tag, at_ + tag.size());
      at_ = close == std::string_view::npos ? sql_.size() : close + tag.size();
      token.kind = TokenKind::kText;
      token.rule = kDollarText;
    } else if ((c == '$' || c == '@' || c == ':' || c == '#') && quoting_.tcl_parameters &&
               at_ >= plain_parameter_end_) {
      // A parameter with "(" is one token. One without is read as a "$",
      // "@", ":" or "#" and a name, which tells the same; no parameter opens
      // inside it, which SQLite reads whole, so it is read once however long
      // a run of ":" or "$" it is.
      const SqliteParameter parameter = ReadSqliteParameter(sql_, at_);
      if (parameter.parenthesis) {
        at_ = parameter.end;
        token.kind = TokenKind::kParameter;
        token.rule = kTclParameter;
      } else {
        plain_parameter_end_ = parameter.end;
        ++at_;
      }
    } else {
      ++at_;
    }
    token.text = sql_.substr(start, at_ - start);
    return token;
  }

 private:
  void SkipDigits() {
    while (at_ < sql_.size() && IsDigit(sql_[at_])) ++at_;
  }

  void SkipBlanksAndComments(const char*& rule) {
    while (at_ < sql_.size()) {
      const char c = sql_[at_];
      const char next = at_ + 1 < sql_.size() ? sql_[at_ + 1] : '\0';
      if (IsBlank(c)) {
        ++at_;
      } else if (c == '-' && next == '-') {
        const size_t end = sql_.find_first_of(quoting_.comment_ends_at_return ? "\r\n" : "\n", at_ + 2);
        if (end == std::string_view::npos) {
          at_ = sql_.size();
        } else {
          if (sql_[end] == '\r' && !OnlyBlanksToLineEnd(sql_, end + 1)) rule = kReturnEndedComment;
          at_ = end + 1;
        }
      } else if (c == '/' && next == '*') {
        at_ = BlockCommentEnd(sql_, at_, quoting_.nested_comments, rule);
      } else {
        return;
      }
    }
  }

  std::string_view sql_;
  SqlQuoting quoting_;
  size_t at_ = 0;
  // The end of the last SQLite parameter without "(" read (see Next).
  size_t plain_parameter_end_ = 0;
};

bool IsWord(const Token& token, std::string_view word) {
  return token.kind == TokenKind::kWord && SameTextIgnoringCase(token.text, word);
}

bool IsSymbol(const Token& token, char symbol) {
  return token.kind == TokenKind::kSymbol && token.text.front() == symbol;
}

bool IsName(const Token& token) { return token.kind == TokenKind::kWord || token.kind == TokenKind::kQuotedName; }

// Whether the name written by a word or quoted name is `name` (without case).
bool Names(const Token& token, std::string_view name) {
  if (token.kind == TokenKind::kWord) return SameTextIgnoringCase(token.text, name);
  if (token.kind != TokenKind::kQuotedName || token.text.size() < 2) return false;
  return SameTextIgnoringCase(token.text.substr(1, token.text.size() - 2), name);
}

// The words that begin a statement on SQL Server, PostgreSQL or SQLite, in
// alphabetical order. SQL Server runs a batch of statements that no ";"
// parts ("SELECT 1 DELETE FROM t" is two), so after a query such a word
// begins one of its own. Left out are the reads' own words (SELECT, WITH,
// VALUES, TABLE) and those a read uses: END (CASE … END), FETCH (FETCH
// FIRST … ROWS ONLY), MERGE (SQL Server's MERGE JOIN; a MERGE statement
// acts through INSERT, UPDATE or DELETE, which are refused) and REPLACE (the
// text function of every engine; REPLACE INTO begins a statement on SQLite
// alone, which runs one statement of a text). SET stands in a read only in a
// WITH clause's SEARCH or CYCLE, which the reader reads as such.
// PostgreSQL's FOR UPDATE is refused by its UPDATE: a copy's source locks no
// rows.
constexpr std::string_view kStatementWords[] = {
    "ABORT", "ADD", "ALTER", "ANALYSE", "ANALYZE", "ATTACH", "BACKUP", "BEGIN", "BREAK", "BULK", "CALL",
    "CHECKPOINT", "CLOSE", "CLUSTER", "COMMENT", "COMMIT", "CONTINUE", "COPY", "CREATE", "DBCC", "DEALLOCATE",
    "DECLARE", "DELETE", "DENY", "DETACH", "DISABLE", "DISCARD", "DO", "DROP", "ENABLE", "EXEC", "EXECUTE",
    "EXPLAIN", "GET", "GOTO", "GRANT", "IF", "IMPORT", "INSERT", "KILL", "LISTEN", "LOAD", "LOCK", "MOVE",
    "NOTIFY", "OPEN", "PRAGMA", "PREPARE", "PRINT", "RAISERROR", "READTEXT", "REASSIGN", "RECEIVE", "RECONFIGURE",
    "REFRESH", "REINDEX", "RELEASE", "RESET", "RESTORE", "RETURN", "REVERT", "REVOKE", "ROLLBACK", "SAVE",
    "SAVEPOINT", "SECURITY", "SEND", "SET", "SETUSER", "SHOW", "SHUTDOWN", "START", "THROW", "TRUNCATE", "UNLISTEN",
    "UPDATE", "UPDATETEXT", "USE", "VACUUM", "WAITFOR", "WHILE", "WRITETEXT",
};
static_assert(std::is_sorted(std::begin(kStatementWords), std::end(kStatementWords)));

// Whether an unquoted word is one of kStatementWords, without case (ASCII
// letters, as the engines read key words).
bool BeginsStatement(std::string_view word) {
  return std::binary_search(std::begin(kStatementWords), std::end(kStatementWords),
                            std::string_view(UpperCase(word)));
}

// Reads one statement's tokens in one pass, holding it to one read-only
// query. Each "(" opens a frame on a stack of its own, so that nesting
// costs no native stack; the frame tells what its tokens must be.
class QueryReader {
 public:
  QueryReader() { frames_.push_back({Expect::kQueryStart, {}, {}, Expect::kBody}); }

  // Takes the next token; false when the text is refused (why() says why).
  bool Read(const Token& token) {
    if (ended_) return IsSymbol(token, ';') || Refuse("it holds more than one statement");
    if (IsSymbol(token, '(')) {
      for (const char* function : {"load_extension", "fts3_tokenizer"}) {
        if (Names(previous_, function)) return Refuse(std::string("it calls ") + function);
      }
    }
    // INTO writes what a query reads into a table (SELECT … INTO), wherever
    // it stands.
    if (IsWord(token, "INTO")) return Refuse("it holds INTO, which writes what it reads into a table");
    previous_ = token;
    if (IsSymbol(token, ';')) {
      ended_ = true;
      return EndStatement();
    }
    return Take(token);
  }

  // At the end of the text.
  bool Finish() { return ended_ || EndStatement(); }

  const std::string& why() const { return why_; }

 private:
  // What a frame's next token must be.
  enum class Expect {
    kBody,               // anything
    kSubqueryStart,      // anything, and WITH begins WITH clauses
    kQueryStart,         // SELECT or WITH: the statement's first word
    kClauseQueryStart,   // SELECT, VALUES, TABLE or WITH: a WITH clause's own query
    kSelect,             // SELECT: the statement after the WITH clauses
    kWith,               // RECURSIVE, or the first clause's name
    kClauseName,         // a clause's name
    kAfterClauseName,    // "(" and the clause's column names, or AS
    kAs,                 // AS
    kAfterAs,            // NOT, MATERIALIZED, or "(" and the clause's query
    kAfterNot,           // MATERIALIZED, or "(" and the clause's query
    kAfterMaterialized,  // "(" and the clause's query
    kAfterClause,        // ",", SEARCH, CYCLE, or the statement after the clauses
    // SEARCH {DEPTH|BREADTH} FIRST BY a, b SET ordercol
    kSearchOrder,
    kSearchFirst,
    kSearchBy,
    // CYCLE a, b SET is_cycle [TO value DEFAULT value] USING path
    kColumn,
    kAfterColumn,
    kSetColumn,
    kAfterCycleSet,
    kCycleTo,
    kAfterCycleTo,
    kCycleDefault,
    kAfterCycleDefault,
    kAfterValueWord,  // a text after a value's word (a typed value), or what follows the value
    kUsingColumn,
  };
  // What a "(" opens (an expression, a subquery, a WITH clause's columns or
  // query, the statement itself at the bottom). The frame below it is told,
  // as the "(" opens, what must come after the ")" that closes it.
  struct Frame {
    Expect expect;
    std::string_view clause;   // the WITH clause read, or whose query this is
    std::string_view keyword;  // SEARCH or CYCLE as written, while one is read
    Expect after_value = Expect::kBody;  // what follows the value of TO or DEFAULT
  };

  bool Refuse(std::string why) {
    why_ = std::move(why);
    return false;
  }

  bool Open(Expect expect, std::string_view clause) {
    if (frames_.size() > static_cast<size_t>(kDeepestNesting)) {
      return Refuse("it nests parentheses more than " + std::to_string(kDeepestNesting) + " deep");
    }
    frames_.push_back({expect, clause, {}, Expect::kBody});
    return true;
  }

  static bool IsValue(const Token& token) { return token.kind == TokenKind::kText || token.kind == TokenKind::kNumber; }

  bool Take(const Token& token) {
    for (;;) {
      Frame& frame = frames_.back();
      auto clause = [&] { return "the WITH clause " + std::string(frame.clause); };
      // A SEARCH or CYCLE not of its exact form is left where it stands: the
      // statement after the clauses.
      auto stray = [&] {
        return Refuse("the statement after its WITH clauses is " + std::string(frame.keyword) + ", not a SELECT");
      };
      auto then = [&](Expect expect) {
        frame.expect = expect;
        return true;
      };
      switch (frame.expect) {
        case Expect::kBody:
          if (token.kind == TokenKind::kWord && BeginsStatement(token.text)) {
            return Refuse("it holds " + std::string(token.text) + ", which begins a statement");
          }
          if (IsSymbol(token, '(')) return Open(Expect::kSubqueryStart, {});
          // A ")" that closes nothing is the engine's to refuse.
          if (IsSymbol(token, ')') && frames_.size() > 1) frames_.pop_back();
          return true;
        case Expect::kSubqueryStart:
          frame.expect = Expect::kBody;
          if (IsWord(token, "WITH")) return then(Expect::kWith);
          continue;
        case Expect::kQueryStart:
        case Expect::kClauseQueryStart:
        case Expect::kSelect: {
          const Expect expect = frame.expect;
          if (IsSymbol(token, '(')) {
            frame.expect = Expect::kBody;
            return Open(expect, frame.clause);
          }
          if (IsWord(token, "SELECT")) return then(Expect::kBody);
          if (expect != Expect::kSelect && IsWord(token, "WITH")) return then(Expect::kWith);
          if (expect == Expect::kClauseQueryStart && (IsWord(token, "VALUES") || IsWord(token, "TABLE"))) {
            return then(Expect::kBody);
          }
          if (expect == Expect::kQueryStart) return Refuse("it does not begin SELECT or WITH");
          if (expect == Expect::kClauseQueryStart) return Refuse(clause() + " does not only read");
          return Refuse("the statement after its WITH clauses is " + std::string(token.text) + ", not a SELECT");
        }
        case Expect::kWith:
          frame.expect = Expect::kClauseName;
          if (IsWord(token, "RECURSIVE")) return true;
          continue;
        case Expect::kClauseName:
          if (!IsName(token) && token.kind != TokenKind::kText) return Refuse("a WITH clause has no name");
          frame.clause = token.text;
          return then(Expect::kAfterClauseName);
        case Expect::kAfterClauseName:
          if (IsSymbol(token, '(')) {
            frame.expect = Expect::kAs;
            return Open(Expect::kBody, {});
          }
          [[fallthrough]];
        case Expect::kAs:
          if (!IsWord(token, "AS")) return Refuse(clause() + " has no AS");
          return then(Expect::kAfterAs);
        case Expect::kAfterAs:
          if (IsWord(token, "NOT")) return then(Expect::kAfterNot);
          [[fallthrough]];
        case Expect::kAfterNot:
          if (IsWord(token, "MATERIALIZED")) return then(Expect::kAfterMaterialized);
          [[fallthrough]];
        case Expect::kAfterMaterialized:
          if (!IsSymbol(token, '(')) return Refuse(clause() + " holds no query in parentheses");
          frame.expect = Expect::kAfterClause;
          return Open(Expect::kClauseQueryStart, frame.clause);
        case Expect::kAfterClause:
          if (IsSymbol(token, ',')) return then(Expect::kClauseName);
          if (IsWord(token, "SEARCH") || IsWord(token, "CYCLE")) {
            frame.keyword = token.text;
            return then(IsWord(token, "SEARCH") ? Expect::kSearchOrder : Expect::kColumn);
          }
          frame.expect = Expect::kSelect;
          continue;
        case Expect::kSearchOrder:
          if (!IsWord(token, "DEPTH") && !IsWord(token, "BREADTH")) return stray();
          return then(Expect::kSearchFirst);
        case Expect::kSearchFirst:
          return IsWord(token, "FIRST") ? then(Expect::kSearchBy) : stray();
        case Expect::kSearchBy:
          return IsWord(token, "BY") ? then(Expect::kColumn) : stray();
        case Expect::kColumn:
          return IsName(token) ? then(Expect::kAfterColumn) : stray();
        case Expect::kAfterColumn:
          if (IsSymbol(token, ',')) return then(Expect::kColumn);
          return IsWord(token, "SET") ? then(Expect::kSetColumn) : stray();
        case Expect::kSetColumn:
          if (!IsName(token)) return stray();
          return then(SameTextIgnoringCase(frame.keyword, "SEARCH") ? Expect::kAfterClause : Expect::kAfterCycleSet);
        case Expect::kAfterCycleSet:
          if (IsWord(token, "TO")) return then(Expect::kCycleTo);
          return IsWord(token, "USING") ? then(Expect::kUsingColumn) : stray();
        // TO and DEFAULT each take one value: a text, a number, a word (TRUE,
        // NULL) or a word and a text (DATE '2026-12-14').
        case Expect::kCycleTo:
        case Expect::kCycleDefault: {
          const Expect after =
              frame.expect == Expect::kCycleTo ? Expect::kAfterCycleTo : Expect::kAfterCycleDefault;
          if (IsValue(token)) return then(after);
          if (token.kind != TokenKind::kWord) return stray();
          frame.after_value = after;
          return then(Expect::kAfterValueWord);
        }
        case Expect::kAfterValueWord:
          frame.expect = frame.after_value;
          if (token.kind == TokenKind::kText) return true;
          continue;
        case Expect::kAfterCycleTo:
          return IsWord(token, "DEFAULT") ? then(Expect::kCycleDefault) : stray();
        case Expect::kAfterCycleDefault:
          return IsWord(token, "USING") ? then(Expect::kUsingColumn) : stray();
        case Expect::kUsingColumn:
          return IsName(token) ? then(Expect::kAfterClause) : stray();
      }
      return true;
    }
  }

  // Why a frame cannot end where it stands, or "".
  static std::string EndReason(const Frame& frame) {
    const std::string clause(frame.clause);
    switch (frame.expect) {
      case Expect::kBody:
      case Expect::kSubqueryStart:
        return "";
      case Expect::kQueryStart:
        return "it does not begin SELECT or WITH";
      case Expect::kClauseQueryStart:
        return "the WITH clause " + clause + " does not only read";
      case Expect::kSelect:
      case Expect::kAfterClause:
        return "no statement follows its WITH clauses";
      case Expect::kWith:
      case Expect::kClauseName:
        return "a WITH clause has no name";
      case Expect::kAfterClauseName:
      case Expect::kAs:
        return "the WITH clause " + clause + " has no AS";
      case Expect::kAfterAs:
      case Expect::kAfterNot:
      case Expect::kAfterMaterialized:
        return "the WITH clause " + clause + " holds no query in parentheses";
      default:
        return "the statement after its WITH clauses is " + std::string(frame.keyword) + ", not a SELECT";
    }
  }

  // The statement ends: every frame still open closes where it stands.
  bool EndStatement() {
    for (;;) {
      if (std::string why = EndReason(frames_.back()); !why.empty()) return Refuse(std::move(why));
      if (frames_.size() == 1) return true;
      frames_.pop_back();
    }
  }

  std::vector<Frame> frames_;
  Token previous_;
  bool ended_ = false;  // after the statement's ";"
  std::string why_;
};

bool SameToken(const Token& a, const Token& b) {
  return a.kind == b.kind && a.text.data() == b.text.data() && a.text.size() == b.text.size();
}

// Why the engines do not read the text alike where the tokens they read
// first differ.
std::string ReadOtherwise(const Token& sqlite, const Token& postgresql, const Token& sql_server) {
  for (const Token* token : {&sqlite, &postgresql, &sql_server}) {
    if (token->rule) return std::string("it holds ") + token->rule + ", which the engines do not all read alike";
  }
  return "the engines do not all read it alike";
}

}  // namespace

std::string NotOneReadReason(std::string_view sql, const SqlQuoting& quoting) {
  QueryReader reader;
  if (quoting.every_engine) {
    // Read by each engine's rules at once; where they part, the engine
    // behind the gateway may read what no other reads.
    Lexer sqlite(sql, kSqliteQuoting), postgresql(sql, kPostgreSqlQuoting), sql_server(sql, kSqlServerQuoting);
    for (;;) {
      const Token token = sqlite.Next();
      const Token other = postgresql.Next(), third = sql_server.Next();
      if (!SameToken(token, other) || !SameToken(token, third)) return ReadOtherwise(token, other, third);
      if (token.kind == TokenKind::kEnd) break;
      // PostgreSQL takes backslash escapes in any text where
      // standard_conforming_strings is off.
      if (token.kind == TokenKind::kText && token.text.find('\\') != std::string_view::npos) {
        return std::string("it holds ") + kBackslashText + ", which the engines do not all read alike";
      }
      if (!reader.Read(token)) return reader.why();
    }
  } else {
    Lexer lexer(sql, quoting);
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
      if (!reader.Read(token)) return reader.why();
    }
  }
  return reader.Finish() ? "" : reader.why();
}

std::string NotOneReadQuery(std::string_view why, std::string_view sql) {
  std::string text = "not one read-only query (SELECT or WITH … SELECT): ";
  text += why;
  text += ": ";
  text += sql;
  return text;
}

}  // namespace rovenna
