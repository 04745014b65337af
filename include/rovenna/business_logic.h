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

  // Billing modes (subsystem 2).
  // The modes in force for a room or room type at `now_time`, with their slot
  // prices, appended to `run_mode_info`.
  int16_t GetRunModeOn(const std::string& now_time, CollectionRef& run_mode_info, const std::string& room_code = "",
                       const std::string& mode_code = "", const std::string& account_fashion = "",
                       const std::string& room_type = "");
  // The modes with slot prices over a period, room type by room type.
  int16_t GetAllMode(DictionaryRef in_data_dic, CollectionRef& out_coll);
  // The blocks of modes in force from a moment up to a requested end.
  int16_t GetAllModeByTime(DictionaryRef in_data_dic, CollectionRef& out_coll);

  // Function lists (subsystem 6).
  // Runs the function list named by `condition` "功能名称": each provider adds
  // its entry to `condition`, then every key of `condition` is appended to the
  // XML message `in_xml`. Returns 0; a failed list ends the call with its
  // error and leaves `in_xml` unchanged. `batch_code`, `room_code` and
  // `reckoning_type` take no part.
  int16_t ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                      DictionaryRef condition, int16_t& reckoning_type);
  int16_t ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                      DictionaryRef condition = nullptr);

  // Room fee and charge segments (subsystem 3).
  // Prices the charge segments of a room's current bill again up to the close
  // time and replaces them; -1 when writing failed (nothing changed).
  int16_t ForMatCharge(DictionaryRef in_date);
  // Cuts a room's charge segments back to a moment; -1 on any failure.
  int16_t BakUpCharge(DictionaryRef in_date);
  // Refreshes the historic room fee of every room movement of a room's bill.
  int16_t ConsumeQuery(DictionaryRef in_date);
  // The fee of a period under one mode.
  double AccountRoom(DictionaryRef in_date);
  // Copies the rows of the host's query into a table of the current or
  // another database; -1 on any failure (nothing copied).
  int16_t BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                       const std::string& cause_table, const std::string& cause_date_base = "");

  // Checkout (subsystem 4).
  // Discounts, rounding and the amount to collect on top of the checkout
  // figures the host holds in `out_coll` (replaced or added).
  int16_t RoomReckB(const std::string& batch_code, const std::string& buy_code, DictionaryRef condition_dic,
                    DictionaryRef& out_coll);
  // Appends the 38 checkout figure names to `my_out` and sets `my_path` to the
  // component's folder; touches no database. Returns an empty value.
  Value ShowMe(CollectionRef& my_out, std::string& my_path);
  // Adds the 37 checkout figures of a stay to `out_coll`; `reckoning_type` 0
  // ends open charge segments at "现在时间", 1 at "预置时间".
  int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        DictionaryRef condition, DictionaryRef& out_coll, int16_t& reckoning_type);
  int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        DictionaryRef condition, DictionaryRef& out_coll);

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
