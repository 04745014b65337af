// The dispatch table of BusinessLogic: every built member with its dispatch
// id (interface order), its parameters and how late-bound arguments are
// converted to them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rovenna/business_logic.h"

namespace rovenna {

enum class ParamType { kText, kInt16, kDouble, kDictionary, kCollection, kVariant };

struct ParamSpec {
  std::string name;
  ParamType type;
  bool by_ref = false;
  bool optional = false;
};

// Typed access to late-bound arguments, converting as the automation layer
// does and applying defaults to omitted optional ones.
class Arguments {
 public:
  Arguments(const std::vector<ParamSpec>& specs, std::vector<Value>& values);

  std::string Text(size_t i) const;
  int16_t Int16(size_t i) const;
  double Double(size_t i) const;
  DictionaryRef Dictionary(size_t i) const;
  CollectionRef Collection(size_t i) const;
  const Value& Variant(size_t i) const;
  // Writes a by-reference argument back.
  void Set(size_t i, Value value);

 private:
  bool Omitted(size_t i) const;
  const std::vector<ParamSpec>& specs_;
  std::vector<Value>& values_;
};

struct Member {
  int dispatch_id;
  std::string name;
  std::vector<ParamSpec> params;
  std::function<Value(BusinessLogic&, Arguments&)> call;
};

// The members, in interface order.
const std::vector<Member>& MemberTable();

}  // namespace rovenna
