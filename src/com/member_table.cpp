#include "com/member_table.h"

namespace rovenna {

Arguments::Arguments(const std::vector<ParamSpec>& specs, std::vector<Value>& values)
    : specs_(specs), values_(values) {
  if (values_.size() > specs_.size()) RaiseError(kErrWrongArgumentCount);
  for (size_t i = values_.size(); i < specs_.size(); ++i) {
    if (!specs_[i].optional) RaiseError(kErrArgumentNotOptional);
  }
  // By-reference arguments that were left out get a slot to be written into.
  if (values_.size() < specs_.size()) values_.resize(specs_.size());
}

bool Arguments::Omitted(size_t i) const {
  return i >= values_.size() || (specs_[i].optional && values_[i].IsEmpty());
}

std::string Arguments::Text(size_t i) const { return Omitted(i) ? "" : values_[i].ToText(); }


int16_t Arguments::Int16(size_t i) const { return Omitted(i) ? int16_t{0} : values_[i].ToInt16(); }

double Arguments::Double(size_t i) const { return Omitted(i) ? 0.0 : values_[i].ToDouble(); }

DictionaryRef Arguments::Dictionary(size_t i) const {
  return Omitted(i) ? nullptr : values_[i].AsDictionary();
}

CollectionRef Arguments::Collection(size_t i) const {
  return Omitted(i) ? nullptr : values_[i].AsCollection();
}

const Value& Arguments::Variant(size_t i) const { return values_[i]; }

void Arguments::Set(size_t i, Value value) {
  if (specs_[i].by_ref) values_[i] = std::move(value);
}

namespace {

std::vector<Member> BuildTable() {
  std::vector<Member> members;
  // Methods are registered here as they are built, in interface order.
  members.push_back({15, "LocalConnect", {},
                     [](BusinessLogic& self, Arguments&) { return Value(self.LocalConnect()); }});
  members.push_back({16, "LocalConnect", {{"Value", ParamType::kDictionary, true, false}},
                     [](BusinessLogic& self, Arguments& args) {
                       self.SetLocalConnect(args.Dictionary(0));
                       return Value();
                     }});
  return members;
}

}  // namespace

const std::vector<Member>& MemberTable() {
  static const std::vector<Member> table = BuildTable();
  return table;
}

}  // namespace rovenna
