// Feeds hostile keys and values to the result message writer: names that are
// no XML names or carry prefixes, control characters, "]]>", invalid UTF-8,
// huge texts, rows longer than their captions, host objects that are no
// result entries, and earlier messages or any text as InXml, at times written
// in another encoding under a declaration naming it. The writer fails only
// as it refuses an entry whose captions, rows or values of a row pass the
// 16-bit counts (overflow, 6), leaving InXml as it was; every other message
// it gives back is either the InXml it was handed,
// byte for byte, or a document that two strict, namespace-aware parsers
// (libxml2 and expat) load under the declaration it carries; expat wherever
// it has that encoding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "entries/result_entry.h"
#include "functions/write_result_xml.h"
#include "rovenna/error.h"
#include "rovenna/value.h"
#include "support/strict_xml.h"

namespace {

using rovenna::Collection;
using rovenna::CollectionRef;
using rovenna::Value;

// A text, at times blown up to a huge one.
std::string Text(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(64);
  if (input.ConsumeIntegralInRange<int>(0, 31) == 0) {
    const std::string piece = text.empty() ? std::string("]]>") : text;
    const size_t repeat = input.ConsumeIntegralInRange<size_t>(1, 200000 / piece.size());
    text.clear();
    for (size_t i = 0; i < repeat; ++i) text += piece;
  }
  return text;
}

Value Entry(FuzzedDataProvider& input) {
  CollectionRef captions = Collection::New();
  const int caption_count = input.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < caption_count; ++i) captions->Add(Value(Text(input)));
  CollectionRef rows = Collection::New();
  const int row_count = input.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < row_count; ++i) {
    CollectionRef row = Collection::New();
    const int value_count = input.ConsumeIntegralInRange<int>(0, 6);
    for (int j = 0; j < value_count; ++j) {
      if (input.ConsumeBool()) {
        row->Add(Value(Text(input)));
      } else {
        row->Add(Value(input.ConsumeFloatingPoint<double>()));
      }
    }
    rows->Add(Value(row));
  }
  return Value(rovenna::MakeResultEntry(rows, captions));
}

Value AnyValue(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return Value(Text(input));
    case 1: return Value(input.ConsumeFloatingPoint<double>());
    case 2: return Value();
    case 3: return Value(Collection::New());  // a host list: no rows
    case 4: return Value::Nothing();
    default: return Entry(input);
  }
}

// `text` written in `encoding` under a declaration naming it (with a byte
// order mark for UTF-16); `text` itself when iconv cannot write it.
std::string InEncoding(const std::string& text, const char* encoding, const char* mark) {
  const std::string declared = std::string("<?xml version=\"1.0\" encoding=\"") +
                               (mark[0] != '\0' ? "UTF-16" : encoding) + "\"?>" + text;
  const std::optional<std::string> out = rovenna::testing::FromUtf8(declared, encoding);
  return out ? mark + *out : text;
}

// Any text, a plain name, or a prefixed one (bound when the earlier message
// declares the prefix "p").
std::string Key(FuzzedDataProvider& input, int i) {
  switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return input.ConsumeRandomLengthString(16);
    case 1: return "p:k" + std::to_string(i);
    default: return "k" + std::to_string(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string in_xml;
  if (input.ConsumeBool()) in_xml = input.ConsumeRandomLengthString(256);  // an earlier message, or anything
  switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 1: in_xml = InEncoding(in_xml, "ISO-8859-1", ""); break;
    case 2: in_xml = InEncoding(in_xml, "GBK", ""); break;
    case 3: in_xml = InEncoding(in_xml, "UTF-16LE", "\xFF\xFE"); break;
    case 4: in_xml = InEncoding(in_xml, "UTF-16BE", "\xFE\xFF"); break;
    case 5: in_xml = InEncoding(in_xml, "IBM037", ""); break;
    default: break;  // as it is, in UTF-8 or under any declaration it holds
  }
  const std::string original = in_xml;
  rovenna::DictionaryRef condition = rovenna::Dictionary::New();
  const int keys = input.ConsumeIntegralInRange<int>(0, 8);
  for (int i = 0; i < keys; ++i) {
    const std::string key = Key(input, i);
    if (!condition->Exists(key)) condition->Add(key, AnyValue(input));
  }
  try {
    rovenna::WriteResultXml(condition, in_xml);
  } catch (const rovenna::CallError& error) {
    // The expected refusal: more than 16 bits count, and nothing written.
    if (error.number() != rovenna::kErrOverflow || in_xml != original) std::abort();
    return 0;
  }
  // What the writer produced must be a message that loads under its
  // declaration; text it was handed and could not load comes back as it was.
  if (in_xml != original) {
    if (!rovenna::testing::LoadsWithLibxml2(in_xml)) std::abort();
    if (!rovenna::testing::LoadsWithExpat(in_xml) && !rovenna::testing::ExpatLacksEncoding(in_xml)) std::abort();
  }
  if (original.empty() && !in_xml.empty() && !rovenna::testing::LoadsStrictly(in_xml)) std::abort();
  return 0;
}
