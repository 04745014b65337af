/*
 * Builds the open-room mode list from the call's shared reads: the chosen mode's row when the code
 * is known, then the default modes of its room type when that row is not itself default. The
 * captions are fixed to the two columns each row carries.
 */
#include "previews/open_mode_list.h"

#include <memory>
#include <string>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"
#include "previews/append_default_modes.h"

namespace rovenna {

int16_t OpenModeList(DictionaryRef& condition) {
  const std::string mode_code = ReadInput(condition, "模式编号");

  CollectionRef rows = Collection::New();
  // The gateway reference is held in a local while the call's reads are taken from it.
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  // An unknown code adds no row; HoldsDefaultMode is then false, so the defaults are still
  // appended.
  if (const ModeRow* mode = reads->Mode(mode_code)) rows->Add(Value(ModeListRow(*mode)));
  CollectionRef captions = Collection::New();
  captions->Add(Value("模式编号"));
  captions->Add(Value("是否默认使用"));
  // The default modes of the chosen mode's room type.
  if (!HoldsDefaultMode(rows)) AppendDefaultModesByType(mode_code, rows);

  AddEntry(condition, "模式列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
