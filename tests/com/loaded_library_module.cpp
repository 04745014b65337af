// The component in a library of its own that a host loads (dlopen) and
// calls through one function of C linkage.
#include <cstddef>
#include <cstdio>
#include <string>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/value.h"

// Reads the modes in force in B01 of the venue in `database`; `answer` (of
// `size` bytes) gets "returned", or "NUMBER DESCRIPTION" for a call that
// failed.
extern "C" void RovennaReadModes(const char* database, char* answer, std::size_t size) {
  std::string said = "returned";
  try {
    rovenna::BusinessLogic logic;
    logic.SetLocalConnect(rovenna::Dictionary::New(
        {{"连接类型", rovenna::Value("1")}, {"LinkDataName", rovenna::Value(database)}}));
    rovenna::CollectionRef modes = rovenna::Collection::New();
    logic.GetRunModeOn("2026-12-14 20:00:00", modes, "B01");
  } catch (const rovenna::CallError& error) {
    said = std::to_string(error.number()) + " " + error.description();
  }
  std::snprintf(answer, size, "%s", said.c_str());
}
