/*
 * Binds the calling thread's database gateway from a connection dictionary, and runs work inside
 * one write transaction on that gateway. ConnectDataBase first clears the remembered call reads.
 * It then stores a freshly created gateway in the thread state, and either opens it according to
 * the connection type or replaces it with the host's gateway. RunUnderWriteLock uses whatever
 * gateway the thread holds at that moment, and clears remembered reads both before and after the
 * transaction.
 */
#include "common/connect_data_base.h"

#include "common/thread_state.h"
#include "platform/call_memo.h"
#include "platform/gateway.h"
#include "platform/kind_of_value.h"
#include "platform/named_error.h"
#include "platform/odbc_connection_string.h"
#include "platform/odbc_gateway.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"

namespace rovenna {

void ConnectDataBase(DictionaryRef local_connect) {
  // A new binding may reach another database: nothing read before it holds.
  ForgetCallReads();
  // A null dictionary is treated as an empty one, so the type stays 0 and the gateway opens with
  // all seven texts empty.
  DictionaryRef settings = local_connect ? local_connect : Dictionary::New();
  ThreadState& state = CurrentThread();
  double type = 0;
  // The type is compared with exact equality below, so a leading number such as 1.5 falls through
  // to the refusing branch.
  if (settings->Exists("连接类型")) type = LeadingNumber(KeyText(*settings, "连接类型"));

  GatewayRef created = CreateGateway();
  // The embedded backend reaches no server: a server name gets the ODBC
  // backend in its place.
  if (type == 1 && NamesDatabaseServer(KeyText(*settings, "LingServerName")) &&
      dynamic_cast<SqliteGateway*>(created.get())) {
    created = CreateServerGateway();
  }
  // The new gateway is bound before it is opened, so a refused or failed open still leaves it as
  // the thread's gateway.
  state.gateway = created;
  DatabaseGateway& gateway = *created;
  gateway.InitGateway();
  gateway.SetGatewayOption(1);

  if (type == 0) {
    std::string server, database, user, password, vardo, vardo_connection, ini_file;
    gateway.OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  } else if (type == 1) {
    std::string server = KeyText(*settings, "LingServerName");
    std::string database = KeyText(*settings, "LinkDataName");
    std::string user = KeyText(*settings, "LinkUserName");
    std::string password = KeyText(*settings, "LinkPassWord");
    std::string vardo = KeyText(*settings, "Vardo");
    std::string vardo_connection = KeyText(*settings, "VardoConnection");
    std::string ini_file = KeyText(*settings, "IniFileName");
    gateway.OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  } else if (type == 2) {
    GatewayRef host_gateway;
    const Value& object = settings->Item("数据库对象");
    if (object.IsGateway()) host_gateway = object.AsGateway();
    if (!host_gateway) RaiseNamedError(kErrTypeMismatch, "\"数据库对象\" holds no database gateway");
    // This discards the gateway created above. A value that is not a gateway raises the type
    // mismatch before the binding changes.
    state.gateway = host_gateway;
  } else {
    gateway.RefuseConnection("no database connection: the connection type \"连接类型\" = \"" +
                             KeyText(*settings, "连接类型") + "\" is none of 0, 1 and 2");
  }
}

int16_t RunUnderWriteLock(const std::function<int16_t()>& work) {
  int16_t result = -1;
  // Holding this reference keeps the gateway alive for the whole transaction, even if work rebinds
  // the thread.
  const GatewayRef held = ThreadGateway();
  // The reads under the write lock are made anew, and what they remember
  // ends with the transaction (whichever gateway runs it).
  ForgetCallReads();
  // The destructor clears remembered reads on every exit, including when work or the transaction
  // throws.
  struct ForgetAfter {
    ~ForgetAfter() { ForgetCallReads(); }
  } forget_after;
  bool ran = false;
  held->RunWriteTransaction([&] {
    ran = true;
    result = work();
  });
  // Without this check, a transaction that never called the lambda would return the default -1.
  if (!ran) RaiseError(kErrGateway, "database: RunWriteTransaction returned without running the work");
  return result;
}

}  // namespace rovenna
