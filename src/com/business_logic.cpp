/*
 * Routes late-bound calls on a BusinessLogic object to the member table, by name or by dispatch
 * id, and lists that table for hosts. Each dispatch first refuses calls once the process or thread
 * state has ended. Call then opens a CallScope and wraps the host's argument vector in Arguments,
 * which checks the count and pads left-out slots before the member's call function reads and
 * writes them.
 */
#include "rovenna/business_logic.h"

#include "com/member_table.h"
#include "common/thread_state.h"
#include "platform/call_scope.h"
#include "platform/named_error.h"
#include "platform/thread_end.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

bool SameName(const std::string& a, const std::string& b) { return SameTextIgnoringCase(a, b); }

Value Call(BusinessLogic& self, const Member& member, std::vector<Value>& args) {
  CallScope scope;  // one read snapshot of the database for the whole call
  Arguments arguments(member.name, member.params, args);
  Value result = member.call(self, arguments);
  args.resize(member.params.size());
  return result;
}

}  // namespace

Value BusinessLogic::Invoke(const std::string& member, std::vector<Value>& args) {
  RefuseCallAfterEnd();  // before the member table, which may be gone
  const std::vector<Member>& table = MemberTable();
  // LocalConnect has two entries with one name: a getter without parameters and a setter with one.
  // The argument count picks between them, so two values raise kErrWrongArgumentCount.
  if (SameName(member, "LocalConnect")) {
    // The property: read without arguments, set with one.
    for (const Member& m : table) {
      if (m.name == "LocalConnect" && m.params.size() == (args.empty() ? 0u : 1u)) return Call(*this, m, args);
    }
    RaiseError(kErrWrongArgumentCount);
  }
  for (const Member& m : table) {
    if (SameName(m.name, member)) return Call(*this, m, args);
  }
  RaiseError(kErrUnknownMember, "Object doesn't support this property or method: " + member);
}

// Ids 1 to 16 are unique, so here id 15 reads LocalConnect and id 16 sets it, and Arguments checks
// the count.
Value BusinessLogic::Invoke(int dispatch_id, std::vector<Value>& args) {
  RefuseCallAfterEnd();
  for (const Member& m : MemberTable()) {
    if (m.dispatch_id == dispatch_id) return Call(*this, m, args);
  }
  RaiseNamedError(kErrUnknownMember, "no member has the dispatch id " + std::to_string(dispatch_id));
}

std::shared_ptr<BusinessLogic> CreateObject(const std::string& prog_id) {
  if (!SameName(prog_id, kBusinessLogicProgId)) {
    RaiseError(kErrCannotCreateObject, "ActiveX component can't create object: " + prog_id);
  }
  return std::make_shared<BusinessLogic>();
}

std::string LastFailure() {
  WatchProcessEnd();
  if (ProcessStateEnded()) return kProcessStateEnded;
  return ThreadStateEnded() ? kThreadStateEnded : CurrentThread().last_failure;
}

// Descriptions follow table order, one per entry, so LocalConnect is described twice.
std::vector<MemberDescription> DescribeMembers() {
  std::vector<MemberDescription> out;
  for (const Member& m : MemberTable()) {
    MemberDescription d{m.dispatch_id, m.name, {}, {}, m.purpose, m.result, m.notes};
    for (const ParamSpec& p : m.params) {
      d.parameters.push_back(p.name);
      d.details.push_back({p.name, ParamTypeName(p.type), p.by_ref, p.optional, p.meaning, p.reads, p.writes});
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace rovenna
