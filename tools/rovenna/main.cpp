// rovenna: the command-line host. `rovenna --help` and `rovenna COMMAND
// --help` tell what each command does; the texts are below.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/slot_rows.h"
#include "json_values.h"
#include "platform/driver_created_file.h"
#include "platform/embedded_sql.h"
#include "platform/moment.h"
#include "platform/odbc_connection_string.h"
#include "platform/odbc_gateway.h"
#include "platform/server_schema.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"
#include "result_message.h"
#include "rovenna/business_logic.h"
#include "rovenna/host.h"
#include "tables.h"

#ifndef ROVENNA_VERSION
#define ROVENNA_VERSION "unknown"
#endif

namespace {

using rovenna::cli::Json;

constexpr int kExitFailedCall = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage:\n"
    "  rovenna init DB [--demo]\n"
    "  rovenna init --connection CONNECTION [--demo]\n"
    "  rovenna call DB METHOD [ARGS] [--now MOMENT] [--table N [--columns K1,K2,...] | --text N | --message N]\n"
    "  rovenna call --connection CONNECTION METHOD [ARGS] [options as above]\n"
    "  rovenna members [METHOD]\n"
    "  rovenna schema --dialect postgresql|sqlserver|sqlite\n"
    "  rovenna --version\n"
    "Options may stand anywhere after the command; `rovenna COMMAND --help` tells more.\n";

constexpr const char* kHelp =
    "rovenna runs the billing rules of a karaoke venue (the Rovenna library) against its database.\n"
    "\n"
    "  init     create a venue's database: its tables, and with --demo the demo venue\n"
    "  call     call a method of BusinessLogic and print its result and arguments\n"
    "  members  the methods with their purpose, or one method's parameters, keys and result\n"
    "  schema   print the schema in a server's dialect\n"
    "\n";

constexpr const char* kInitHelp =
    "rovenna init DB [--demo]\n"
    "rovenna init --connection CONNECTION [--demo]\n"
    "\n"
    "Creates a venue's database: the SQLite file DB (which must not exist yet, or be empty: 0 bytes), or the\n"
    "tables of the database an ODBC connection string names, which must hold no tables yet (a server's, or a\n"
    "SQLite file's through the SQLite ODBC driver, which creates a missing file). With --demo it also holds the\n"
    "demo venue: four rooms, their modes and slot prices, the checkout parameters and formulas and one open bill\n"
    "(room B01). The demo's weekday names are written in the language ROVENNA_LANGUAGE selects (en, the\n"
    "default, or zh), the names the slot look-ups search for.\n"
    "\n"
    "  --demo                 also create the demo venue\n"
    "  --connection CONN      an ODBC connection string (or data source name) in place of DB;\n"
    "                         \"-\" reads it from the environment variable ROVENNA_CONNECTION\n";

constexpr const char* kCallHelp =
    "rovenna call DB METHOD [ARGS] [options]\n"
    "rovenna call --connection CONNECTION METHOD [ARGS] [options]\n"
    "\n"
    "Creates BusinessLogic, connects it to the database and calls METHOD with ARGS, a JSON array of its\n"
    "parameters in order (`rovenna members METHOD` lists them): a string is a text, a number a double (an\n"
    "integer where the parameter is 16-bit), an object a dictionary, an array a collection, null an omitted\n"
    "optional parameter. Prints {\"result\", \"args\", \"messages\"}: the result, every argument after the call\n"
    "(by-reference outputs with their new contents) and the message boxes shown. A failed call prints\n"
    "{\"error\": {\"number\", \"description\"}} and exits 1. A mistake in the command line, a display option\n"
    "that cannot show the argument it names among them, exits 2 before the call runs.\n"
    "\n"
    "  --now MOMENT           pin the clock for the call (\"yyyy-mm-dd hh:mm:ss\")\n"
    "  --connection CONN      an ODBC connection string (or data source name) in place of DB;\n"
    "                         \"-\" reads it from the environment variable ROVENNA_CONNECTION\n"
    "  --table N              print argument N as a table: a dictionary as names and values, a list of\n"
    "                         records (and each list of records it holds) as rows\n"
    "  --columns K1,K2,...    the columns of those rows (with --table; one no record holds prints empty)\n"
    "  --text N               print argument N as the text it holds\n"
    "  --message N            print the XML message in argument N (ChamberLain's InXml) entry by entry,\n"
    "                         each list as a table under its key with its captions as the header\n";

constexpr const char* kMembersHelp =
    "rovenna members [METHOD]\n"
    "\n"
    "Without METHOD: the members of BusinessLogic in interface order, each with its dispatch id, its\n"
    "parameters and its purpose. With METHOD: its reference: each parameter's type, direction and whether\n"
    "it is optional; the keys each dictionary is read for (reading an absent key adds it to the host's\n"
    "dictionary with an empty value) and the keys or figures written; its result and -1 cases; and where\n"
    "it stands in a front desk's order of calls.\n";

constexpr const char* kSchemaHelp =
    "rovenna schema --dialect postgresql|sqlserver|sqlite\n"
    "\n"
    "Prints the statements that create the venue's tables in the dialect of that engine.\n";

// No command at all: the usage.
int Usage() {
  std::cerr << kUsage;
  return kExitUsage;
}

// A mistake in the command line: one line that names it and where the usage
// is told. Nothing has been done.
int UsageError(const std::string& command, const std::string& problem) {
  std::cerr << "rovenna: " << problem << "; see 'rovenna " << (command.empty() ? "" : command + " ") << "--help'\n";
  return kExitUsage;
}

int Help(const char* text) {
  std::cout << text;
  return 0;
}

// "surplus argument 'x': call takes ...".
std::string Surplus(const std::string& argument, const std::string& takes) {
  return "surplus argument '" + argument + "': " + takes;
}

// A database file in the directory `dir` for a message to suggest: the
// first of its files named *.db, or "" when it holds none.
std::string DatabaseFileIn(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->path().extension() == ".db" && it->is_regular_file(kind)) found.push_back(it->path().string());
  }
  return found.empty() ? "" : *std::min_element(found.begin(), found.end());
}

// The new database file a message suggests in the directory `dir`.
std::string NewFileIn(const std::string& dir) { return (std::filesystem::path(dir) / "venue.db").string(); }

// How a message says that `file` is made.
std::string CreateWith(const std::string& file) { return " (create one with: rovenna init " + file + " --demo)"; }

// What keeps `path` from being the database file of a call: "" when it is
// one.
std::string NoDatabaseFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_regular_file(status)) return "";
  if (std::filesystem::is_directory(status)) {
    const std::string directory = path + " is a directory, not a database file; name a file in it, such as ";
    if (const std::string in_it = DatabaseFileIn(path); !in_it.empty()) return directory + in_it;
    return directory + NewFileIn(path) + CreateWith(NewFileIn(path));
  }
  if (std::filesystem::exists(status)) return path + " is not a database file: it is neither a file nor a directory";
  return "no database file at " + path + CreateWith(path);
}

std::string BothGiven(const std::string& file) {
  return "a database file ('" + file + "') and --connection are both given; give one of them";
}

// JSON text of `value`; database texts that are not valid UTF-8 print with
// replacement characters.
std::string Printed(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A command line split into its options and its other arguments. Options may
// stand anywhere; "--" ends them.
struct CommandLine {
  std::map<std::string, std::string> options;  // a flag holds ""
  std::vector<std::string> operands;
  bool help = false;
};

// Parses `args` with the options a command knows: each name maps to whether
// it takes a value. An unknown option, or one without its value, is named in
// `problem`.
std::optional<CommandLine> Parse(const std::vector<std::string>& args, const std::map<std::string, bool>& known,
                                 const std::string& command, std::string& problem) {
  CommandLine line;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_ended || a.size() < 2 || a[0] != '-') {
      line.operands.push_back(a);
    } else if (a == "--") {
      options_ended = true;
    } else if (a == "--help" || a == "-h") {
      line.help = true;
    } else if (auto found = known.find(a); found == known.end()) {
      problem = "unknown option " + a + " for " + command;
      return std::nullopt;
    } else if (!found->second) {
      line.options[a] = "";
    } else if (i + 1 >= args.size()) {
      problem = a + " needs a value";
      return std::nullopt;
    } else {
      line.options[a] = args[++i];
    }
  }
  return line;
}

const std::string* Option(const CommandLine& line, const std::string& name) {
  auto found = line.options.find(name);
  return found == line.options.end() ? nullptr : &found->second;
}

// The ODBC connection string given after --connection: "-" takes it from
// ROVENNA_CONNECTION, so that a password never stands on the command line.
bool ConnectionOf(const CommandLine& line, std::string& connection, std::string& problem) {
  const std::string* given = Option(line, "--connection");
  if (!given) return true;
  if (*given == "-") {
    const char* env = std::getenv("ROVENNA_CONNECTION");
    if (!env || !*env) {
      problem = "--connection - reads the connection string from ROVENNA_CONNECTION, which is not set";
      return false;
    }
    connection = env;
  } else {
    connection = *given;
  }
  if (connection.empty()) problem = "--connection needs an ODBC connection string";
  return !connection.empty();
}

// The language setting, read once at start: a wrong ROVENNA_LANGUAGE is
// refused before anything is done.
bool LanguageIsSet() {
  try {
    rovenna::Language();
    return true;
  } catch (const rovenna::CallError& e) {
    std::cerr << "rovenna: " << e.description() << "\n";
    return false;
  }
}

// The demo venue's slot rows name their weekdays in English ("MONDAY");
// these statements rename them to the language of the setting, so that the
// slot look-ups find them. None when the language is English.
std::vector<rovenna::Statement> DemoWeekdayStatements() {
  static const char* const kDemoWeekdays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                              "FRIDAY", "SATURDAY", "SUNDAY"};
  std::vector<rovenna::Statement> statements;
  if (rovenna::Language() == "en") return statements;
  const rovenna::Moment monday = rovenna::MakeMoment(2026, 12, 14);
  for (int day = 0; day < 7; ++day) {
    statements.push_back({"UPDATE 时段价格表 SET 日期 = ? WHERE 日期 = ?",
                          {rovenna::Value(rovenna::SlotWeekday(rovenna::AddDays(monday, day))),
                           rovenna::Value(kDemoWeekdays[day])}});
  }
  return statements;
}

// Armed with the database a connection string or data source names, this
// removes, as it goes, the file that the SQLite ODBC driver created for the
// command when nothing was written to it (see rovenna::DriverCreatedFile).
class FileLeftEmptyRemover {
 public:
  explicit FileLeftEmptyRemover(const std::string& connection) : file_(connection) {}
  ~FileLeftEmptyRemover() { file_.RemoveIfEmpty(); }
  FileLeftEmptyRemover(const FileLeftEmptyRemover&) = delete;
  FileLeftEmptyRemover& operator=(const FileLeftEmptyRemover&) = delete;

 private:
  rovenna::DriverCreatedFile file_;
};

// The tables of the venue that the server's database already holds, of
// those that `statements` create.
std::vector<std::string> ExistingVenueTables(rovenna::OdbcGateway& gateway,
                                             const std::vector<rovenna::Statement>& statements) {
  static const std::string kCreate = "CREATE TABLE ";
  std::vector<std::string> existing;
  for (const rovenna::Statement& statement : statements) {
    if (statement.sql.rfind(kCreate, 0) != 0) continue;
    const size_t end = statement.sql.find_first_of(" (", kCreate.size());
    const std::string table = statement.sql.substr(kCreate.size(), end - kCreate.size());
    try {
      gateway.TableOf("", table);
      existing.push_back(table);
    } catch (const rovenna::CallError&) {
      // Not there (a database that cannot tell fails the creation below).
    }
  }
  return existing;
}

// Creates the venue's tables (and the demo venue) in the database a
// connection string names, all or nothing, in the forms of its engine (a
// SQLite file reached through its driver, new or without tables, too). A
// database that already holds a table of the venue, or tables of something
// else and none of the venue's, is left as it is; a file the driver created
// for a creation that failed is removed.
int InitOnServer(std::string connection, bool demo) {
  const FileLeftEmptyRemover created_by_driver(connection);
  rovenna::OdbcGateway gateway;
  gateway.AcceptDatabaseWithoutTables();
  std::string none1, none2, none3, none4, none5, none6;
  if (gateway.OpenConnection(connection, none1, none2, none3, none4, none5, none6) != 0) {
    std::cerr << "rovenna: " << gateway.LastError() << "\n";
    return kExitFailedCall;
  }
  const rovenna::SqlEngine engine = gateway.ServerDialectOrNull()->Engine();
  std::vector<rovenna::Statement> statements = rovenna::VenueStatements(engine, demo);
  if (const std::vector<std::string> existing = ExistingVenueTables(gateway, statements); !existing.empty()) {
    std::cerr << "rovenna: the venue already exists on " << rovenna::ShownConnectionText(connection) << " (it holds "
              << existing.size() << " of its tables, such as " << existing.front()
              << "); drop them first to create it anew\n";
    return kExitUsage;
  }
  std::vector<std::string> others;
  try {
    others = gateway.TableNames();
  } catch (const rovenna::CallError& e) {
    std::cerr << "rovenna: cannot create the venue on " << rovenna::ShownConnectionText(connection) << ": "
              << e.description() << "\n";
    return kExitFailedCall;
  }
  if (!others.empty()) {
    std::cerr << "rovenna: " << rovenna::ShownConnectionText(connection)
              << " holds tables, none of them the venue's (such as " << others.front()
              << "); create the venue in a database of its own\n";
    return kExitUsage;
  }
  if (demo) {
    for (rovenna::Statement& s : DemoWeekdayStatements()) statements.push_back(std::move(s));
  }
  std::string failure;
  try {
    if (gateway.ExecuteSqlList(statements) != 0) failure = gateway.LastError();
  } catch (const rovenna::CallError& e) {
    failure = e.description();
  }
  if (!failure.empty()) {
    std::cerr << "rovenna: cannot create the venue on " << rovenna::ShownConnectionText(connection) << ": "
              << failure << "\n";
    return kExitFailedCall;
  }
  std::cout << "created the venue on " << gateway.ServerDialectOrNull()->EngineName()
            << (demo ? " with the demo venue" : "") << "\n";
  return 0;
}

int Schema(const std::vector<std::string>& args) {
  std::string problem;
  const auto line = Parse(args, {{"--dialect", true}}, "schema", problem);
  if (!line) return UsageError("schema", problem);
  if (line->help) return Help(kSchemaHelp);
  if (!line->operands.empty()) return UsageError("schema", Surplus(line->operands[0], "schema takes none"));
  rovenna::SqlEngine engine = rovenna::SqlEngine::kSqlite;
  const std::string* dialect = Option(*line, "--dialect");
  if (!dialect || !rovenna::EngineNamed(*dialect, engine)) {
    return UsageError("schema", "schema needs --dialect postgresql, sqlserver or sqlite");
  }
  std::cout << rovenna::ServerSchema(rovenna::kSchemaSql, engine);
  return 0;
}

int Init(const std::vector<std::string>& args) {
  std::string problem;
  const auto line = Parse(args, {{"--demo", false}, {"--connection", true}}, "init", problem);
  if (!line) return UsageError("init", problem);
  if (line->help) return Help(kInitHelp);
  const bool demo = Option(*line, "--demo") != nullptr;
  std::string connection;
  if (!ConnectionOf(*line, connection, problem)) return UsageError("init", problem);
  if (!connection.empty() && !line->operands.empty()) {
    return UsageError("init", BothGiven(line->operands[0]));
  }
  if (line->operands.size() > 1) {
    return UsageError("init", Surplus(line->operands[1], "init takes one database file"));
  }
  if (!LanguageIsSet()) return kExitUsage;
  if (!connection.empty()) return InitOnServer(connection, demo);
  if (line->operands.empty()) return UsageError("init", "init needs a database file or --connection");
  const std::string& path = line->operands[0];
  if (std::filesystem::is_directory(path)) {
    std::cerr << "rovenna: " << path << " is a directory; name a new file in it, such as " << NewFileIn(path) << "\n";
    return kExitUsage;
  }
  // A file of 0 bytes holds nothing yet (an SQLite database without a
  // page, such as one a connection created): the venue is created in it.
  const bool existed = std::filesystem::exists(path);
  if (existed && !rovenna::IsEmptyFile(path)) {
    std::cerr << "rovenna: " << path << " already exists; remove it first to create it anew\n";
    return kExitUsage;
  }
  rovenna::SqliteGateway gateway;
  std::vector<rovenna::Statement> weekdays = demo ? DemoWeekdayStatements() : std::vector<rovenna::Statement>{};
  // One transaction: the file is written once, not once a statement.
  if (gateway.OpenFile(path, true) != 0 || gateway.ExecuteScript("BEGIN") != 0 ||
      gateway.ExecuteScript(rovenna::kSchemaSql) != 0 || (demo && gateway.ExecuteScript(rovenna::kDemoSql) != 0) ||
      (!weekdays.empty() && gateway.ExecuteSqlList(weekdays) != 0) || gateway.ExecuteScript("COMMIT") != 0) {
    std::cerr << "rovenna: cannot create " << path << ": " << gateway.LastError() << "\n";
    std::error_code ec;
    if (!existed) std::filesystem::remove(path, ec);
    return kExitFailedCall;
  }
  std::cout << "created " << path << (demo ? " with the demo venue" : "") << "\n";
  return 0;
}

// The members' names, each once (the property LocalConnect is two members).
std::vector<std::string> MemberNames() {
  std::vector<std::string> names;
  for (const auto& m : rovenna::DescribeMembers()) {
    if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
  }
  return names;
}

int UnknownMethod(const std::string& method) {
  std::cerr << "rovenna: unknown method '" << method << "'; the methods are:";
  for (const std::string& name : MemberNames()) std::cerr << " " << name;
  std::cerr << "\n";
  return kExitUsage;
}

bool KnownMember(const std::string& name) {
  for (const std::string& known : MemberNames()) {
    if (rovenna::SameTextIgnoringCase(known, name)) return true;
  }
  return false;
}

// An argument position after --table, --text or --message: 1 for the first
// argument, 0 when the text is not one.
int ArgumentPosition(const std::string& text) {
  try {
    size_t used = 0;
    const int position = std::stoi(text, &used);
    return used == text.size() ? std::max(position, 0) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::vector<std::string> SplitColumns(const std::string& list) {
  std::vector<std::string> columns;
  for (size_t from = 0; from <= list.size();) {
    const size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) columns.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return columns;
}

// How the arguments of a call are printed besides the JSON object.
struct Printing {
  std::string option;  // "--table", "--text", "--message" or "" for JSON
  int position = 0;
  std::vector<std::string> columns;
};

// The member a call reaches: the property LocalConnect is read without
// arguments and set with one.
const rovenna::MemberDescription* CalledMember(const std::vector<rovenna::MemberDescription>& members,
                                               const std::string& method, size_t arguments) {
  const rovenna::MemberDescription* called = nullptr;
  for (const auto& m : members) {
    if (!rovenna::SameTextIgnoringCase(m.name, method)) continue;
    if (!called || m.details.size() == (arguments == 0 ? 0u : 1u)) called = &m;
  }
  return called;
}

// "argument 2 of GetAllMode (OutColl)".
std::string ArgumentOf(const rovenna::MemberDescription& m, int position) {
  return "argument " + std::to_string(position) + " of " + m.name + " (" +
         m.details[static_cast<size_t>(position) - 1].name + ")";
}

// Whether `text` is a result message that --message prints.
bool HoldsMessage(const std::string& text, std::string& problem) {
  std::ostringstream unused;
  return rovenna::cli::PrintResultMessage(unused, text, problem);
}

// What keeps a display option from showing argument `p.position` of the
// call, told before the call runs from the method's parameters and the
// arguments given: "" when nothing does. What only the call's answer shows
// (the keys of the records it gives back) is looked at after it.
std::string DisplayMistake(const std::string& method, const Json& json_args, const Printing& p) {
  const auto members = rovenna::DescribeMembers();
  const rovenna::MemberDescription* called = CalledMember(members, method, json_args.size());
  // An unknown method is told before, by its own message.
  if (!called) return "";
  const rovenna::MemberDescription& m = *called;
  const size_t count = m.details.size();
  if (static_cast<size_t>(p.position) > count) {
    std::string takes = count == 0 ? "none" : std::to_string(count) + " (";
    for (size_t i = 0; i < count; ++i) takes += (i ? ", " : "") + m.details[i].name;
    return p.option + " " + std::to_string(p.position) + ": " + m.name + " has no argument " +
           std::to_string(p.position) + "; it takes " + takes + (count == 0 ? "" : ")");
  }
  const rovenna::ParameterDescription& parameter = m.details[static_cast<size_t>(p.position) - 1];
  const bool plain = parameter.type == "text" || parameter.type == "16-bit integer" || parameter.type == "double";
  if (p.option == "--message") {
    if (parameter.type != "text" && parameter.type != "any value") {
      return "--message: " + ArgumentOf(m, p.position) + " is a " + parameter.type + ", not a text";
    }
    // An argument passed by value comes back as it was given.
    const size_t at = static_cast<size_t>(p.position) - 1;
    std::string problem;
    if (parameter.type == "text" && !parameter.by_reference &&
        !HoldsMessage(at < json_args.size() && json_args[at].is_string() ? json_args[at].get<std::string>() : "",
                      problem)) {
      return "--message: " + ArgumentOf(m, p.position) + " holds no XML message" +
             (problem.empty() ? "" : " (" + problem + ")") + "; --text " + std::to_string(p.position) +
             " prints it as it stands";
    }
  }
  if (!p.columns.empty() && plain) {
    return "--columns: " + ArgumentOf(m, p.position) + " is a " + parameter.type + " and holds no records";
  }
  return "";
}

// An argument as --text shows it: a text or number as it stands, Empty and
// Nothing as "", another object as its JSON.
std::string ShownText(const rovenna::Value& argument) {
  if (argument.IsNothing()) return "";
  return argument.IsObject() ? Printed(rovenna::cli::ToJson(argument)) : argument.ToText();
}

// Prints argument `p.position` of the call as `p.option` asks. The call has
// run: what its answer does not let the display show is named on standard
// error, and the argument is printed as near to the display asked for as it
// can be.
void PrintArgument(std::ostream& out, const std::string& method, const rovenna::Value& result,
                   const std::vector<rovenna::Value>& values, const Printing& p) {
  const rovenna::Value& argument = values[static_cast<size_t>(p.position) - 1];
  const std::string named = "argument " + std::to_string(p.position) + " of " + method;
  if (p.option == "--text" || p.option == "--message") {
    std::string problem;
    if (p.option == "--message" && !argument.IsObject() && !argument.IsNothing() &&
        rovenna::cli::PrintResultMessage(out, argument.ToText(), problem)) {
      return;
    }
    if (p.option == "--message") {
      std::cerr << "rovenna: " << named << " holds no XML message after the call"
                << (problem.empty() ? "" : " (" + problem + ")") << "; it is printed as it stands\n";
    }
    // The text as it stands (an XML message, for instance).
    out << ShownText(argument) << "\n";
    return;
  }
  std::vector<std::string> columns = p.columns;
  if (!columns.empty() && !rovenna::cli::HoldsRecordList(argument)) {
    std::cerr << "rovenna: " << named << " holds no list of records after the call; it is printed without --columns\n";
    columns.clear();
  }
  if (const std::vector<std::string> unknown = rovenna::cli::UnknownColumns(argument, columns); !unknown.empty()) {
    std::cerr << "rovenna: no record of " << named << " has the column";
    for (const std::string& column : unknown) std::cerr << " \"" << column << "\"";
    std::cerr << "; it is printed empty\n";
  }
  out << "result  " << Printed(rovenna::cli::ToJson(result)) << "\n\n";
  rovenna::cli::PrintTable(out, argument, columns);
}

// Prints the argument as PrintArgument does, whole or not at all: an argument
// the display cannot show prints as its JSON, said on standard error. The
// call's exit code stands either way.
void PrintArgumentOfCall(const std::string& method, const rovenna::Value& result,
                         const std::vector<rovenna::Value>& values, const Printing& p) {
  std::ostringstream shown;
  try {
    PrintArgument(shown, method, result, values, p);
  } catch (const std::exception& e) {
    std::cerr << "rovenna: argument " << p.position << " of " << method << " cannot be printed with " << p.option
              << " (" << e.what() << "); it is printed as JSON\n";
    shown.str("");
    shown << Printed(rovenna::cli::ToJson(values[static_cast<size_t>(p.position) - 1]), 2) << "\n";
  }
  std::cout << shown.str();
}

// The operands of a call, DB METHOD [ARGS] (METHOD [ARGS] with
// --connection), or the mistake in them, told by how they look: a method is
// a member's name, the arguments are a JSON array.
struct CallOperands {
  std::string path;
  std::string method;
  std::optional<std::string> arguments;
};

bool LooksLikeArguments(const std::string& operand) { return !operand.empty() && operand.front() == '['; }

std::optional<CallOperands> ReadCallOperands(const std::vector<std::string>& operands, bool on_server,
                                             std::string& problem) {
  const auto member_at = [&](size_t i) { return i < operands.size() && KnownMember(operands[i]); };
  const auto arguments_at = [&](size_t i) { return i < operands.size() && LooksLikeArguments(operands[i]); };
  const std::string kOrder = "arguments in the wrong order: ";
  if (on_server) {
    if (operands.empty()) {
      problem = "call --connection needs a method";
    } else if (!member_at(0) && member_at(1) && !arguments_at(0)) {
      problem = BothGiven(operands[0]);
    } else if (arguments_at(0) && member_at(1)) {
      problem = kOrder + "the method comes before its arguments (rovenna call --connection CONN METHOD [ARGS])";
    } else if (operands.size() > 2) {
      problem = Surplus(operands[2], "call takes a method and its arguments (one JSON array)");
    } else {
      return CallOperands{"", operands[0], operands.size() == 2 ? std::optional(operands[1]) : std::nullopt};
    }
    return std::nullopt;
  }
  const bool file_first = !operands.empty() && std::filesystem::is_regular_file(operands[0]);
  if (operands.empty()) {
    problem = "call needs a database file and a method";
  } else if (member_at(0) && !file_first && (operands.size() == 1 || arguments_at(1))) {
    problem = "call needs a database file before the method " + operands[0];
  } else if (member_at(0) && !file_first) {
    problem = kOrder + "the database file comes first, then the method (rovenna call DB METHOD [ARGS])";
  } else if (arguments_at(1) && member_at(2)) {
    problem = kOrder + "the method comes before its arguments (rovenna call DB METHOD [ARGS])";
  } else if (operands.size() == 1) {
    problem = "call needs a method after the database file";
  } else if (operands.size() > 3) {
    problem = Surplus(operands[3], "call takes a database file, a method and its arguments (one JSON array)");
  } else {
    return CallOperands{operands[0], operands[1], operands.size() == 3 ? std::optional(operands[2]) : std::nullopt};
  }
  return std::nullopt;
}

int Call(const std::vector<std::string>& args) {
  std::string problem;
  const auto line = Parse(args,
                          {{"--now", true},
                           {"--connection", true},
                           {"--table", true},
                           {"--columns", true},
                           {"--text", true},
                           {"--message", true}},
                          "call", problem);
  if (!line) return UsageError("call", problem);
  if (line->help) return Help(kCallHelp);

  Printing printing;
  for (const char* option : {"--table", "--text", "--message"}) {
    const std::string* given = Option(*line, option);
    if (!given) continue;
    if (!printing.option.empty()) {
      return UsageError("call", printing.option + " and " + option + " print one argument each; give one");
    }
    printing.option = option;
    printing.position = ArgumentPosition(*given);
    if (printing.position < 1) {
      return UsageError("call", std::string(option) + " needs an argument position (1 for the first), not '" +
                                    *given + "'");
    }
  }
  if (const std::string* columns = Option(*line, "--columns")) {
    if (printing.option != "--table") return UsageError("call", "--columns goes with --table");
    printing.columns = SplitColumns(*columns);
    if (printing.columns.empty()) return UsageError("call", "--columns needs the names of columns, K1,K2,...");
  }
  std::string connection;
  if (!ConnectionOf(*line, connection, problem)) return UsageError("call", problem);

  const std::optional<CallOperands> operands = ReadCallOperands(line->operands, !connection.empty(), problem);
  if (!operands) return UsageError("call", problem);
  const std::string& path = operands->path;
  const std::string& method = operands->method;
  if (!LanguageIsSet()) return kExitUsage;
  if (const std::string missing = connection.empty() ? NoDatabaseFile(path) : ""; !missing.empty()) {
    std::cerr << "rovenna: " << missing << "\n";
    return kExitUsage;
  }
  if (!KnownMember(method)) return UnknownMethod(method);
  Json json_args = Json::array();
  if (operands->arguments) {
    // Arguments nest a few levels at most; deeper input is refused before it
    // is built.
    constexpr int kMaxJsonDepth = 64;
    try {
      json_args = Json::parse(*operands->arguments, [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxJsonDepth) throw std::invalid_argument("nested more than 64 levels deep");
        return true;
      });
    } catch (const std::invalid_argument& e) {
      return UsageError("call", std::string("the arguments are ") + e.what());
    } catch (const std::exception& e) {
      return UsageError("call", std::string("the arguments are not valid JSON: ") + e.what());
    }
    if (!json_args.is_array()) {
      return UsageError("call", "the arguments must be a JSON array in the method's parameter order");
    }
  }
  if (!printing.option.empty()) {
    if (const std::string mistake = DisplayMistake(method, json_args, printing); !mistake.empty()) {
      return UsageError("call", mistake);
    }
  }
  if (const std::string* now = Option(*line, "--now")) {
    try {
      rovenna::SetFixedClock(*now);
    } catch (const rovenna::CallError&) {
      std::cerr << "rovenna: --now needs a moment such as \"2026-12-14 20:00:00\", not '" << *now << "'\n";
      return kExitUsage;
    }
  }

  Json messages = Json::array();
  rovenna::SetMessageSink([&messages](const std::string& text, const std::string& title) {
    messages.push_back(Json{{"title", title}, {"text", text}});
  });

  try {
    std::vector<rovenna::Value> values;
    for (const auto& a : json_args) values.push_back(rovenna::cli::FromJson(a));
    auto object = rovenna::CreateObject(rovenna::kBusinessLogicProgId);
    object->SetLocalConnect(rovenna::Dictionary::New({{"连接类型", rovenna::Value("1")},
                                                      {"LingServerName", rovenna::Value(connection)},
                                                      {"LinkDataName", rovenna::Value(path)}}));
    rovenna::Value result = object->Invoke(method, values);
    if (!printing.option.empty()) {
      PrintArgumentOfCall(method, result, values, printing);
      for (const auto& m : messages) {
        std::cout << "message (" << m["title"].get<std::string>() << "): " << m["text"].get<std::string>() << "\n";
      }
      return 0;
    }
    Json out = Json::object();
    out["result"] = rovenna::cli::ToJson(result);
    Json out_args = Json::array();
    for (const auto& v : values) out_args.push_back(rovenna::cli::ToJson(v));
    out["args"] = out_args;
    out["messages"] = messages;
    // The methods that answer -1 rather than fail say why.
    if (const std::string why = rovenna::LastFailure(); !why.empty() && result.ToText() == "-1") {
      out["failure"] = why;
    }
    std::cout << Printed(out, 2) << "\n";
    return 0;
  } catch (const rovenna::CallError& e) {
    Json out = {{"error", {{"number", e.number()}, {"description", e.description()}}}, {"messages", messages}};
    std::cout << Printed(out, 2) << "\n";
    return kExitFailedCall;
  } catch (const std::exception& e) {
    Json out = {{"error", {{"number", -1}, {"description", e.what()}}}, {"messages", messages}};
    std::cout << Printed(out, 2) << "\n";
    return kExitFailedCall;
  }
}

// "MyOut: collection, by reference, optional".
std::string ParameterLine(size_t position, const rovenna::ParameterDescription& p) {
  return std::to_string(position) + " " + p.name + "  " + p.type + (p.by_reference ? ", by reference" : ", in") +
         (p.optional ? ", optional" : "");
}

// The keys under `heading`, each beside its meaning, which wraps under itself.
void PrintKeys(const char* heading, const std::vector<rovenna::KeyDescription>& keys) {
  if (keys.empty()) return;
  std::cout << "    " << heading << ":\n";
  const std::string indent(6, ' ');
  size_t width = 0;
  for (const auto& k : keys) width = std::max(width, rovenna::cli::DisplayWidth("\"" + k.key + "\""));
  const std::string hang(indent.size() + width + 2, ' ');
  for (const auto& k : keys) {
    std::string text = rovenna::cli::Wrapped(k.meaning, hang);
    text.replace(0, hang.size(), indent + rovenna::cli::Padded("\"" + k.key + "\"", width + 2));
    std::cout << text;
  }
}

void PrintMember(const rovenna::MemberDescription& m) {
  std::cout << m.dispatch_id << " " << m.name << "\n" << rovenna::cli::Wrapped(m.purpose, "  ");
  for (size_t i = 0; i < m.details.size(); ++i) {
    const auto& p = m.details[i];
    std::cout << "\n  " << ParameterLine(i + 1, p) << "\n" << rovenna::cli::Wrapped(p.meaning, "    ");
    PrintKeys("reads", p.reads);
    PrintKeys(p.type == "collection" ? "each record it receives holds" : "writes", p.writes);
  }
  std::cout << "\n" << rovenna::cli::Wrapped("result: " + m.result, "  ");
  if (!m.notes.empty()) std::cout << rovenna::cli::Wrapped("note: " + m.notes, "  ");
}

int Members(const std::vector<std::string>& args) {
  std::string problem;
  const auto line = Parse(args, {}, "members", problem);
  if (!line) return UsageError("members", problem);
  if (line->help) return Help(kMembersHelp);
  if (line->operands.size() > 1) {
    return UsageError("members", Surplus(line->operands[1], "members takes one method at most"));
  }
  const auto members = rovenna::DescribeMembers();
  if (line->operands.empty()) {
    for (const auto& m : members) {
      std::cout << m.dispatch_id << " " << m.name << "(";
      for (size_t i = 0; i < m.parameters.size(); ++i) std::cout << (i ? ", " : "") << m.parameters[i];
      std::cout << ")\n    " << m.purpose << "\n";
    }
    std::cout << "\n`rovenna members METHOD` gives a method's parameters, the keys it reads and writes, and its "
                 "result.\n";
    return 0;
  }
  bool found = false;
  for (const auto& m : members) {
    if (!rovenna::SameTextIgnoringCase(m.name, line->operands[0])) continue;
    if (found) std::cout << "\n";
    PrintMember(m);
    found = true;
  }
  return found ? 0 : UnknownMethod(line->operands[0]);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  std::string command = args.front();
  args.erase(args.begin());
  try {
    if (command == "--help" || command == "-h") return Help((std::string(kHelp) + kUsage).c_str());
    if (command == "--version") {
      if (!args.empty()) return UsageError("", Surplus(args.front(), "--version takes none"));
      std::cout << "rovenna " << ROVENNA_VERSION << "\n";
      return 0;
    }
    if (command == "init") return Init(args);
    if (command == "call") return Call(args);
    if (command == "members") return Members(args);
    if (command == "schema") return Schema(args);
  } catch (const std::exception& e) {
    std::cerr << "rovenna: " << e.what() << "\n";
    return kExitFailedCall;
  }
  return UsageError("", "unknown command '" + command + "'");
}
