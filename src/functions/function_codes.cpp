/*
 * A fixed table maps each function code that a list row can name to its provider, a display name,
 * the key its entry is added under, and the guard the dispatcher applies when the provider fails.
 * The table is built once, on the first call to FunctionCodes, as a function-local static, and it
 * lives until the program ends. FindFunctionCode walks the table in order with an exact comparison
 * and returns a pointer into it. FB codes are the live batch readers and FZ codes are their
 * history twins. The other letters mostly group the Open, Continue, Transfer, ChangeRoom, Plan,
 * Cut and Extend providers declared in the previews headers.
 */
#include "functions/function_codes.h"

#include "functions/charge_detail_table.h"
#include "functions/consume_item_lists.h"
#include "functions/discount_receipt_formula_tables.h"
#include "functions/get_batch_mode_list.h"
#include "functions/get_mode_info_table.h"
#include "functions/get_other_fee.h"
#include "functions/get_slot_price_table.h"
#include "functions/min_consume_algo_list.h"
#include "functions/paid_list_room_base_info.h"
#include "functions/position_room_tables.h"
#include "functions/room_fee_algo_list.h"
#include "previews/change_room_charge_detail.h"
#include "previews/continue_consume_item_list.h"
#include "previews/cut_charge_detail.h"
#include "previews/extend_charge_detail.h"
#include "previews/extend_mode_list.h"
#include "previews/open_charge_detail.h"
#include "previews/open_consume_item_list.h"
#include "previews/open_discount_table.h"
#include "previews/open_mode_list.h"
#include "previews/open_position_detail.h"
#include "previews/open_room_fee_algo_list.h"
#include "previews/plan_charge_detail.h"
#include "previews/plan_mode_list.h"
#include "previews/transfer_charge_detail.h"
#include "previews/transfer_mode_list.h"

namespace rovenna {

// Every call returns the same array. Initialisation of the local static happens once, even when
// threads race on the first call, so pointers returned by FindFunctionCode stay valid for the rest
// of the program.
const std::array<FunctionCodeEntry, 70>& FunctionCodes() {
  // There are exactly 70 initializers, one per code, and no code appears twice. Adding a code
  // means raising 70 here and in the header: more initializers than the size does not compile, and
  // fewer leaves value-initialized entries with a null provider at the tail. Several codes share
  // an entry key; for example, "消费计费明细表" is the key of FB0003S, FA0003S, FC0003S, FD0003S,
  // FE0003S, FF0003S, FG0003S, FH0003S and FZ0003S. The mode lists, paid list, room base info,
  // other fee and pay-method providers are kWholeCall, so their failure ends the whole call; every
  // other entry is kEntryOnly. Providers written with or without & convert to DataProvider the
  // same way.
  static const std::array<FunctionCodeEntry, 70> codes = {{
      {"FB0000S", "GetBatchModeList", "模式列表", ProviderGuard::kWholeCall, &GetBatchModeList},
      {"FB0001S", "GetSlotPriceTable", "时段价格表", ProviderGuard::kEntryOnly, &GetSlotPriceTable},
      {"FB0002S", "GetModeInfoTable", "模式说明表", ProviderGuard::kEntryOnly, &GetModeInfoTable},
      {"FB0003S", "GetChargeDetailTable", "消费计费明细表", ProviderGuard::kEntryOnly, &GetChargeDetailTable},
      {"FB0004S", "GetDiscountTable", "消费优惠表", ProviderGuard::kEntryOnly, &GetDiscountTable},
      {"FB0005S", "GetReceiptTable", "收银收款明细表", ProviderGuard::kEntryOnly, &GetReceiptTable},
      {"FB0006S", "GetFormulaTable", "系统公式表", ProviderGuard::kEntryOnly, &GetFormulaTable},
      {"FB0007S", "GetFormulaConditionTable", "系统公式条件表", ProviderGuard::kEntryOnly, &GetFormulaConditionTable},
      {"FB0008S", "GetFormulaResultTable", "系统公式结果表", ProviderGuard::kEntryOnly, &GetFormulaResultTable},
      {"FB0009S", "GetPositionDetailTable", "消费位置明细表", ProviderGuard::kEntryOnly, &GetPositionDetailTable},
      {"FB0010S", "GetBatchRoomTable", "房间表", ProviderGuard::kEntryOnly, &GetBatchRoomTable},
      {"FB0011S", "GetPriceChangeTable", "变化表", ProviderGuard::kEntryOnly, &GetPriceChangeTable},
      {"FB1001S", "GetRoomFeeAlgoList", "房费算法列表", ProviderGuard::kEntryOnly, &GetRoomFeeAlgoList},
      {"FB1002S", "GetMinConsumeAlgoList", "最低消费算法列表", ProviderGuard::kEntryOnly, &GetMinConsumeAlgoList},
      {"FB1003S", "GetConsumeItemListA", "消费项目列表A", ProviderGuard::kEntryOnly, &GetConsumeItemListA},
      {"FB1004S", "GetConsumeItemListB", "消费项目列表B", ProviderGuard::kEntryOnly, &GetConsumeItemListB},
      {"FB1005S", "GetConsumeItemListC", "消费项目列表C", ProviderGuard::kEntryOnly, &GetConsumeItemListC},
      {"FB1006S", "GetConsumeItemListD", "消费项目列表D", ProviderGuard::kEntryOnly, &GetConsumeItemListD},
      {"FB1007S", "GetPaidList", "已支付列表", ProviderGuard::kWholeCall, &GetPaidList},
      {"FB1008S", "GetRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, &GetRoomBaseInfo},
      {"FB1009S", "GetOtherFee", "其它费用", ProviderGuard::kWholeCall, &GetOtherFee},
      {"FB2001S", "GetParamList", "参数列表", ProviderGuard::kEntryOnly, &GetParamList},
      {"FA0000S", "OpenModeList", "模式列表", ProviderGuard::kWholeCall, &OpenModeList},
      {"FA0003S", "OpenChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, &OpenChargeDetail},
      {"FA0004S", "OpenDiscountTable", "消费优惠表", ProviderGuard::kEntryOnly, &OpenDiscountTable},
      {"FA0009S", "OpenPositionDetail", "消费位置明细表", ProviderGuard::kEntryOnly, &OpenPositionDetail},
      {"FA0010S", "OpenRoomTable", "房间表", ProviderGuard::kEntryOnly, &OpenRoomTable},
      {"FA1001S", "OpenRoomFeeAlgoList", "房费算法列表", ProviderGuard::kEntryOnly, &OpenRoomFeeAlgoList},
      {"FA1002S", "OpenMinConsumeAlgoList", "最低消费算法列表", ProviderGuard::kEntryOnly, &OpenMinConsumeAlgoList},
      {"FA1003S", "OpenConsumeItemListA", "消费项目列表A", ProviderGuard::kEntryOnly, &OpenConsumeItemListA},
      {"FA1004S", "OpenConsumeItemListB", "消费项目列表B", ProviderGuard::kEntryOnly, &OpenConsumeItemListB},
      {"FA1005S", "OpenConsumeItemListC", "消费项目列表C", ProviderGuard::kEntryOnly, &OpenConsumeItemListC},
      {"FA1006S", "OpenConsumeItemListD", "消费项目列表D", ProviderGuard::kEntryOnly, &OpenConsumeItemListD},
      {"FA1008S", "OpenRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, &OpenRoomBaseInfo},
      {"FA3001S", "GetPayMethodList", "房间基本信息", ProviderGuard::kWholeCall, &GetPayMethodList},
      {"FC0009S", "ContinuePositionDetail", "消费位置明细表", ProviderGuard::kEntryOnly, &ContinuePositionDetail},
      {"FC0003S", "ContinueChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, &ContinueChargeDetail},
      {"FC1003S", "ContinueConsumeItemListA", "消费项目列表A", ProviderGuard::kEntryOnly, &ContinueConsumeItemListA},
      {"FC1004S", "ContinueConsumeItemListB", "消费项目列表B", ProviderGuard::kEntryOnly, &ContinueConsumeItemListB},
      {"FC1005S", "ContinueConsumeItemListC", "消费项目列表C", ProviderGuard::kEntryOnly, &ContinueConsumeItemListC},
      {"FC1006S", "ContinueConsumeItemListD", "消费项目列表D", ProviderGuard::kEntryOnly, &ContinueConsumeItemListD},
      {"FD0009S", "TransferPositionDetail", "消费位置明细表", ProviderGuard::kEntryOnly, TransferPositionDetail},
      {"FD0003S", "TransferChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, TransferChargeDetail},
      {"FD1008S", "TransferRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, TransferRoomBaseInfo},
      {"FD0000S", "TransferModeList", "模式列表", ProviderGuard::kWholeCall, TransferModeList},
      {"FD0010S", "TransferRoomTable", "房间表", ProviderGuard::kEntryOnly, TransferRoomTable},
      {"FE0003S", "ChangeRoomChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, ChangeRoomChargeDetail},
      {"FF0000S", "PlanModeList", "模式列表", ProviderGuard::kWholeCall, PlanModeList},
      {"FF0003S", "PlanChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, PlanChargeDetail},
      {"FG0003S", "CutChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, CutChargeDetail},
      {"FG1008S", "CutRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, CutRoomBaseInfo},
      {"FF0009S", "PlanPositionDetail", "消费位置明细表", ProviderGuard::kEntryOnly, PlanPositionDetail},
      {"FF0010S", "PlanRoomTable", "房间表", ProviderGuard::kEntryOnly, PlanRoomTable},
      {"FF1008S", "PlanRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, PlanRoomBaseInfo},
      {"FH0003S", "ExtendChargeDetail", "消费计费明细表", ProviderGuard::kEntryOnly, ExtendChargeDetail},
      {"FH1008S", "ExtendRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, ExtendRoomBaseInfo},
      {"FH0000S", "ExtendModeList", "模式列表", ProviderGuard::kWholeCall, ExtendModeList},
      {"FZ0000S", "GetHisBatchModeList", "模式列表", ProviderGuard::kWholeCall, &GetHisBatchModeList},
      {"FZ0003S", "GetHisChargeDetailTable", "消费计费明细表", ProviderGuard::kEntryOnly, &GetHisChargeDetailTable},
      {"FZ0009S", "GetHisPositionDetailTable", "消费位置明细表", ProviderGuard::kEntryOnly, &GetHisPositionDetailTable},
      {"FZ0010S", "GetHisBatchRoomTable", "房间表", ProviderGuard::kEntryOnly, &GetHisBatchRoomTable},
      {"FZ1001S", "GetHisRoomFeeAlgoList", "房费算法列表", ProviderGuard::kEntryOnly, &GetHisRoomFeeAlgoList},
      {"FZ1002S", "GetHisMinConsumeAlgoList", "最低消费算法列表", ProviderGuard::kEntryOnly, &GetHisMinConsumeAlgoList},
      {"FZ1003S", "GetHisConsumeItemListA", "消费项目列表A", ProviderGuard::kEntryOnly, &GetHisConsumeItemListA},
      {"FZ1004S", "GetHisConsumeItemListB", "消费项目列表B", ProviderGuard::kEntryOnly, &GetHisConsumeItemListB},
      {"FZ1005S", "GetHisConsumeItemListC", "消费项目列表C", ProviderGuard::kEntryOnly, &GetHisConsumeItemListC},
      {"FZ1006S", "GetHisConsumeItemListD", "消费项目列表D", ProviderGuard::kEntryOnly, &GetHisConsumeItemListD},
      {"FZ1008S", "GetHisRoomBaseInfo", "房间基本信息", ProviderGuard::kWholeCall, &GetHisRoomBaseInfo},
      {"FZ1009S", "GetHisOtherFee", "其它费用", ProviderGuard::kWholeCall, &GetHisOtherFee},
      {"FC0004S", "ContinueDiscountTable", "消费优惠表", ProviderGuard::kEntryOnly, &ContinueDiscountTable},
  }};
  // The array is not sorted by code (FC0009S comes before FC0003S, and FC0004S is last). Order
  // only matters because lookup is linear and returns the first match.
  return codes;
}

// This is a linear scan over the 70 entries. It compares string_views on length and bytes, with no
// trimming or case folding, so "fb0000s", or a code with trailing spaces, finds nothing.
const FunctionCodeEntry* FindFunctionCode(std::string_view code) {
  for (const FunctionCodeEntry& entry : FunctionCodes()) {
    // Because the first match wins, a code added twice would only ever reach its earlier entry.
    if (entry.code == code) return &entry;
  }
  // A null result makes CallFunctionList skip the row without error, just as it does for an entry
  // whose provider is null.
  return nullptr;
}

}  // namespace rovenna
