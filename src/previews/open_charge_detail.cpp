/*
 * Shares one preview path between opening a room and continuing a bill: ReadStayInputs fills the
 * row and request, the mode in force at "现在时间" is required, the segment is placed, one charge row
 * is fetched and added with the segment's slot price and minimum amount. Continuing only switches
 * off reading the discount flag and writing the top-up.
 */
#include "previews/open_charge_detail.h"

#include <string>

#include "platform/moment.h"
#include "previews/preview_segment.h"

namespace rovenna {

namespace {

int16_t ChargeDetailPreview(DictionaryRef& condition, bool continuing) {
  PreviewChargeRow row;
  PreviewSegmentRequest request;
  ReadStayInputs(condition, row, request);

  // The mode is looked up at "现在时间", which must be given.
  RequireHostMoment("现在时间", row.occurred);
  // The moment check runs before the lookup, so an empty "现在时间" fails naming its key rather than
  // as a missing mode.
  const RunModeRecord record = RequirePreviewMode(row.occurred, row.mode_code);
  request.read_discount_flag = !continuing;
  request.write_top_up = !continuing;
  row.segment = PlacePreviewSegment(record, request);

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  FetchPreviewChargeRow(row, rows, &captions);

  AddChargePreview(condition, rows, captions, row.segment.slot_price, row.segment.min_amount);
  return 0;
}

}  // namespace

int16_t OpenChargeDetail(DictionaryRef& condition) { return ChargeDetailPreview(condition, false); }

int16_t ContinueChargeDetail(DictionaryRef& condition) { return ChargeDetailPreview(condition, true); }

}  // namespace rovenna
