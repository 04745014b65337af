#include "platform/odbc_connection_string.h"

#include <odbcinst.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/odbc_installer_lock.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// `text` without blanks, tabs and line ends around it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A value as a connection string writes it: in braces when it holds what
// would end or open a value.
std::string ConnectionValue(const std::string& value) {
  if (value.find_first_of(";{}=") == std::string::npos && Trimmed(value) == value) return value;
  std::string out = "{";
  for (char c : value) {
    if (c == '}') out += '}';
    out += c;
  }
  return out + "}";
}

std::string JoinConnectionString(const std::vector<std::pair<std::string, std::string>>& pieces) {
  std::string out;
  for (const auto& [key, value] : pieces) out += key + "=" + ConnectionValue(value) + ";";
  return out;
}

// Puts `key`=`value` last in place of every piece whose key `same` says is
// the same.
void SetPiece(std::vector<std::pair<std::string, std::string>>& pieces, const std::string& key,
              const std::string& value, bool (*same)(const std::string&)) {
  for (auto it = pieces.begin(); it != pieces.end();) {
    it = same(it->first) ? pieces.erase(it) : it + 1;
  }
  pieces.emplace_back(key, value);
}

bool IsUserKey(const std::string& key) {
  const std::string k = UpperCase(Trimmed(key));
  return k == "UID" || k == "USER" || k == "USERNAME";
}

// The keys of section `name` of an odbc.ini-style file; none when the file
// cannot be read or has no such section.
std::vector<std::pair<std::string, std::string>> IniSection(const std::string& path, const std::string& name) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::ifstream in(path);
  if (!in) return keys;
  const std::string wanted = UpperCase(Trimmed(name));
  bool inside = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (inside) break;
      const size_t close = line.find(']');
      inside = close != std::string::npos && UpperCase(Trimmed(line.substr(1, close - 1))) == wanted;
      continue;
    }
    if (!inside) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    keys.emplace_back(Trimmed(line.substr(0, eq)), Trimmed(line.substr(eq + 1)));
  }
  return keys;
}

// The value of the first piece under `key` (compared without case), or
// nullopt when there is none.
std::optional<std::string> PieceValue(const std::vector<std::pair<std::string, std::string>>& pieces,
                                      const std::string& key) {
  for (const auto& [name, value] : pieces) {
    if (UpperCase(Trimmed(name)) == key) return value;
  }
  return std::nullopt;
}

// Key `key` of section `section` of the ODBC configuration file `file`
// ("odbc.ini" or "odbcinst.ini") as unixODBC finds it (user, then system
// settings); "" when it has none.
std::string OdbcSetting(const std::string& section, const std::string& key, const char* file) {
  char value[1024] = {};
  const InstallerLock installer;
  if (SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, file) <= 0) return "";
  return value;
}

// Whether a driver, named as the ODBC configuration registers it or by the
// path of its library, is FreeTDS.
bool IsFreeTdsDriver(const std::string& driver) {
  auto names_freetds = [](const std::string& text) {
    const std::string upper = UpperCase(text);
    return upper.find("FREETDS") != std::string::npos || upper.find("TDSODBC") != std::string::npos;
  };
  if (driver.empty()) return false;
  return names_freetds(driver) || names_freetds(OdbcSetting(driver, "Driver", "odbcinst.ini"));
}

// FreeTDS hands texts over in the client character set its configuration
// names (a single-byte one by default): the component's texts are UTF-8, so
// a FreeTDS connection that names none is given UTF-8. The driver is read
// from the connection string, or from the configuration of its data source.
void AddFreeTdsCharset(std::vector<std::pair<std::string, std::string>>& pieces) {
  bool named = PieceValue(pieces, "CLIENTCHARSET").has_value();
  std::string driver = PieceValue(pieces, "DRIVER").value_or("");
  const std::string source = PieceValue(pieces, "DSN").value_or("");
  if (driver.empty() && !source.empty()) {
    driver = OdbcSetting(source, "Driver", "odbc.ini");
    named = named || !OdbcSetting(source, "ClientCharset", "odbc.ini").empty();
  }
  if (!named && IsFreeTdsDriver(driver)) pieces.emplace_back("ClientCharset", "UTF-8");
}

// Whether `server` is a driver connection string ("Driver=…;…", "DSN=…")
// rather than the name of a data source.
bool IsConnectionString(const std::string& server) { return server.find('=') != std::string::npos; }

}  // namespace

bool IsPasswordKey(const std::string& key) {
  const std::string k = UpperCase(Trimmed(key));
  return k == "PWD" || k == "PASSWORD";
}

bool IsDatabaseKey(const std::string& key) { return UpperCase(Trimmed(key)) == "DATABASE"; }

bool HasConnectionKey(const std::string& connection, const std::string& key) {
  return PieceValue(SplitConnectionString(connection), UpperCase(key)).has_value();
}

bool NamesDatabaseServer(const std::string& server) { return !server.empty() && server != "sqlite"; }

std::vector<std::pair<std::string, std::string>> SplitConnectionString(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pieces;
  size_t i = 0;
  while (i < text.size()) {
    const size_t eq = text.find('=', i);
    const size_t semicolon = text.find(';', i);
    if (eq == std::string::npos || (semicolon != std::string::npos && semicolon < eq)) {
      if (semicolon == std::string::npos) break;
      i = semicolon + 1;  // a piece without a value
      continue;
    }
    std::string key = Trimmed(text.substr(i, eq - i));
    std::string value;
    size_t j = eq + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j < text.size() && text[j] == '{') {
      for (++j; j < text.size(); ++j) {
        if (text[j] == '}') {
          if (j + 1 < text.size() && text[j + 1] == '}') {
            value += '}';
            ++j;
            continue;
          }
          ++j;
          break;
        }
        value += text[j];
      }
      const size_t end = text.find(';', j);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      const size_t end = text.find(';', j);
      value = Trimmed(text.substr(j, end == std::string::npos ? std::string::npos : end - j));
      i = end == std::string::npos ? text.size() : end + 1;
    }
    if (!key.empty()) pieces.emplace_back(std::move(key), std::move(value));
  }
  return pieces;
}

std::string ComposeConnectionString(const std::string& server, const std::string& database,
                                    const std::string& user, const std::string& password,
                                    const std::string& ini_file) {
  std::vector<std::pair<std::string, std::string>> pieces;
  if (IsConnectionString(server)) {
    pieces = SplitConnectionString(server);
  } else {
    if (!ini_file.empty()) pieces = IniSection(ini_file, server);
    if (pieces.empty()) pieces.emplace_back("DSN", server);
  }
  if (!database.empty()) SetPiece(pieces, "Database", database, IsDatabaseKey);
  if (!user.empty()) SetPiece(pieces, "UID", user, IsUserKey);
  if (!password.empty()) SetPiece(pieces, "PWD", password, IsPasswordKey);
  AddFreeTdsCharset(pieces);
  return JoinConnectionString(pieces);
}

std::string DatabaseOfConnection(const std::string& server) {
  std::vector<std::pair<std::string, std::string>> pieces;
  if (IsConnectionString(server)) {
    pieces = SplitConnectionString(server);
  } else if (!server.empty()) {
    pieces.emplace_back("DSN", server);
  }
  if (const auto database = PieceValue(pieces, "DATABASE")) return *database;
  const std::string source = PieceValue(pieces, "DSN").value_or("");
  return source.empty() ? "" : OdbcSetting(source, "Database", "odbc.ini");
}

std::string ShownConnectionText(const std::string& text) {
  if (!IsConnectionString(text)) return text;
  auto pieces = SplitConnectionString(text);
  for (auto& [key, value] : pieces) {
    if (IsPasswordKey(key)) value = "***";
  }
  std::string out;
  for (const auto& [key, value] : pieces) out += (out.empty() ? "" : ";") + key + "=" + value;
  return out;
}

std::string OpenedThrough(const std::string& server, const std::string& database, const std::string& ini_file) {
  if (server.empty()) return database.empty() ? "the server's database" : "database '" + database + "'";
  std::string through;
  if (IsConnectionString(server)) {
    through = "connection '" + ShownConnectionText(server) + "'";
  } else {
    through = "data source '" + server + "'";
    if (!ini_file.empty() && !IniSection(ini_file, server).empty()) through += " of " + ini_file;
  }
  return database.empty() ? through : "database '" + database + "' of " + through;
}

LockWait LockWaitOf(const ServerDialect& dialect, const std::string& connection) {
  constexpr int kNoEnd = 1 << 30;  // twelve days
  const std::string key = dialect.LockTimeoutKey();
  if (key.empty()) return {};
  const auto pieces = SplitConnectionString(connection);
  std::optional<std::string> set = PieceValue(pieces, UpperCase(key));
  if (!set) {
    const std::string source = PieceValue(pieces, "DSN").value_or("");
    if (std::string value = source.empty() ? "" : OdbcSetting(source, key, "odbc.ini"); !value.empty()) set = value;
  }
  if (!set) return {SqliteBusyTimeout(), false};
  std::string text = Trimmed(*set);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  long long milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (error != std::errc() || end != text.data() + text.size()) return {dialect.DriverLockTimeout(), true};
  return {milliseconds <= 0 ? kNoEnd : static_cast<int>(std::min<long long>(milliseconds, kNoEnd)), true};
}

std::string NoSuchDataSource(const std::string& connection, const std::string& server, const std::string& ini_file) {
  const std::string configuration = "the ODBC configuration (odbcinst -j names its odbc.ini files)";
  const std::string source = PieceValue(SplitConnectionString(connection), "DSN").value_or("");
  if (source.empty()) {
    return "it names neither a data source (DSN=) nor a driver (Driver=), and " + configuration +
           " has no default data source";
  }
  const std::string not_defined = "no data source '" + source + "' is defined in ";
  // A name the file "IniFileName" names was looked for there first.
  if (ini_file.empty() || IsConnectionString(server) || !IniSection(ini_file, server).empty()) {
    return not_defined + configuration;
  }
  std::error_code unused;
  if (!std::filesystem::is_regular_file(ini_file, unused) || !std::ifstream(ini_file)) {
    return ini_file + " (\"IniFileName\") cannot be read, and " + not_defined + configuration;
  }
  return not_defined + ini_file + " (\"IniFileName\") or in " + configuration;
}

}  // namespace rovenna
