// The dispatch table of BusinessLogic: every member with its dispatch id
// (interface order), its parameters, how late-bound arguments are converted
// to them, and the reference a host developer reads (`rovenna members`,
// DescribeMembers): what each parameter means, the keys a dictionary is read
// for and the keys or figures written, the result and its -1 cases. The
// reference sits in the same entries as the dispatch, so the two cannot drift.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rovenna/business_logic.h"

namespace rovenna {

enum class ParamType { kText, kInt16, kDouble, kDictionary, kCollection, kVariant };

// What a parameter of this type is called in the reference and in errors.
const char* ParamTypeName(ParamType type);

struct ParamSpec {
  std::string name;
  ParamType type;
  bool by_ref = false;
  bool optional = false;
  // In a few words: what the host passes and what comes back in it.
  std::string meaning;
  // For a dictionary: the keys the method reads (reading an absent key adds
  // it with an empty value), in reading order. For a by-reference dictionary
  // or collection: the keys or figures written (for a collection, the keys of
  // each record appended).
  std::vector<KeyDescription> reads;
  std::vector<KeyDescription> writes;
};

// Typed access to late-bound arguments, converting as the automation layer
// does and applying defaults to omitted optional ones. A missing, surplus or
// unconvertible argument fails with the platform's number and a text naming
// the member, the argument's position and name, and what it needed.
class Arguments {
 public:
  Arguments(const std::string& member, const std::vector<ParamSpec>& specs, std::vector<Value>& values);

  std::string Text(size_t i) const;
  int16_t Int16(size_t i) const;
  DictionaryRef Dictionary(size_t i) const;
  CollectionRef Collection(size_t i) const;
  const Value& Variant(size_t i) const;
  // Writes a by-reference argument back.
  void Set(size_t i, Value value);

 private:
  bool Omitted(size_t i) const;
  // Runs one conversion of argument `i`; a failure is raised again with its
  // number, naming the argument.
  template <typename Convert>
  auto Converted(size_t i, Convert convert) const;

  const std::string& member_;
  const std::vector<ParamSpec>& specs_;
  std::vector<Value>& values_;
};

struct Member {
  int dispatch_id;
  std::string name;
  std::vector<ParamSpec> params;
  std::function<Value(BusinessLogic&, Arguments&)> call;
  // One line: what the host asks it for.
  std::string purpose;
  // The result, its -1 cases and how a failure ends the call.
  std::string result;
  // Where it stands in the host's order of calls, and what it leaves to the host.
  std::string notes;
};

// The members, in interface order.
const std::vector<Member>& MemberTable();

// How an argument is named in an error: `ForMatCharge argument 1 "InDate"`.
std::string ArgumentName(const std::string& member, size_t position, const std::string& name);

}  // namespace rovenna
