// Visits added to the demo venue by the end-to-end tests.
#pragma once

#include <string>

#include "platform/sqlite_gateway.h"
#include "support/test_support.h"

namespace rovenna {

// Visit V2 on the demo venue (Monday 2026-12-14): a large-room package
// (0203, 150 for an hour) in B02 from 14:00 to 15:00, then a move to A01
// under the small-room singing mode 0103 (time type 3: 40 paid minutes of
// every 60 at 60 an hour), running since 15:00.
inline constexpr char kVisit[] = R"sql(
INSERT INTO 模式说明表 (模式编号, 模式描述, 房间类型编号, 有效开始时间, 有效结束时间, 是否默认使用, 是否打折, 最低使用时间) VALUES
  ('0103', '小包欢唱', '01', '10:00:00', '18:00:00', '0', '1', 40),
  ('0203', '大包套餐', '02', '10:00:00', '18:00:00', '0', '0', 0);
INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, 会员折后基价,
                        最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间) VALUES
  ('0103', 'MONDAY', '10:00:00', '18:00:00', '0', 60, 1, 60, 48, 100, 80, 40, '3', 60),
  ('0203', 'MONDAY', '10:00:00', '18:00:00', '1', 150, 1, 150, 120, 400, 320, 60, '1', 0),
  ('0104', 'MONDAY', '08:00:00', '12:00:00', '0', 60, 1, 60, 48, 0, 0, 0, '1', 0);
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 进场人数) VALUES ('V2', 'M2', 'B02', 5), ('V2', 'M2', 'A01', 5);
INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 模式编号, 开始时间, 结束时间) VALUES
  ('V2', 'M2', 'B02', '0203', '2026-12-14 14:00:00', '2026-12-14 15:00:00'),
  ('V2', 'M2', 'A01', '0103', '2026-12-14 15:00:00', '2026-12-14 15:00:00'),
  ('V3', 'M3', 'A02', '0104', '2026-12-14 20:00:00', '2026-12-14 21:00:00');
)sql";

// The demo venue in a new file at `path`, with visit V2 added: "" or why it
// could not be made.
inline std::string DemoVenueWithVisit(const std::string& path) {
  testing::DemoTemplate().CopyTo(path);
  SqliteGateway gateway;
  if (gateway.OpenFile(path, false) != 0 || gateway.ExecuteScript(kVisit) != 0) return gateway.LastError();
  return "";
}

}  // namespace rovenna
