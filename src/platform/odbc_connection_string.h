// Connection strings and the ODBC settings behind them: the string a driver
// connects with, made of the link values; what a string or data source names
// (its database, a key it sets, how long its statements wait for a lock);
// how messages show it, never with a password; and why an open found nothing
// to connect to. Nothing here connects or holds a handle of the driver
// manager: a setting of unixODBC's configuration is read under the installer
// lock (odbc_installer_lock.h), an odbc.ini-style file named by the host
// ("IniFileName") directly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/sql_dialects.h"

namespace rovenna {

// Whether a "LingServerName" names a database server (reached through ODBC)
// rather than the embedded SQLite file: any name but "" and "sqlite".
bool NamesDatabaseServer(const std::string& server);

// The pieces of an ODBC connection string ("KEY=value;…"), in order; a value
// in braces keeps its semicolons.
std::vector<std::pair<std::string, std::string>> SplitConnectionString(const std::string& text);

// Whether a piece's key is the password's ("PWD", "Password") or the
// database's ("Database"), compared without case and blanks around.
bool IsPasswordKey(const std::string& key);
bool IsDatabaseKey(const std::string& key);

// Whether the connection string `connection` holds a piece under `key`
// (compared without case and blanks around), whatever its value.
bool HasConnectionKey(const std::string& connection, const std::string& key);

// The ODBC connection string for the link values: `server` is a connection
// string when it holds "=", otherwise a data source name, defined by the
// section of that name in the odbc.ini-style file `ini_file` when it has one
// and by the ODBC configuration otherwise. A non-empty database, user and
// password become Database, UID and PWD (in place of any given). A FreeTDS
// connection (its driver named in the string, the settings file or the ODBC
// configuration of its data source) that names no ClientCharset gets
// ClientCharset=UTF-8, so Chinese names and texts travel intact.
std::string ComposeConnectionString(const std::string& server, const std::string& database,
                                    const std::string& user, const std::string& password,
                                    const std::string& ini_file);

// The database a connection string or data source name reaches: the
// connection string's "Database", or that of the data source it names in the
// ODBC configuration; "" when neither names one.
std::string DatabaseOfConnection(const std::string& server);

// A connection string or data source name as messages show it: every
// password value is masked.
std::string ShownConnectionText(const std::string& text);

// What a failed open names: the database, when one is named, and the data
// source or connection string it was reached through ("database 'ktv' of
// data source 'venue'", "connection 'Driver=…;PWD=***'"); never a password.
std::string OpenedThrough(const std::string& server, const std::string& database, const std::string& ini_file);

// Why the driver manager found no data source to open (its state IM002)
// for the connection string `connection` composed of `server` and
// `ini_file`: the name it looked for, and where it looked.
std::string NoSuchDataSource(const std::string& connection, const std::string& server, const std::string& ini_file);

// How long a connection's statements wait for a lock, in milliseconds, where
// the driver of `dialect` keeps that setting, and whether the host set it:
// the key of the connection string `connection` or of the data source it
// names, as the driver reads it (its own default for a value that is no
// whole number, no end for one of 0 or less), else the embedded backend's
// wait. 0 where the driver keeps none.
struct LockWait {
  int milliseconds = 0;
  bool set_by_host = false;
};
LockWait LockWaitOf(const ServerDialect& dialect, const std::string& connection);

}  // namespace rovenna
