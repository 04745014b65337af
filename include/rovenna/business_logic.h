// The component's one public class. A host creates it (directly, or by its
// ProgID "Rovenna.BusinessLogic"), sets LocalConnect and calls its methods
// one at a time, early bound through this class or late bound by name or
// dispatch id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rovenna/error.h"
#include "rovenna/value.h"

namespace rovenna {

inline constexpr const char* kBusinessLogicProgId = "Rovenna.BusinessLogic";

class BusinessLogic {
 public:
  BusinessLogic() = default;

  // The host's connection settings: the same dictionary that was last set
  // (no copy), or a null reference while unset.
  DictionaryRef LocalConnect() const { return local_connect_; }
  void SetLocalConnect(DictionaryRef settings) { local_connect_ = std::move(settings); }

  // Late binding. Arguments are in interface order; a by-reference argument
  // holds its new value after the call. An omitted optional argument may be
  // left out at the end or passed as Empty. Unknown members fail with 438.
  Value Invoke(const std::string& member, std::vector<Value>& args);
  Value Invoke(int dispatch_id, std::vector<Value>& args);

 private:
  DictionaryRef local_connect_;
};

// Creates an object by ProgID; an unknown ProgID fails with error 429.
std::shared_ptr<BusinessLogic> CreateObject(const std::string& prog_id);

// The members of the class as late binding sees them, in interface order.
struct MemberDescription {
  int dispatch_id;
  std::string name;
  std::vector<std::string> parameters;
};
std::vector<MemberDescription> DescribeMembers();

}  // namespace rovenna
