/*
 * Lists the billing modes of each room type over a period, sampled at the start of the venue's day
 * windows. GetAllMode reads the request with ReadModeRequest and turns any given names into codes
 * with FirstValue. It then loads the matching room types, places the day windows around the start
 * with GetModeWindows and picks the sample moments with SampleMoments. For each room type it finds
 * the default mode, asks the injected lookup for the modes in force at every sample, and flattens
 * each mode into a RoomTypeModeRecord.
 */
#include "modes/get_all_mode.h"

#include <string>
#include <utility>
#include <vector>

#include "common/run_mode_record.h"
#include "common/thread_state.h"
#include "modes/get_mode_windows.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The room types of the rooms that pass the filters, in the order the
// database returns them.
std::vector<std::string> LoadRoomTypes(DatabaseGateway& gateway, const std::string& room_code,
                                       const std::string& room_type, double guests) {
  // The base condition lets each optional filter below be appended with AND.
  Statement statement{"SELECT DISTINCT 房间类型编号 FROM 房间表 WHERE 房间编号 IS NOT NULL", {}};
  if (!room_code.empty()) {
    statement.sql += " AND 房间编号 = ?";
    statement.params.emplace_back(room_code);
  }
  if (!room_type.empty()) {
    statement.sql += " AND 房间类型编号 = ?";
    statement.params.emplace_back(room_type);
  }
  // A guest count of 0 sets no capacity filter; otherwise a room must seat at least that many.
  if (guests != 0) {
    statement.sql += " AND 标准人数 >= ?";
    statement.params.emplace_back(guests);
  }
  const CollectionRef rows = QueryRowList(gateway, statement);
  std::vector<std::string> out;
  // Collections are 1-based; each row's first column is the room type code.
  for (int i = 1; i <= rows->Count(); ++i) out.push_back(rows->Item(i).Item(1).ToText());
  return out;
}

// The moments at which the modes are sampled: one minute after the start of
// every day window that meets the requested period, or after the requested
// start for a window that began before it.
std::vector<std::string> SampleMoments(const CollectionRef& windows, const std::string& start, const std::string& end) {
  const std::string range_start = MomentText(start);
  const std::string range_end = MomentText(end);
  std::vector<std::string> samples;
  for (int i = 1; i <= windows->Count(); ++i) {
    const Value& window = windows->Item(i);
    const std::string window_start = MomentText(window.Item("开始时间").ToText());
    const std::string window_end = MomentText(window.Item("结束时间").ToText());
    // A window that does not meet the period gives no sample, so a period that meets no window
    // gives no records at all.
    if (!WindowMeetsRange(window_start, window_end, range_start, range_end)) continue;
    // The later of the two starts, compared as text: with a range from 10:30, a 09:00–12:00 window
    // samples at 10:31 and a window from 14:00 samples at 14:01.
    const std::string& point = range_start < window_start ? window_start : range_start;
    // MomentText24 turns an hour 24 into the next day's 00 before parsing, so a window starting at
    // 24:00 still gives a sample.
    samples.push_back(FormatMoment(AddMinutes(ToMoment(MomentText24(point), "开始时间"), 1), kMomentPattern));
  }
  return samples;
}

// Eleven captions in a fixed order; the record carries more keys than these, such as the member
// prices.
CollectionRef CaptionList() {
  CollectionRef captions = Collection::New();
  for (const char* caption : {"房间类型名称", "房间类型编号", "模式描述", "模式编号", "开始时间", "结束时间", "折前价", "折扣",
                              "折后价", "最低使用时间", "最低人数"}) {
    captions->Add(Value(caption));
  }
  return captions;
}

CollectionRef RoomTypeModeRecord(const std::string& room_type, const std::string& room_type_name,
                                 const RunModeRecord& mode) {
  CollectionRef record = Collection::New();
  record->Add(Value(room_type), "房间类型编号");
  record->Add(Value(room_type_name), "房间类型名称");
  record->Add(Value(mode.mode_code), "模式编号");
  record->Add(Value(mode.mode_name), "模式描述");
  // FormatTime24 writes an hour-24 time as the next day's 00, so slot times come out as ordinary
  // moments.
  record->Add(Value(FormatTime24(mode.start)), "开始时间");
  record->Add(Value(FormatTime24(mode.end)), "结束时间");
  record->Add(Value(mode.base_price), "折前价");
  record->Add(Value(mode.discount), "折扣");
  record->Add(Value(mode.discounted_price), "折后价");
  record->Add(Value(mode.member_price), "会员折后基价");
  record->Add(Value(mode.member_discount), "会员折扣");
  record->Add(Value(mode.member_minimum), "会员最低消费");
  record->Add(Value(mode.head_kind), "人数类型");
  record->Add(Value(mode.standard_heads), "标准人数");
  record->Add(Value(mode.min_use_minutes), "最低使用时间");
  record->Add(Value(mode.min_heads), "最低人数");
  // Each record gets its own new caption list.
  record->Add(Value(CaptionList()), "列头");
  return record;
}

}  // namespace

ModeRequest ReadModeRequest(Dictionary& in) {
  ModeRequest request;
  request.room_code = KeyText(in, "房间编号");
  request.room_name = KeyText(in, "房间名称");
  request.room_type = KeyText(in, "房间类型编号");
  request.room_type_name = KeyText(in, "房间类型名称");
  request.mode_code = KeyText(in, "模式编号");
  request.mode_name = KeyText(in, "模式名称");
  request.start = KeyText(in, "开始时间");
  request.end = KeyText(in, "结束时间");
  request.fashion = KeyText(in, "计算方式");
  request.guests = KeyText(in, "进场人数");
  const std::string day = KeyText(in, "日期");

  if (request.start.empty()) request.start = FormatMoment(Now(), kMomentPattern);
  // With a day given the start's own date is dropped, so a time of day alone
  // does there.
  if (!day.empty()) request.start = FormatMoment(day, kDatePattern) + " " + FormatMoment(request.start, kTimePattern);
  const Moment start = RequireHostMoment("开始时间", request.start);
  request.start = FormatMoment(start, kMomentPattern);
  // The default end is exactly one day later: a start of 2024-05-06 10:00:00 gives 2024-05-07
  // 10:00:00.
  request.end = request.end.empty() ? FormatMoment(AddDays(start, 1), kMomentPattern)
                                    : HostMomentText("结束时间", request.end);
  return request;
}

std::string FirstValue(DatabaseGateway& gateway, const std::string& rest, std::vector<Value> params) {
  std::string value;
  // The dialect adds the first-row limit to the select; value starts empty and stays so when no
  // row comes back.
  QueryValueOnce(gateway, Statement{gateway.Dialect().SelectFirstRow(rest), std::move(params)}, value);
  return value;
}

int16_t GetAllMode(const RunModeLookup& get_run_mode_on, DictionaryRef in_data_dic, CollectionRef& out_coll) {
  // Every inner GetRunModeOn binds the thread's gateway afresh; this call's
  // own queries stay on the gateway held here.
  const GatewayRef gateway = ThreadGateway();

  // Checked before any query, so an unset dictionary fails by name.
  if (!in_data_dic) RaiseNamedError(kErrObjectNotSet, "GetAllMode needs the dictionary InDataDic");
  ModeRequest request = ReadModeRequest(*in_data_dic);

  // A given name overrides its code; a name that matches nothing leaves the code empty, which
  // drops that filter instead of failing.
  if (!request.room_name.empty()) {
    request.room_code = FirstValue(*gateway, "房间编号 FROM 房间表 WHERE 房间名称 = ?", {Value(request.room_name)});
  }
  if (!request.room_type_name.empty()) {
    request.room_type =
        FirstValue(*gateway, "房间类型编号 FROM 房间类型表 WHERE 房间类型名称 = ?", {Value(request.room_type_name)});
  }
  if (!request.mode_name.empty()) {
    request.mode_code = FirstValue(*gateway, "模式编号 FROM 模式说明表 WHERE 模式描述 = ?", {Value(request.mode_name)});
  }

  const std::vector<std::string> room_types =
      LoadRoomTypes(*gateway, request.room_code, request.room_type, LeadingNumber(request.guests));

  // The day window rows are read once and shared by every room type.
  const CollectionRef day_rows =
      QueryRowList(*gateway, Statement{"SELECT 时段编号, 开始时间, 结束时间, 是否次日 FROM 模式时段表", {}});
  CollectionRef windows;
  // Windows are placed only from two days before the start's date to two days after, so no sample
  // lies beyond them.
  GetModeWindows(request.start, day_rows, windows);
  const std::vector<std::string> samples = SampleMoments(windows, request.start, request.end);

  for (const std::string& type_code : room_types) {
    // The default flag is compared with the text 1, and the requested mode and calculation method
    // narrow the match further.
    Statement default_mode{"模式编号 FROM 模式说明表 WHERE 房间类型编号 = ? AND 是否默认使用 = ?", {Value(type_code), Value("1")}};
    if (!request.mode_code.empty()) {
      default_mode.sql += " AND 模式编号 = ?";
      default_mode.params.emplace_back(request.mode_code);
    }
    if (!request.fashion.empty()) {
      default_mode.sql += " AND 计算方式 = ?";
      default_mode.params.emplace_back(request.fashion);
    }
    // No match gives an empty code, which the lookup takes as no mode filter.
    const std::string default_code = FirstValue(*gateway, default_mode.sql, default_mode.params);

    CollectionRef modes = Collection::New();
    // All samples append into one collection, so a mode in force at several samples appears once
    // per sample.
    for (const std::string& sample : samples) get_run_mode_on(sample, modes, "", default_code, "", type_code);

    for (int i = 1; i <= modes->Count(); ++i) {
      // The name is read from the table by code, not taken from the request's 房间类型名称.
      const std::string type_name =
          FirstValue(*gateway, "房间类型名称 FROM 房间类型表 WHERE 房间类型编号 = ?", {Value(type_code)});
      CollectionRef record = RoomTypeModeRecord(type_code, type_name, ReadRunModeRecord(modes->Item(i)));
      // Checked only when a record is about to be added, so an unset collection passes when
      // nothing is found.
      if (!out_coll) RaiseNamedError(kErrObjectNotSet, "GetAllMode needs the collection OutColl");
      out_coll->Add(Value(record));
    }
  }
  // Always 0; failures are raised, not returned.
  return 0;
}

}  // namespace rovenna
