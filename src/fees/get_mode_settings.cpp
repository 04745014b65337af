#include "fees/get_mode_settings.h"

#include <array>
#include <string_view>

#include "common/thread_state.h"
#include "platform/row_queries.h"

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

int16_t GetModeSettings(const std::string& mode_code, CollectionRef& settings) {
  CollectionRef record = Collection::New();
  for (const SettingKey& setting : kSettingKeys) record->Add(Value(int16_t{0}), std::string(setting.key));

  // Rows of mode "00" apply to every mode; no order is asked for, so when both
  // configure one letter the row the database returns last wins.
  const CollectionRef rows = QueryRowList(
      *ThreadGateway(),
      Statement{"SELECT 描述码, 内容 FROM 变价表 WHERE 模式编号 = ? OR 模式编号 = ?", {Value("00"), Value(mode_code)}});
  for (int i = 1; i <= rows->Count(); ++i) {
    const Value& row = rows->Item(i);
    const std::string_view key = KeyOfCode(row.Item("描述码").ToText());
    if (key.empty()) continue;
    // A configured entry moves to the end of the record.
    record->Remove(std::string(key));
    record->Add(row.Item("内容"), std::string(key));
  }
  settings = record;
  return 0;
}

}  // namespace rovenna
