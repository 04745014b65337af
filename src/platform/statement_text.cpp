#include "platform/statement_text.h"

#include <cctype>
#include <string>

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

}  // namespace

bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting) {
  bool ended = false;  // after a ";": only blanks, ";" and comments may follow
  size_t i = 0;
  auto past = [&](std::string_view close, size_t from) {
    const size_t at = sql.find(close, from);
    return at == std::string_view::npos ? sql.size() : at + close.size();
  };
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '-' && next == '-') {
      const size_t end = sql.find_first_of(quoting.comment_ends_at_return ? "\r\n" : "\n", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '/' && next == '*') {
      i = BlockCommentEnd(sql, i, quoting.nested_comments);
    } else if (c == ';') {
      ended = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (ended) {
      return false;
    } else if (IsNameStart(c)) {
      // A name or key word, read whole ("$" belongs to it where names may
      // hold one). A number is read digit by digit: a name may follow it
      // at once, and a "$" after it opens a dollar-quoted text.
      const size_t start = i;
      while (i < sql.size() && (IsNameCharacter(sql[i]) || (quoting.dollar_texts && sql[i] == '$'))) ++i;
      // E'…': a text with backslash escapes, where E stands alone before it.
      if (quoting.escape_texts && i - start == 1 && (c == 'E' || c == 'e') && i < sql.size() && sql[i] == '\'') {
        i = DelimitedEnd(sql, i, '\'', true);
      }
    } else if (c == '\'') {
      i = DelimitedEnd(sql, i, '\'', false);
    } else if (c == '"') {
      i = DelimitedEnd(sql, i, '"', false);
    } else if (c == '[' && quoting.bracket_names) {
      i = DelimitedEnd(sql, i, ']', false);
    } else if (c == '`' && quoting.backtick_names) {
      i = DelimitedEnd(sql, i, '`', false);
    } else if (std::string_view tag = c == '$' && quoting.dollar_texts ? DollarTag(sql, i) : std::string_view();
               !tag.empty()) {
      i = past(tag, i + tag.size());
    } else {
      ++i;
    }
  }
  return true;
}

bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting) {
  return StartsAsRead(sql) && HoldsOneStatement(sql, quoting);
}

}  // namespace rovenna
