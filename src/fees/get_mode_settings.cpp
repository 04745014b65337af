#include "fees/get_mode_settings.h"

#include <array>
#include <string_view>

#include "common/call_reads.h"
#include "common/thread_state.h"

namespace rovenna {
namespace {

struct SettingKey {
  std::string_view key;
  std::string_view lower;
  std::string_view upper;
};

// The settings in record order with the one-letter codes that configure them.
constexpr std::array<SettingKey, 8> kSettingKeys{{
    {"选房忽略时间", "s", "S"},
    {"开房忽略时间", "o", "O"},
    {"关房忽略时间", "c", "C"},
    {"基本时间单位", "b", "B"},
    {"进位时间", "i", "I"},
    {"超时允许值", "e", "E"},
    {"首段价格持续", "f", "F"},
    {"计算过程输出", "z", "Z"},
}};

// The key that a "描述码" configures, or an empty view when it names none.
std::string_view KeyOfCode(const std::string& code) {
  for (const SettingKey& setting : kSettingKeys) {
    if (code == setting.lower || code == setting.upper) return setting.key;
  }
  return {};
}

}  // namespace

Value ModeSetting(const CallReads& reads, const std::string& mode_code, std::string_view key) {
  Value setting(int16_t{0});
  for (const ChangeRow* row : reads.ChangesOf(mode_code)) {
    if (KeyOfCode(row->code) == key) setting = row->content;
  }
  return setting;
}

int16_t GetModeSettings(const std::string& mode_code, CollectionRef& settings) {
  CollectionRef record = Collection::New();
  for (const SettingKey& setting : kSettingKeys) record->Add(Value(int16_t{0}), std::string(setting.key));

  // Rows of mode "00" apply to every mode; no order is asked for, so when both
  // configure one letter the row the database returns last wins.
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  for (const ChangeRow* row : reads->ChangesOf(mode_code)) {
    const std::string_view key = KeyOfCode(row->code);
    if (key.empty()) continue;
    // A configured entry moves to the end of the record.
    record->Remove(std::string(key));
    record->Add(row->content, std::string(key));
  }
  settings = record;
  return 0;
}

}  // namespace rovenna
