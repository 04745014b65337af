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

// A method whose one parameter is the dictionary "InDate".
template <typename Result>
Member InDateMember(int dispatch_id, const char* name, Result (BusinessLogic::*method)(DictionaryRef)) {
  return {dispatch_id, name, {{"InDate", ParamType::kDictionary}},
          [method](BusinessLogic& self, Arguments& args) { return Value((self.*method)(args.Dictionary(0))); }};
}

// A method that reads the dictionary "InDataDic" and fills the collection
// "OutColl" passed by reference.
Member InDataOutCollMember(int dispatch_id, const char* name,
                           int16_t (BusinessLogic::*method)(DictionaryRef, CollectionRef&)) {
  return {dispatch_id, name, {{"InDataDic", ParamType::kDictionary}, {"OutColl", ParamType::kCollection, true}},
          [method](BusinessLogic& self, Arguments& args) {
            CollectionRef out_coll = args.Collection(1);
            const int16_t result = (self.*method)(args.Dictionary(0), out_coll);
            args.Set(1, Value(out_coll));
            return Value(result);
          }};
}

std::vector<Member> BuildTable() {
  std::vector<Member> members;
  // Methods are registered here as they are built, in interface order.
  members.push_back({1, "GetRunModeOn",
                     {{"NowTime", ParamType::kText},
                      {"RunModeInfo", ParamType::kCollection, true},
                      {"RoomCode", ParamType::kText, false, true},
                      {"ModeCode", ParamType::kText, false, true},
                      {"AccountFashion", ParamType::kText, false, true},
                      {"RoomType", ParamType::kText, false, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       CollectionRef run_mode_info = args.Collection(1);
                       const int16_t result = self.GetRunModeOn(args.Text(0), run_mode_info, args.Text(2),
                                                                args.Text(3), args.Text(4), args.Text(5));
                       args.Set(1, Value(run_mode_info));
                       return Value(result);
                     }});
  members.push_back({2, "ChamberLain",
                     {{"BatchCode", ParamType::kText},
                      {"RoomCode", ParamType::kText},
                      {"InXml", ParamType::kText, true},
                      {"Condition", ParamType::kDictionary, false, true},
                      {"ReckoningType", ParamType::kInt16, true, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       std::string in_xml = args.Text(2);
                       int16_t reckoning_type = args.Int16(4);
                       const int16_t result =
                           self.ChamberLain(args.Text(0), args.Text(1), in_xml, args.Dictionary(3), reckoning_type);
                       args.Set(2, Value(in_xml));
                       // "ReckoningType" is not written.
                       return Value(result);
                     }});
  members.push_back({3, "RoomReckB",
                     {{"BatchCode", ParamType::kText},
                      {"BuyCode", ParamType::kText},
                      {"ConditionDic", ParamType::kDictionary},
                      {"OutColl", ParamType::kDictionary, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       DictionaryRef out_coll = args.Dictionary(3);
                       const int16_t result = self.RoomReckB(args.Text(0), args.Text(1), args.Dictionary(2), out_coll);
                       args.Set(3, Value(out_coll));
                       return Value(result);
                     }});
  members.push_back({4, "ShowMe",
                     {{"MyOut", ParamType::kCollection, true, true}, {"MyPath", ParamType::kText, true, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       CollectionRef my_out = args.Collection(0);
                       std::string my_path = args.Text(1);
                       Value result = self.ShowMe(my_out, my_path);
                       args.Set(0, Value(my_out));
                       args.Set(1, Value(my_path));
                       return result;
                     }});
  members.push_back(InDateMember(5, "ForMatCharge", &BusinessLogic::ForMatCharge));
  members.push_back(InDateMember(6, "BakUpCharge", &BusinessLogic::BakUpCharge));
  members.push_back(InDateMember(7, "ConsumeQuery", &BusinessLogic::ConsumeQuery));
  members.push_back(InDateMember(8, "AccountRoom", &BusinessLogic::AccountRoom));
  members.push_back({9, "BakTableItem",
                     {{"DataFountain", ParamType::kText},
                      {"NowDateBase", ParamType::kText},
                      {"CauseTable", ParamType::kText},
                      {"CauseDateBase", ParamType::kText, false, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       return Value(self.BakTableItem(args.Text(0), args.Text(1), args.Text(2), args.Text(3)));
                     }});
  members.push_back({10, "RoomReckoning",
                     {{"BatchCode", ParamType::kText},
                      {"BuyCode", ParamType::kText},
                      {"RoomCode", ParamType::kText},
                      {"Condition", ParamType::kDictionary},
                      {"OutColl", ParamType::kDictionary, true},
                      {"ReckoningType", ParamType::kInt16, true, true}},
                     [](BusinessLogic& self, Arguments& args) {
                       DictionaryRef out_coll = args.Dictionary(4);
                       int16_t reckoning_type = args.Int16(5);
                       const int16_t result = self.RoomReckoning(args.Text(0), args.Text(1), args.Text(2),
                                                                 args.Dictionary(3), out_coll, reckoning_type);
                       args.Set(4, Value(out_coll));
                       // An omitted type stays omitted: the method does not change it.
                       if (!args.Variant(5).IsEmpty()) args.Set(5, Value(reckoning_type));
                       return Value(result);
                     }});
  members.push_back(InDataOutCollMember(11, "GetAllMode", &BusinessLogic::GetAllMode));
  members.push_back(InDataOutCollMember(14, "GetAllModeByTime", &BusinessLogic::GetAllModeByTime));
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
