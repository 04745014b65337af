/*
 * Builds the two algorithm lists of an unstarted stay from texts that earlier previews added. Each
 * Algorithm pairs a code and label with the value it would give; PreviewAlgorithmList turns them
 * into rows under one value key and wraps them with AlgorithmListEntry. Most algorithms repeat the
 * same price or minimum; a few are fixed at "0", and the per-head one is a product.
 */
#include "previews/open_room_fee_algo_list.h"

#include <string>
#include <vector>

#include "entries/algorithm_list_entry.h"
#include "entries/result_entry.h"
#include "platform/text_rules.h"

namespace rovenna {

namespace {

// The number of an input, written back as text ("0" when absent or empty).
std::string NumberInput(const DictionaryRef& condition, const std::string& key) {
  // The leading number is written back with NumberText, so every row built from one input shows
  // the same text.
  return NumberText(LeadingNumber(ReadInput(condition, key)));
}

// One algorithm: its code, the value it gives and its label.
struct Algorithm {
  const char* code;
  std::string value;
  const char* label;
};

// An algorithm list, the value of each row under `value_key`.
CollectionRef PreviewAlgorithmList(const std::string& value_key, const std::vector<Algorithm>& algorithms) {
  CollectionRef rows = Collection::New();
  for (const Algorithm& algorithm : algorithms) {
    // Rows keep the order of the algorithms vector.
    rows->Add(Value(AlgorithmListRow(algorithm.code, value_key, algorithm.value, algorithm.label)));
  }
  return AlgorithmListEntry(value_key, rows);
}

}  // namespace

int16_t OpenRoomFeeAlgoList(DictionaryRef& condition) {
  const std::string price = NumberInput(condition, "时段价格");
  // Codes "0" and "103" always give "0"; the other six all give the normalised slot price.
  AddEntry(condition, "房费算法列表",
           Value(PreviewAlgorithmList("房费", {{"0", "0", "分钟"},
                                              {"1", price, "结帐房间"},
                                              {"101", price, "开房房间"},
                                              {"108", price, "最大房费"},
                                              {"200", price, "累加房费"},
                                              {"211", price, "平均房费"},
                                              {"212", price, "最小房费"},
                                              {"103", "0", "新计时"}})));
  return 0;
}

int16_t OpenMinConsumeAlgoList(DictionaryRef& condition) {
  const std::string minimum = NumberInput(condition, "最低消费金额");
  const std::string persons = NumberInput(condition, "人数");
  // The product of minimum and guests, for example a minimum of 200 with 3 guests gives 600,
  // passes through CheckFinite before being written as text.
  const std::string per_head = NumberText(CheckFinite(LeadingNumber(minimum) * LeadingNumber(persons)));
  // Code "387" always gives "0"; "209" alone uses the per-head product.
  AddEntry(condition, "最低消费算法列表",
           Value(PreviewAlgorithmList("最低消费", {{"100", minimum, "结帐房间"},
                                                  {"101", minimum, "开房房间"},
                                                  {"108", minimum, "低消最大"},
                                                  {"125", minimum, "低消汇总"},
                                                  {"126", minimum, "低消平均"},
                                                  {"130", minimum, "低消最小"},
                                                  {"139", minimum, "使用时间最长"},
                                                  {"209", per_head, "开房人头"},
                                                  {"387", "0", "按分钟"}})));
  return 0;
}

}  // namespace rovenna
