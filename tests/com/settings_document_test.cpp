// The venue's settings as docs/settings.md documents them, against the code:
// every "参数表" key a statement of the component reads, every formula name
// the checkout evaluates and every function code is documented there (and
// nothing else is), and the starter settings the document gives let a
// checkout run on a new database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "functions/function_codes.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::SourcePath;

std::string Document() { return testing::FileBytes(SourcePath("docs/settings.md")); }

std::string Listed(const std::set<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += " " + text;
  return out;
}

// The lines of the document's section whose heading starts with `heading`,
// up to the next heading of its level.
std::vector<std::string> Section(const std::string& document, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(document);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inside = line.rfind(heading, 0) == 0;
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The texts in double quotes of a table cell.
std::set<std::string> QuotedIn(const std::string& cell) {
  std::set<std::string> texts;
  for (size_t open = cell.find('"'); open != std::string::npos; open = cell.find('"', open)) {
    const size_t close = cell.find('"', open + 1);
    if (close == std::string::npos) break;
    texts.insert(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return texts;
}

// Cell `index` (0 is the first) of a table row "| a | b | ...".
std::string Cell(const std::string& row, size_t index) {
  size_t start = row.find('|');
  for (size_t i = 0; i < index && start != std::string::npos; ++i) start = row.find('|', start + 1);
  if (start == std::string::npos) return "";
  const size_t end = row.find('|', start + 1);
  return row.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// The texts in quotes of the first cells of a section's table rows.
std::set<std::string> DocumentedNames(const std::string& heading) {
  std::set<std::string> names;
  for (const std::string& line : Section(Document(), heading)) {
    if (line.rfind("| \"", 0) == 0) {
      for (const std::string& name : QuotedIn(Cell(line, 0))) names.insert(name);
    }
  }
  return names;
}

// The component's sources, each with its path below src/.
struct Source {
  std::string path;
  std::string text;
};

std::vector<Source> Sources() {
  std::vector<Source> sources;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("src"))) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
      sources.push_back({std::filesystem::relative(entry.path(), SourcePath("src")).string(),
                         testing::FileBytes(entry.path().string())});
    }
  }
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  return at;
}

// The string literals of text[from, to).
std::vector<std::string> LiteralsIn(const std::string& text, size_t from, size_t to) {
  std::vector<std::string> literals;
  for (size_t open = text.find('"', from); open != std::string::npos && open < to; open = text.find('"', open)) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos || close >= to) break;
    literals.push_back(text.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return literals;
}

// Collects the texts a function of the component is called with as its
// first argument, wherever the sources call it: a literal is taken as it
// is; a name is followed to where it comes from, either a parameter of the
// function around the call (that function hands the text on: its own calls
// are collected the same way) or a local value (its literals are taken).
// `wanted_second` keeps only calls whose second argument is that token ("0"
// for a parameter, "" for any). A call the scan cannot follow is reported.
class CallScan {
 public:
  explicit CallScan(std::vector<Source> sources) : sources_(std::move(sources)) {}

  void Collect(const std::string& function, const std::string& wanted_second, std::set<std::string>& texts) {
    if (!followed_.insert(function).second) return;
    for (const Source& source : sources_) {
      const std::string& text = source.text;
      for (size_t at = text.find(function + "("); at != std::string::npos; at = text.find(function + "(", at + 1)) {
        if (at > 0 && IsNameCharacter(text[at - 1])) continue;
        size_t arg = SkipBlanks(text, at + function.size() + 1);
        if (text.compare(arg, 6, "const ") == 0) continue;  // its declaration or definition
        const std::string line = source.path + ":" + std::to_string(LineOf(text, at));
        std::string first;
        bool literal = false;
        size_t after = arg;
        if (text[arg] == '"') {
          after = text.find('"', arg + 1);
          first = text.substr(arg + 1, after - arg - 1);
          literal = true;
          ++after;
        } else {
          while (after < text.size() && IsNameCharacter(text[after])) ++after;
          first = text.substr(arg, after - arg);
        }
        if (first.empty()) {
          unresolved.push_back(line + ": " + function + " with an argument the scan does not read");
          continue;
        }
        if (!wanted_second.empty()) {
          size_t second = SkipBlanks(text, after);
          if (text[second] != ',') continue;
          second = SkipBlanks(text, second + 1);
          size_t end = second;
          while (end < text.size() && IsNameCharacter(text[end])) ++end;
          if (text.substr(second, end - second) != wanted_second) continue;
        }
        if (literal) {
          texts.insert(first);
          continue;
        }
        Follow(source, at, first, line, function, texts);
      }
    }
  }

  std::vector<std::string> unresolved;

 private:
  static size_t LineOf(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
  }

  // Where the name `name` handed to `function` at text[at] comes from.
  void Follow(const Source& source, size_t at, const std::string& name, const std::string& line,
              const std::string& function, std::set<std::string>& texts) {
    const std::string& text = source.text;
    // The function definition around the call: the last "NAME(PARAMS) {"
    // before it that is no statement.
    static const std::regex kDefinition(R"(\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?\{)");
    static const std::set<std::string> kStatements = {"if", "for", "while", "switch", "catch"};
    const size_t window = at > 4000 ? at - 4000 : 0;
    const std::string before = text.substr(window, at - window);
    std::string enclosing, parameters;
    size_t body = 0;
    for (auto it = std::sregex_iterator(before.begin(), before.end(), kDefinition); it != std::sregex_iterator();
         ++it) {
      if (kStatements.count((*it)[1].str()) != 0) continue;
      enclosing = (*it)[1].str();
      parameters = (*it)[2].str();
      body = static_cast<size_t>(it->position(0) + it->length(0));
    }
    const std::regex word("\\b" + name + "\\b");
    if (!enclosing.empty() && std::regex_search(parameters, word)) {
      // A parameter: the texts are those its callers pass. The forwarder
      // hands it on with the wanted second argument, so its own callers are
      // taken whatever theirs is.
      Collect(enclosing, "", texts);
      return;
    }
    // A local value of the function: the literals of its initialisation.
    std::smatch assignment;
    const std::string local = before.substr(body);
    if (std::regex_search(local, assignment, std::regex("\\b" + name + "\\s*=[^=]"))) {
      const size_t from = window + body + static_cast<size_t>(assignment.position(0));
      const size_t to = text.find(';', from);
      const std::vector<std::string> literals = LiteralsIn(text, from, to);
      if (!literals.empty()) {
        texts.insert(literals.begin(), literals.end());
        return;
      }
    }
    unresolved.push_back(line + ": " + function + "(" + name + ", ...) with a value the scan cannot follow");
  }

  std::vector<Source> sources_;
  std::set<std::string> followed_;
};

// Every key of "参数表" the component reads: the keys of GetParameter (mode
// 0) and of the functions that hand a key on to it, and the keys of the
// statements that read the table themselves.
std::set<std::string> ParameterKeysRead(std::vector<std::string>& unresolved) {
  const std::vector<Source> sources = Sources();
  CallScan scan(sources);
  std::set<std::string> keys;
  scan.Collect("GetParameter", "0", keys);
  unresolved = scan.unresolved;
  for (const Source& source : sources) {
    const std::string& text = source.text;
    for (size_t at = text.find("FROM 参数表"); at != std::string::npos; at = text.find("FROM 参数表", at + 1)) {
      const size_t statement_end = text.find(';', at);
      const std::string statement = text.substr(at, statement_end - at);
      if (statement.find("参数关键字 IS NOT NULL") != std::string::npos) continue;  // the whole table, by key
      if (statement.find("参数关键字 IN") == std::string::npos) {
        unresolved.push_back(source.path + ": a statement on 参数表 the scan does not read");
        continue;
      }
      // The keys are the bound values after the 条件类型 ("0").
      static const std::regex kBound(R"re(Value\("([^"]*)"\))re");
      for (auto it = std::sregex_iterator(statement.begin(), statement.end(), kBound); it != std::sregex_iterator();
           ++it) {
        if ((*it)[1].str() != "0") keys.insert((*it)[1].str());
      }
    }
  }
  return keys;
}

TEST(SettingsDocument, EveryParameterKeyTheCodeReadsIsDocumented) {
  std::vector<std::string> unresolved;
  const std::set<std::string> read = ParameterKeysRead(unresolved);
  for (const std::string& call : unresolved) ADD_FAILURE() << call;
  // The scan finds the keys of each kind of read: a key given as it is, one
  // handed on, a local choice among keys, and the parameter list's own read.
  for (const char* key : {"房费算法", "运算顺序", "服务费应收抹零", "折后总额抹零", "信息是否输出"}) {
    EXPECT_EQ(read.count(key), 1u) << key << " not found by the scan:" << Listed(read);
  }
  const std::set<std::string> documented = DocumentedNames("## \"参数表\"");
  EXPECT_EQ(read, documented) << "read:" << Listed(read) << "\ndocumented:" << Listed(documented);
}

TEST(SettingsDocument, EveryFormulaTheCheckoutEvaluatesIsDocumented) {
  CallScan scan(Sources());
  std::set<std::string> names;
  scan.Collect("EvalFormula", "", names);
  for (const std::string& call : scan.unresolved) ADD_FAILURE() << call;
  EXPECT_EQ(names.size(), 6u) << Listed(names);
  const std::set<std::string> documented = DocumentedNames("## \"系统公式表\"");
  EXPECT_EQ(names, documented) << "evaluated:" << Listed(names) << "\ndocumented:" << Listed(documented);
}

TEST(SettingsDocument, EveryFunctionCodeIsDocumentedWithItsEntry) {
  std::set<std::string> documented;
  for (const std::string& line : Section(Document(), "## \"功能函数调用表\"")) {
    if (line.rfind("| `F", 0) != 0) continue;
    const std::string code = line.substr(3, 7);
    documented.insert(code);
    const FunctionCodeEntry* entry = FindFunctionCode(code);
    if (entry == nullptr) {
      ADD_FAILURE() << code << " is documented but is no function code";
      continue;
    }
    EXPECT_EQ(QuotedIn(Cell(line, 1)).count(std::string(entry->entry_key)), 1u)
        << code << " adds \"" << entry->entry_key << "\": " << line;
  }
  for (const FunctionCodeEntry& entry : FunctionCodes()) {
    EXPECT_EQ(documented.count(std::string(entry.code)), 1u) << entry.code << " is not documented";
  }
}

// The document's starter settings: its first SQL block.
std::string StarterSettings() {
  const std::string document = Document();
  const size_t open = document.find("```sql\n");
  const size_t close = document.find("```", open + 7);
  if (open == std::string::npos || close == std::string::npos) return "";
  return document.substr(open + 7, close - open - 7);
}

class StarterSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bill of a sale of 100 with 30 paid in advance, on a new database.
    db_.Insert("消费项目明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"酒水金额", 100.0}, {"消费类型", "0"}});
    db_.Insert("收银收款明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"换算金额", 30.0}});
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  DictionaryRef Reckon() {
    DictionaryRef figures = Dictionary::New();
    logic_.RoomReckoning("P1", "M1", "A01",
                         Dictionary::New({{"是否会员消费", Value("0")},
                                          {"现在时间", Value("2026-12-14 20:00:00")},
                                          {"预置时间", Value("2026-12-14 20:00:00")}}),
                         figures);
    return figures;
  }

  testing::TestDatabase db_;
  testing::MessageRecorder messages_;
  BusinessLogic logic_;
};

TEST_F(StarterSettingsTest, WithoutThemTheCheckoutFailsAsTheDocumentSays) {
  const std::string error = testing::ErrorTextOf([&] { Reckon(); });
  EXPECT_EQ(error, "13: Type mismatch: parameter \"运算顺序\" = \"\"");
  EXPECT_NE(Document().find(R"("description": "Type mismatch: parameter \"运算顺序\" = \"\"")"), std::string::npos);
}

TEST_F(StarterSettingsTest, WithThemTheCheckoutRuns) {
  const std::string starter = StarterSettings();
  ASSERT_FALSE(starter.empty());
  ASSERT_EQ(db_.gateway()->ExecuteScript(starter), 0) << db_.gateway()->LastError();
  const DictionaryRef figures = Reckon();
  EXPECT_EQ(figures->Item("酒水费应收").ToText(), "100");
  EXPECT_EQ(figures->Item("应收总额").ToText(), "100");
  EXPECT_EQ(figures->Item("预付金额").ToText(), "30");
  EXPECT_EQ(figures->Item("实收总额").ToText(), "70");
  EXPECT_TRUE(messages_.messages().empty());
}

}  // namespace
}  // namespace rovenna
