#include "functions/chamber_lain.h"

#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "functions/function_codes.h"
#include "functions/write_result_xml.h"
#include "platform/database_fault.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

void RunProvider(const FunctionCodeEntry& entry, DictionaryRef& condition) {
  if (entry.guard == ProviderGuard::kWholeCall) {
    entry.provider(condition);
    return;
  }
  try {
    entry.provider(condition);
  } catch (const DataFault&) {
    throw;  // the database failed, or a moment cannot be read: no list is answered around it
  } catch (const CallError&) {
    // The entry is left out; the list goes on.
  }
}

}  // namespace

int16_t ChamberLain(const std::string&, const std::string&, std::string& in_xml, DictionaryRef condition, int16_t&) {
  CallFunctionList(condition);
  WriteResultXml(condition, in_xml);
  return 0;
}

void CallFunctionList(DictionaryRef& condition) {
  const std::string list_name = ReadInput(condition, "功能名称");
  const CollectionRef rows = QueryRowList(
      *ThreadGateway(), {"SELECT 功能名称, 函数名称, 是否有效, 运算顺序 FROM 功能函数调用表 "
                        "WHERE 功能名称 = ? AND 是否有效 = ? ORDER BY 运算顺序",
                        {Value(list_name), Value("1")}});
  // The rows are counted, and walked, in 16 bits.
  const std::string counted = "rows of function list \"" + list_name + "\"";
  const int count = CountInt16(static_cast<size_t>(rows->Count()), counted);
  for (int i = 1; i <= count; ++i) {
    const std::string code = rows->Item(i).Item("函数名称").ToText();
    const FunctionCodeEntry* entry = FindFunctionCode(code);
    if (entry && entry->provider) RunProvider(*entry, condition);
  }
  // The 16-bit row position cannot step past the last of 32767 rows.
  WalkInt16(static_cast<size_t>(count), counted);
}

}  // namespace rovenna
