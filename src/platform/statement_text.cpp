#include "platform/statement_text.h"

#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/text_rules.h"

namespace rovenna {

bool StartsAsRead(std::string_view sql) {
  const size_t start = sql.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return false;
  auto starts_with = [&](std::string_view word) {
    if (sql.size() - start < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if ((sql[start + i] & ~0x20) != word[i]) return false;
    }
    // A whole word: "WITHOUT" or "SELECTED" is not one.
    const size_t after = start + word.size();
    return after == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_');
  };
  return starts_with("SELECT") || starts_with("WITH");
}

namespace {

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsNameCharacter(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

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

// The position after the /* */ comment that opens at `open`: after its first
// */, or, where comments nest, after the */ that closes every /* opened
// inside it. The end of `sql` when it is never closed.
size_t BlockCommentEnd(std::string_view sql, size_t open, bool nested) {
  int depth = 1;
  size_t i = open + 2;
  while (i + 1 < sql.size()) {
    if (sql[i] == '*' && sql[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else if (nested && sql[i] == '/' && sql[i + 1] == '*') {
      i += 2;
      ++depth;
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

// A token of a statement's text as the engine reads it.
enum class TokenKind {
  kWord,        // a name or key word, unquoted
  kQuotedName,  // "name", [name] or `name`
  kText,        // 'text', E'text' or $tag$text$tag$
  kSymbol,      // any other character: "(", ",", ";", a digit, an operator
};

struct Token {
  TokenKind kind;
  std::string_view text;  // as written, delimiters and all
};

using Tokens = std::span<const Token>;

// The tokens of `sql`, read by the engine's rules; blanks and comments are
// left out.
std::vector<Token> TokensOf(std::string_view sql, const SqlQuoting& quoting) {
  std::vector<Token> tokens;
  size_t i = 0;
  auto past = [&](std::string_view close, size_t from) {
    const size_t at = sql.find(close, from);
    return at == std::string_view::npos ? sql.size() : at + close.size();
  };
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    const size_t start = i;
    TokenKind kind = TokenKind::kSymbol;
    if (c == '-' && next == '-') {
      const size_t end = sql.find_first_of(quoting.comment_ends_at_return ? "\r\n" : "\n", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 1;
      continue;
    }
    if (c == '/' && next == '*') {
      i = BlockCommentEnd(sql, i, quoting.nested_comments);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (IsNameStart(c)) {
      // A name or key word, read whole ("$" belongs to it where names may
      // hold one). A number is read digit by digit: a name may follow it
      // at once, and a "$" after it opens a dollar-quoted text.
      kind = TokenKind::kWord;
      while (i < sql.size() && (IsNameCharacter(sql[i]) || (quoting.dollar_texts && sql[i] == '$'))) ++i;
      // E'…': a text with backslash escapes, where E stands alone before it.
      if (quoting.escape_texts && i - start == 1 && (c == 'E' || c == 'e') && i < sql.size() && sql[i] == '\'') {
        i = DelimitedEnd(sql, i, '\'', true);
        kind = TokenKind::kText;
      }
    } else if (c == '\'') {
      i = DelimitedEnd(sql, i, '\'', false);
      kind = TokenKind::kText;
    } else if (c == '"') {
      i = DelimitedEnd(sql, i, '"', false);
      kind = TokenKind::kQuotedName;
    } else if (c == '[' && quoting.bracket_names) {
      i = DelimitedEnd(sql, i, ']', false);
      kind = TokenKind::kQuotedName;
    } else if (c == '`' && quoting.backtick_names) {
      i = DelimitedEnd(sql, i, '`', false);
      kind = TokenKind::kQuotedName;
    } else if (std::string_view tag = c == '$' && quoting.dollar_texts ? DollarTag(sql, i) : std::string_view();
               !tag.empty()) {
      i = past(tag, i + tag.size());
      kind = TokenKind::kText;
    } else {
      ++i;
    }
    tokens.push_back({kind, sql.substr(start, i - start)});
  }
  return tokens;
}

bool IsWord(Tokens tokens, size_t i, std::string_view word) {
  return i < tokens.size() && tokens[i].kind == TokenKind::kWord && SameTextIgnoringCase(tokens[i].text, word);
}

bool IsSymbol(Tokens tokens, size_t i, char symbol) {
  return i < tokens.size() && tokens[i].kind == TokenKind::kSymbol && tokens[i].text.front() == symbol;
}

// The tokens of the one statement `all` holds (before its first ";"), or
// nothing when another statement follows: after a ";" only ";" may come.
std::optional<Tokens> OneStatement(Tokens all) {
  size_t end = 0;
  while (end < all.size() && !IsSymbol(all, end, ';')) ++end;
  for (size_t i = end; i < all.size(); ++i) {
    if (!IsSymbol(all, i, ';')) return std::nullopt;
  }
  return all.first(end);
}

// The position after the ")" that closes the "(" at `open`; the end when
// none does.
size_t AfterClose(Tokens tokens, size_t open) {
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (IsSymbol(tokens, i, '(')) {
      ++depth;
    } else if (IsSymbol(tokens, i, ')') && --depth == 0) {
      return i + 1;
    }
  }
  return tokens.size();
}

size_t AfterOpenings(Tokens tokens, size_t i) {
  while (IsSymbol(tokens, i, '(')) ++i;
  return i;
}

std::string WithQueryReason(Tokens tokens);

// Whether the query of a WITH clause, between its parentheses, only reads: a
// SELECT, VALUES or WITH … SELECT.
bool ClauseReads(Tokens query) {
  if (IsWord(query, AfterOpenings(query, 0), "VALUES")) return true;
  return WithQueryReason(query).empty();
}

bool IsName(Tokens tokens, size_t i) {
  return i < tokens.size() && (tokens[i].kind == TokenKind::kWord || tokens[i].kind == TokenKind::kQuotedName);
}

// Past a list of names "a, b, c" from `i`; `i` itself where none begins there.
size_t AfterNames(Tokens tokens, size_t i) {
  if (!IsName(tokens, i)) return i;
  ++i;
  while (IsSymbol(tokens, i, ',') && IsName(tokens, i + 1)) i += 2;
  return i;
}

// Past the SEARCH and CYCLE clauses that may follow a recursive WITH
// clause's query on PostgreSQL: "SEARCH {DEPTH|BREADTH} FIRST BY a, b SET
// ordercol" and "CYCLE a, b SET is_cycle [TO x DEFAULT y] USING path". Only
// a clause of exactly that form is passed; anything else is left where it
// stands, to be read as the statement that follows the WITH clauses.
size_t AfterSearchAndCycle(Tokens tokens, size_t i) {
  for (;;) {
    size_t j = i;
    if (IsWord(tokens, j, "SEARCH") && (IsWord(tokens, j + 1, "DEPTH") || IsWord(tokens, j + 1, "BREADTH")) &&
        IsWord(tokens, j + 2, "FIRST") && IsWord(tokens, j + 3, "BY")) {
      j = AfterNames(tokens, j + 4);
      if (j == i + 4 || !IsWord(tokens, j, "SET") || !IsName(tokens, j + 1)) return i;
      i = j + 2;
    } else if (IsWord(tokens, j, "CYCLE")) {
      j = AfterNames(tokens, j + 1);
      if (j == i + 1 || !IsWord(tokens, j, "SET") || !IsName(tokens, j + 1)) return i;
      j += 2;
      // TO and DEFAULT each take one value: a text, a name or a number.
      if (IsWord(tokens, j, "TO")) {
        if (j + 3 >= tokens.size() || !IsWord(tokens, j + 2, "DEFAULT")) return i;
        j += 4;
      }
      if (!IsWord(tokens, j, "USING") || !IsName(tokens, j + 1)) return i;
      i = j + 2;
    } else {
      return i;
    }
  }
}

// Why the query that `tokens` begin with is not a SELECT, or WITH clauses
// that only read followed by a SELECT; "" when it is one. What follows the
// SELECT is the engine's to read.
std::string WithQueryReason(Tokens tokens) {
  size_t i = AfterOpenings(tokens, 0);
  if (IsWord(tokens, i, "SELECT")) return "";
  if (!IsWord(tokens, i, "WITH")) return "it does not begin SELECT or WITH";
  ++i;
  if (IsWord(tokens, i, "RECURSIVE")) ++i;
  for (;;) {
    // name [(columns)] AS [NOT] [MATERIALIZED] (query)
    if (i >= tokens.size() || tokens[i].kind == TokenKind::kSymbol) return "a WITH clause has no name";
    const std::string name(tokens[i].text);
    ++i;
    if (IsSymbol(tokens, i, '(')) i = AfterClose(tokens, i);
    if (!IsWord(tokens, i, "AS")) return "the WITH clause " + name + " has no AS";
    ++i;
    if (IsWord(tokens, i, "NOT")) ++i;
    if (IsWord(tokens, i, "MATERIALIZED")) ++i;
    if (!IsSymbol(tokens, i, '(')) return "the WITH clause " + name + " holds no query in parentheses";
    const size_t end = AfterClose(tokens, i);
    const size_t query_end = IsSymbol(tokens, end - 1, ')') && end - 1 > i ? end - 1 : end;
    if (!ClauseReads(tokens.subspan(i + 1, query_end - (i + 1)))) {
      return "the WITH clause " + name + " does not only read";
    }
    i = AfterSearchAndCycle(tokens, end);
    if (!IsSymbol(tokens, i, ',')) break;
    ++i;
  }
  i = AfterOpenings(tokens, i);
  if (IsWord(tokens, i, "SELECT")) return "";
  if (i >= tokens.size()) return "no statement follows its WITH clauses";
  return "the statement after its WITH clauses is " + std::string(tokens[i].text) + ", not a SELECT";
}

// Whether the name written by a word or quoted name is `name` (without case).
bool Names(const Token& token, std::string_view name) {
  if (token.kind == TokenKind::kWord) return SameTextIgnoringCase(token.text, name);
  if (token.kind != TokenKind::kQuotedName || token.text.size() < 2) return false;
  return SameTextIgnoringCase(token.text.substr(1, token.text.size() - 2), name);
}

// Whether a call of fts3_tokenizer, under any of the names SQLite reads as
// it, has a second argument.
bool CallsTokenizerWithTwoArguments(Tokens tokens) {
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!Names(tokens[i], "fts3_tokenizer") || !IsSymbol(tokens, i + 1, '(')) continue;
    int depth = 0;
    for (size_t j = i + 1; j < tokens.size(); ++j) {
      if (IsSymbol(tokens, j, '(')) {
        ++depth;
      } else if (IsSymbol(tokens, j, ')')) {
        if (--depth == 0) break;
      } else if (depth == 1 && IsSymbol(tokens, j, ',')) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting) {
  return OneStatement(TokensOf(sql, quoting)).has_value();
}

std::string NotOneReadReason(std::string_view sql, const SqlQuoting& quoting) {
  if (!StartsAsRead(sql)) return "it does not begin SELECT or WITH";
  const std::vector<Token> all = TokensOf(sql, quoting);
  const std::optional<Tokens> one = OneStatement(all);
  if (!one) return "it holds more than one statement";
  const Tokens tokens = *one;
  if (std::string why = WithQueryReason(tokens); !why.empty()) return why;
  // A query in parentheses may begin with WITH clauses of its own.
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (!IsWord(tokens, i, "WITH") || !IsSymbol(tokens, i - 1, '(')) continue;
    if (std::string why = WithQueryReason(tokens.subspan(i)); !why.empty()) return why;
  }
  if (CallsTokenizerWithTwoArguments(tokens)) return "it calls fts3_tokenizer with two arguments";
  return "";
}

bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting) {
  return NotOneReadReason(sql, quoting).empty();
}

std::string NotOneReadQuery(std::string_view why, std::string_view sql) {
  std::string text = "not one read-only query (SELECT or WITH … SELECT): ";
  text += why;
  text += ": ";
  text += sql;
  return text;
}

}  // namespace rovenna
