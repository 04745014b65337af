-- Generated from db/schema.sql by `rovenna schema --dialect sqlserver`: edit that file and generate this one again.
-- Rovenna: database of the karaoke venue (SQL Server).
--
-- Every table and column keeps the Chinese name the front desk and the
-- billing rules use.  Conventions of this schema:
--   * codes, flags ('1' yes / '0' no), moments ('yyyy-mm-dd hh:mm:ss'),
--     dates ('yyyy-mm-dd') and times of day ('hh:mm:ss', '24:00:00' allowed)
--     are TEXT, so a code such as '1.0' or '00' is kept exactly as written;
--   * amounts, prices, rates and discount factors are NUMERIC;
--   * persons and minutes are INTEGER;
--   * text columns default to '' and flags to '0', so a row inserted without
--     them compares as the billing rules expect (an empty 出房时间 means the
--     guests are still in the room);
--   * 序号 is the row identity the database assigns where single rows are
--     updated or deleted; inserts leave it out;
--   * indexes are single-column equality look-ups (visit, bill, mode, room),
--     so rows that match the same key keep coming back in the order they
--     were recorded; the small set-up tables (parameters, per-mode settings)
--     need none.  Where a look-up names a visit and its bill together, an
--     index on both finds the bill's few rows at once, still in recorded
--     order (it has no third column, which would reorder them).
--
-- Load on a server:  rovenna init --connection "<ODBC connection string>"

------------------------------------------------------------------------------
-- Rooms and room types
------------------------------------------------------------------------------

-- Kinds of private room (small, large, ...).
CREATE TABLE 房间类型表 (
    房间类型编号   nvarchar(64) PRIMARY KEY,
    房间类型名称   nvarchar(max) DEFAULT N''
);

-- The rooms.  A room is found by its code, its name or its logical number;
-- 当前买单号 holds the bill now in the room ('' when the room is free).
CREATE TABLE 房间表 (
    房间编号       nvarchar(64) PRIMARY KEY,
    房间名称       nvarchar(max) DEFAULT N'',
    房间逻辑号     nvarchar(max) DEFAULT N'',
    房间状态编号   nvarchar(max) DEFAULT N'0',
    当前买单号     nvarchar(max) DEFAULT N'',
    房间类型编号   nvarchar(max) DEFAULT N'',
    标准人数       int DEFAULT 0,
    房间服务费     decimal(28, 8) DEFAULT 0,   -- service-fee rate on the room fee, 0.1 = 10 %
    酒水服务费     decimal(28, 8) DEFAULT 0    -- service-fee rate on drinks
);

------------------------------------------------------------------------------
-- Billing modes and time-slot prices
------------------------------------------------------------------------------

-- Billing modes, one row per mode.  A mode belongs to one room type and is
-- valid every day from 有效开始时间 to 有效结束时间 (an end not after the
-- start runs past midnight).  是否默认使用 '1' marks the default mode of its
-- room type.
CREATE TABLE 模式说明表 (
    模式编号       nvarchar(64) PRIMARY KEY,
    模式描述       nvarchar(max) DEFAULT N'',
    房间类型编号   nvarchar(64) DEFAULT N'',
    计算方式       nvarchar(max) DEFAULT N'0', -- calculation class ('0' timed modes)
    有效开始时间   nvarchar(max) DEFAULT N'00:00:00',
    有效结束时间   nvarchar(max) DEFAULT N'24:00:00',
    是否默认使用   nvarchar(max) DEFAULT N'0',
    是否打折       nvarchar(max) DEFAULT N'0',
    打折方式       nvarchar(max) DEFAULT N'',
    是否段内       nvarchar(max) DEFAULT N'0', -- '1' tops a stay up to 最低使用时间
    最低使用时间   int DEFAULT 0,          -- minutes
    开房忽略时间   int DEFAULT 0,          -- minutes not charged at opening
    是否条件       nvarchar(max) DEFAULT N'0',
    是否包段       nvarchar(max) DEFAULT N'0',
    是否替换使用   nvarchar(max) DEFAULT N'0',
    转入模式编号   nvarchar(max) DEFAULT N'',
    其它费用       decimal(28, 8) DEFAULT 0,
    详细描述       nvarchar(max) DEFAULT N'',
    模式类型编号   nvarchar(max) DEFAULT N''
);
CREATE INDEX 模式说明表_房间类型编号 ON 模式说明表 (房间类型编号);

-- Which modes may be used in which rooms.
CREATE TABLE 模式对应表 (
    模式编号       nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(64) DEFAULT N''
);
CREATE INDEX 模式对应表_模式编号 ON 模式对应表 (模式编号);
CREATE INDEX 模式对应表_房间编号 ON 模式对应表 (房间编号);

-- Priced time slots of each mode.  日期 holds either a calendar date
-- 'yyyy-mm-dd' (a dated row, preferred for that day) or a weekday name in
-- capitals ('MONDAY' ...); it compares without case.  A slot whose start is
-- at or after its end runs past midnight.
-- 基价类型: '0' by the minute (基价 per hour), '1' flat price, '2' blocks,
-- '3' fixed length, '9' tiers.  最低消费类型: '0' amount, '1' per person.
CREATE TABLE 时段价格表 (
    模式编号       nvarchar(64) DEFAULT N'',
    日期           nvarchar(max) COLLATE Latin1_General_100_CI_AS DEFAULT N'',
    日期类型       nvarchar(max) DEFAULT N'0',
    开始时间       nvarchar(max) DEFAULT N'00:00:00',
    结束时间       nvarchar(max) DEFAULT N'24:00:00',
    基价类型       nvarchar(max) DEFAULT N'0',
    基价           decimal(28, 8) DEFAULT 0,
    折扣           decimal(28, 8) DEFAULT 1,
    折后基价       decimal(28, 8) DEFAULT 0,   -- 0 means 基价 x 折扣
    会员折后基价   decimal(28, 8) DEFAULT 0,   -- 0 means 基价 x 会员折扣
    会员折扣       decimal(28, 8) DEFAULT 1,
    最低消费类型   nvarchar(max) DEFAULT N'0',
    最低消费金额   decimal(28, 8) DEFAULT 0,
    会员最低消费   decimal(28, 8) DEFAULT 0,
    最低消费时间   int DEFAULT 0,          -- minutes of the fixed block
    时间类型       nvarchar(max) DEFAULT N'',
    标准消费时间   int DEFAULT 0,          -- minutes
    最低人数       int DEFAULT 0,
    人数类型       nvarchar(max) DEFAULT N'0',
    标准人数       int DEFAULT 0
);
CREATE INDEX 时段价格表_模式编号 ON 时段价格表 (模式编号);

-- Day windows into which the venue cuts its day (afternoon, evening, ...).
CREATE TABLE 模式时段表 (
    时段编号       nvarchar(max) DEFAULT N'',
    开始时间       nvarchar(max) DEFAULT N'00:00:00',
    结束时间       nvarchar(max) DEFAULT N'24:00:00',
    是否次日       nvarchar(max) DEFAULT N'0'  -- '1' when the window ends on the next day
);

-- Per-mode settings, one row per one-letter setting code (描述码); rows of
-- mode '00' apply to every mode.  'f' = the first slot's price holds for
-- the whole stay.
CREATE TABLE 变价表 (
    模式编号       nvarchar(max) DEFAULT N'',
    描述码         nvarchar(max) DEFAULT N'',
    内容           nvarchar(max) DEFAULT N''
);

-- The mode currently set for a room.
CREATE TABLE 刷新表 (
    房间编号       nvarchar(64) DEFAULT N'',
    模式编号       nvarchar(max) DEFAULT N''
);
CREATE INDEX 刷新表_房间编号 ON 刷新表 (房间编号);

------------------------------------------------------------------------------
-- Parameters and formulas
------------------------------------------------------------------------------

-- Billing parameters: 参数关键字 names the rule, 结果 holds its value;
-- the billing rules read the rows of 条件类型 '0'.
CREATE TABLE 参数表 (
    参数关键字     nvarchar(max) DEFAULT N'',
    结果           nvarchar(max) DEFAULT N'',
    条件类型       nvarchar(max) DEFAULT N'0'
);

-- Checkout formulas by name.
CREATE TABLE 系统公式表 (
    公式编号       nvarchar(64) PRIMARY KEY,
    公式名称       nvarchar(64) DEFAULT N''
);
CREATE INDEX 系统公式表_公式名称 ON 系统公式表 (公式名称);

-- The condition of a formula: an expression whose outcome ('1' true,
-- '0' false, or a value) chooses the result row.  Tokens are separated by
-- single blanks.
CREATE TABLE 系统公式条件表 (
    公式编号       nvarchar(64) DEFAULT N'',
    条件表达式     nvarchar(max) DEFAULT N''
);
CREATE INDEX 系统公式条件表_公式编号 ON 系统公式条件表 (公式编号);

-- The expressions of a formula, one per condition outcome; 是否默认使用 '1'
-- marks the one used when no row answers the outcome.
CREATE TABLE 系统公式结果表 (
    公式编号       nvarchar(64) DEFAULT N'',
    表达式结果     nvarchar(max) DEFAULT N'',
    公式           nvarchar(max) DEFAULT N'',
    是否默认使用   nvarchar(max) DEFAULT N'0'
);
CREATE INDEX 系统公式结果表_公式编号 ON 系统公式结果表 (公式编号);

-- Function lists the front desk runs by name: each row calls one data
-- function (函数名称, e.g. 'FB0003S') in 运算顺序 order.
CREATE TABLE 功能函数调用表 (
    功能名称       nvarchar(64) DEFAULT N'',
    函数名称       nvarchar(max) DEFAULT N'',
    是否有效       nvarchar(64) DEFAULT N'1',
    运算顺序       int DEFAULT 0
);
CREATE INDEX 功能函数调用表_功能名称 ON 功能函数调用表 (功能名称, 是否有效, 运算顺序);

------------------------------------------------------------------------------
-- Stays: room movements and charge segments (live and history)
------------------------------------------------------------------------------

-- Room movements of a bill: one row per opening, move, merge or
-- continuation.  操作类型: '开房', '转入', '转出', '并入', '并出', '续单',
-- '入房'.  出房时间 stays '' while the guests are in the room.
CREATE TABLE 消费位置明细表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',   -- the visit
    买单号         nvarchar(64) DEFAULT N'',   -- the bill
    房间编号       nvarchar(64) DEFAULT N'',
    计费单号       nvarchar(max) DEFAULT N'',  -- ties the movement to its charge segments
    操作类型       nvarchar(max) DEFAULT N'',
    进房时间       nvarchar(max) DEFAULT N'',
    出房时间       nvarchar(max) DEFAULT N'',
    是否首次开房   nvarchar(max) DEFAULT N'0',
    进场人数       int DEFAULT 0,
    发生时间       nvarchar(max) DEFAULT N'',
    娱乐号         nvarchar(max) DEFAULT N'',
    当前最低消费   decimal(28, 8) DEFAULT 0,
    历史房费       decimal(28, 8) DEFAULT 0,   -- room fee so far, refreshed on request
    历史房费时间   nvarchar(max) DEFAULT N'',
    房间服务费     decimal(28, 8) DEFAULT 0,   -- service-fee rates that apply to this stay
    酒水服务费     decimal(28, 8) DEFAULT 0,
    酒水费服务费   decimal(28, 8) DEFAULT 0
);
CREATE INDEX 消费位置明细表_批次号 ON 消费位置明细表 (批次号);
CREATE INDEX 消费位置明细表_买单号 ON 消费位置明细表 (买单号);
CREATE INDEX 消费位置明细表_房间编号 ON 消费位置明细表 (房间编号);
-- A bill's movements by visit, bill (and room): without it a look-up in a
-- busy room walks every earlier bill of that room.
CREATE INDEX 消费位置明细表_批次号_买单号 ON 消费位置明细表 (批次号, 买单号);

-- Room movements of closed visits (same columns).
CREATE TABLE 消费位置明细历史表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(max) DEFAULT N'',
    计费单号       nvarchar(max) DEFAULT N'',
    操作类型       nvarchar(max) DEFAULT N'',
    进房时间       nvarchar(max) DEFAULT N'',
    出房时间       nvarchar(max) DEFAULT N'',
    是否首次开房   nvarchar(max) DEFAULT N'0',
    进场人数       int DEFAULT 0,
    发生时间       nvarchar(max) DEFAULT N'',
    娱乐号         nvarchar(max) DEFAULT N'',
    当前最低消费   decimal(28, 8) DEFAULT 0,
    历史房费       decimal(28, 8) DEFAULT 0,
    历史房费时间   nvarchar(max) DEFAULT N'',
    房间服务费     decimal(28, 8) DEFAULT 0,
    酒水服务费     decimal(28, 8) DEFAULT 0,
    酒水费服务费   decimal(28, 8) DEFAULT 0
);
CREATE INDEX 消费位置明细历史表_批次号 ON 消费位置明细历史表 (批次号);
CREATE INDEX 消费位置明细历史表_买单号 ON 消费位置明细历史表 (买单号);

-- Charge segments of a stay: one row per stretch billed in one room under
-- one mode.  A segment whose 结束时间 equals its 开始时间 is still running.
CREATE TABLE 消费计费明细表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(64) DEFAULT N'',
    计费单号       nvarchar(64) DEFAULT N'',
    发生时间       nvarchar(max) DEFAULT N'',
    计费类型       nvarchar(max) DEFAULT N'0',
    模式编号       nvarchar(max) DEFAULT N'',
    开始时间       nvarchar(max) DEFAULT N'',
    结束时间       nvarchar(max) DEFAULT N'',
    是否整体计时   nvarchar(max) DEFAULT N'0',
    最低消费       decimal(28, 8) DEFAULT 0,
    房费基价       decimal(28, 8) DEFAULT 0,
    人数           int DEFAULT 0,
    让时时间       int DEFAULT 0,          -- free minutes granted
    位置类型       nvarchar(max) DEFAULT N'0',
    是否自动续房   nvarchar(max) DEFAULT N'0',
    房间费应收     decimal(28, 8) DEFAULT 0,
    是否打折       nvarchar(max) DEFAULT N'0',
    是否补时       nvarchar(max) DEFAULT N'0',
    是否续房       nvarchar(max) DEFAULT N'0',
    计费分组       nvarchar(max) DEFAULT N'1',
    打折方式       nvarchar(max) DEFAULT N'',
    房费           decimal(28, 8) DEFAULT 0
);
CREATE INDEX 消费计费明细表_批次号 ON 消费计费明细表 (批次号);
CREATE INDEX 消费计费明细表_买单号 ON 消费计费明细表 (买单号);
CREATE INDEX 消费计费明细表_计费单号 ON 消费计费明细表 (计费单号);
CREATE INDEX 消费计费明细表_房间编号 ON 消费计费明细表 (房间编号);

-- Charge segments of closed visits (same columns).
CREATE TABLE 消费计费明细历史表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(max) DEFAULT N'',
    计费单号       nvarchar(64) DEFAULT N'',
    发生时间       nvarchar(max) DEFAULT N'',
    计费类型       nvarchar(max) DEFAULT N'0',
    模式编号       nvarchar(max) DEFAULT N'',
    开始时间       nvarchar(max) DEFAULT N'',
    结束时间       nvarchar(max) DEFAULT N'',
    是否整体计时   nvarchar(max) DEFAULT N'0',
    最低消费       decimal(28, 8) DEFAULT 0,
    房费基价       decimal(28, 8) DEFAULT 0,
    人数           int DEFAULT 0,
    让时时间       int DEFAULT 0,
    位置类型       nvarchar(max) DEFAULT N'0',
    是否自动续房   nvarchar(max) DEFAULT N'0',
    房间费应收     decimal(28, 8) DEFAULT 0,
    是否打折       nvarchar(max) DEFAULT N'0',
    是否补时       nvarchar(max) DEFAULT N'0',
    是否续房       nvarchar(max) DEFAULT N'0',
    计费分组       nvarchar(max) DEFAULT N'1',
    打折方式       nvarchar(max) DEFAULT N'',
    房费           decimal(28, 8) DEFAULT 0
);
CREATE INDEX 消费计费明细历史表_批次号 ON 消费计费明细历史表 (批次号);
CREATE INDEX 消费计费明细历史表_买单号 ON 消费计费明细历史表 (买单号);
CREATE INDEX 消费计费明细历史表_计费单号 ON 消费计费明细历史表 (计费单号);

-- Head counts per mode of a stay, used when a slot's minimum is charged
-- per person.
CREATE TABLE 消费计费表 (
    批次号         nvarchar(max) DEFAULT N'',
    买单号         nvarchar(max) DEFAULT N'',
    房间编号       nvarchar(max) DEFAULT N'',
    模式编号       nvarchar(64) DEFAULT N'',
    人数           int DEFAULT 0
);
CREATE INDEX 消费计费表_模式编号 ON 消费计费表 (模式编号);

------------------------------------------------------------------------------
-- Drinks
------------------------------------------------------------------------------

-- Drink master.
CREATE TABLE 酒水表 (
    酒水编号       nvarchar(64) PRIMARY KEY,
    酒水名称       nvarchar(max) DEFAULT N''
);

-- Drinks as sold in a bar area (name, unit word, package scheme, flags).
CREATE TABLE 酒水区域表 (
    区域编号       nvarchar(64) DEFAULT N'',
    酒水区域编号   nvarchar(64) DEFAULT N'',
    酒水编号       nvarchar(max) DEFAULT N'',
    酒水区域名称   nvarchar(max) DEFAULT N'',
    酒水区域量词   nvarchar(max) DEFAULT N'',
    是否组合       nvarchar(max) DEFAULT N'0', -- '1' a package
    组合方案编号   nvarchar(max) DEFAULT N'',
    最低折扣       decimal(28, 8) DEFAULT 1,
    统计分类编号   nvarchar(max) DEFAULT N'',
    酒水分类编号   nvarchar(max) DEFAULT N'',
    显示分类编号   nvarchar(max) DEFAULT N'',
    出品类型编号   nvarchar(max) DEFAULT N'',
    最小销售数量   decimal(28, 8) DEFAULT 1,
    吧台编号       nvarchar(max) DEFAULT N'',
    是否最低消费   nvarchar(max) DEFAULT N'1', -- '1' counts towards the minimum consumption
    是否打折       nvarchar(max) DEFAULT N'1'  -- '1' may be discounted
);
CREATE INDEX 酒水区域表_区域编号 ON 酒水区域表 (区域编号, 酒水区域编号);

-- Components of a package scheme.
CREATE TABLE 酒水区域组合表 (
    组合方案编号   nvarchar(64) DEFAULT N'',
    区域编号       nvarchar(max) DEFAULT N'',
    酒水区域编号   nvarchar(max) DEFAULT N'',
    酒水编号       nvarchar(max) DEFAULT N'',
    酒水区域名称   nvarchar(max) DEFAULT N'',
    酒水区域量词   nvarchar(max) DEFAULT N'',
    最小销售数量   decimal(28, 8) DEFAULT 1,
    组合顺序       nvarchar(max) DEFAULT N'1', -- '0' is the main item
    是否最低消费   nvarchar(max) DEFAULT N'1',
    是否打折       nvarchar(max) DEFAULT N'1'
);
CREATE INDEX 酒水区域组合表_组合方案编号 ON 酒水区域组合表 (组合方案编号);

-- Stored deliveries: the drinks a delivery brings into a room, per area.
CREATE TABLE 酒水配送内容表 (
    配送编号       nvarchar(64) DEFAULT N'',
    区域编号       nvarchar(64) DEFAULT N'',
    酒水区域编号   nvarchar(max) DEFAULT N'',
    配送价格       decimal(28, 8) DEFAULT 0,
    配送数量       decimal(28, 8) DEFAULT 0,
    配送金额       decimal(28, 8) DEFAULT 0,
    是否最低消费   nvarchar(max) DEFAULT N'1',
    是否打折       nvarchar(max) DEFAULT N'1'
);
CREATE INDEX 酒水配送内容表_配送编号 ON 酒水配送内容表 (配送编号, 区域编号);

-- Drinks and other items of a bill.  消费类型: '0' sale, '1' gift,
-- '2' return or exchange of a sale (negative quantity and amount),
-- '3' return of a gift.  组合顺序 '0' is the main item of a package.
CREATE TABLE 消费项目明细表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(64) DEFAULT N'',
    入帐编号       nvarchar(max) DEFAULT N'',
    区域编号       nvarchar(max) DEFAULT N'',
    酒水编号       nvarchar(max) DEFAULT N'',
    酒水区域编号   nvarchar(max) DEFAULT N'',
    酒水区域名称   nvarchar(max) DEFAULT N'',
    酒水区域量词   nvarchar(max) DEFAULT N'',
    是否组合       nvarchar(max) DEFAULT N'0',
    组合方案编号   nvarchar(max) DEFAULT N'',
    组合顺序       nvarchar(max) DEFAULT N'0',
    酒水价格       decimal(28, 8) DEFAULT 0,
    酒水数量       decimal(28, 8) DEFAULT 0,
    酒水金额       decimal(28, 8) DEFAULT 0,
    是否最低消费   nvarchar(max) DEFAULT N'1',
    是否打折       nvarchar(max) DEFAULT N'1',
    消费类型       nvarchar(max) DEFAULT N'0',
    发生时间       nvarchar(max) DEFAULT N''
);
CREATE INDEX 消费项目明细表_批次号 ON 消费项目明细表 (批次号);
CREATE INDEX 消费项目明细表_买单号 ON 消费项目明细表 (买单号);
CREATE INDEX 消费项目明细表_房间编号 ON 消费项目明细表 (房间编号);

-- Items of closed visits (same columns).
CREATE TABLE 消费项目明细历史表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(max) DEFAULT N'',
    入帐编号       nvarchar(max) DEFAULT N'',
    区域编号       nvarchar(max) DEFAULT N'',
    酒水编号       nvarchar(max) DEFAULT N'',
    酒水区域编号   nvarchar(max) DEFAULT N'',
    酒水区域名称   nvarchar(max) DEFAULT N'',
    酒水区域量词   nvarchar(max) DEFAULT N'',
    是否组合       nvarchar(max) DEFAULT N'0',
    组合方案编号   nvarchar(max) DEFAULT N'',
    组合顺序       nvarchar(max) DEFAULT N'0',
    酒水价格       decimal(28, 8) DEFAULT 0,
    酒水数量       decimal(28, 8) DEFAULT 0,
    酒水金额       decimal(28, 8) DEFAULT 0,
    是否最低消费   nvarchar(max) DEFAULT N'1',
    是否打折       nvarchar(max) DEFAULT N'1',
    消费类型       nvarchar(max) DEFAULT N'0',
    发生时间       nvarchar(max) DEFAULT N''
);
CREATE INDEX 消费项目明细历史表_批次号 ON 消费项目明细历史表 (批次号);
CREATE INDEX 消费项目明细历史表_买单号 ON 消费项目明细历史表 (买单号);

------------------------------------------------------------------------------
-- Staff, discounts, payments and settlement
------------------------------------------------------------------------------

-- Staff, with the bar area each works in.
CREATE TABLE 员工表 (
    员工编号       nvarchar(64) PRIMARY KEY,
    员工姓名       nvarchar(max) DEFAULT N'',
    区域编号       nvarchar(max) DEFAULT N''
);

-- Discount definitions (member cards, coupons, vouchers, free time).
-- 优惠方式 is the kind ('打折', '代金', '虚拟'), 优惠辅助方式 the sub-kind
-- ('会员卡', '券优惠', '员工卡', '让时' ...), 优惠位置 the target
-- ('房费', '酒水', '全部', '全额').
CREATE TABLE 优惠表 (
    优惠编号       nvarchar(64) PRIMARY KEY,
    优惠名称       nvarchar(max) DEFAULT N'',
    优惠方式       nvarchar(max) DEFAULT N'',
    优惠辅助方式   nvarchar(max) DEFAULT N'',
    优惠位置       nvarchar(max) DEFAULT N'',
    提供方式       nvarchar(max) DEFAULT N'',
    使用方式       nvarchar(max) DEFAULT N'',
    优惠来源       nvarchar(max) DEFAULT N'',
    优惠形态       nvarchar(max) DEFAULT N'',
    限制方式       nvarchar(max) DEFAULT N'',
    是否活动       nvarchar(max) DEFAULT N'0',
    计算位置       nvarchar(max) DEFAULT N'',
    优先级         int DEFAULT 0
);

-- Discount designs not yet issued as verified definitions (same columns).
CREATE TABLE 优惠设计表 (
    优惠编号       nvarchar(64) PRIMARY KEY,
    优惠名称       nvarchar(max) DEFAULT N'',
    优惠方式       nvarchar(max) DEFAULT N'',
    优惠辅助方式   nvarchar(max) DEFAULT N'',
    优惠位置       nvarchar(max) DEFAULT N'',
    提供方式       nvarchar(max) DEFAULT N'',
    使用方式       nvarchar(max) DEFAULT N'',
    优惠来源       nvarchar(max) DEFAULT N'',
    优惠形态       nvarchar(max) DEFAULT N'',
    限制方式       nvarchar(max) DEFAULT N'',
    是否活动       nvarchar(max) DEFAULT N'0',
    计算位置       nvarchar(max) DEFAULT N'',
    优先级         int DEFAULT 0
);

-- Discounts attached to a visit.  At checkout the amount a discount took
-- off goes into 优惠结果 and 是否使用 becomes '1' (by 优惠单号).
CREATE TABLE 消费优惠表 (
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(max) DEFAULT N'',
    优惠编号       nvarchar(max) DEFAULT N'',
    优惠名称       nvarchar(max) DEFAULT N'',
    优惠方式       nvarchar(max) DEFAULT N'',
    优惠辅助方式   nvarchar(max) DEFAULT N'',
    优惠位置       nvarchar(max) DEFAULT N'',
    优惠内容       nvarchar(max) DEFAULT N'',
    提供方式       nvarchar(max) DEFAULT N'',
    使用方式       nvarchar(max) DEFAULT N'',
    优惠来源       nvarchar(max) DEFAULT N'',
    优惠形态       nvarchar(max) DEFAULT N'',
    限制方式       nvarchar(max) DEFAULT N'',
    是否活动       nvarchar(max) DEFAULT N'0',
    提供人         nvarchar(max) DEFAULT N'',
    使用数量       decimal(28, 8) DEFAULT 1,
    计算位置       nvarchar(max) DEFAULT N'',
    优惠标记       nvarchar(max) DEFAULT N'',
    优惠单号       nvarchar(64) DEFAULT N'',   -- the discount ticket
    优惠结果       decimal(28, 8) DEFAULT 0,
    是否使用       nvarchar(max) DEFAULT N'0'
);
CREATE INDEX 消费优惠表_批次号 ON 消费优惠表 (批次号);
CREATE INDEX 消费优惠表_优惠单号 ON 消费优惠表 (优惠单号);

-- Payment types (cash, bank card, mobile payment, ...).
CREATE TABLE 支付类型表 (
    支付类型编号   nvarchar(64) PRIMARY KEY,
    支付类型名称   nvarchar(max) DEFAULT N''
);

-- Payment methods offered at the cashier, with their exchange rate.
CREATE TABLE 支付方式表 (
    支付方式编号   nvarchar(64) PRIMARY KEY,
    支付方式名称   nvarchar(max) DEFAULT N'',
    执行汇率       decimal(28, 8) DEFAULT 1,
    支付类型编号   nvarchar(max) DEFAULT N'',
    现金价值       decimal(28, 8) DEFAULT 1,
    支付类型名称   nvarchar(max) DEFAULT N'',
    是否基础支付   nvarchar(max) DEFAULT N'0',
    是否显示       nvarchar(max) DEFAULT N'1',
    显示顺序       int DEFAULT 0
);

-- Payments received on a bill; 换算金额 is 支付金额 converted at the
-- method's rate.
CREATE TABLE 收银收款明细表 (
    序号           int IDENTITY(1, 1) PRIMARY KEY,
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(64) DEFAULT N'',
    房间编号       nvarchar(max) DEFAULT N'',
    收款类型       nvarchar(max) DEFAULT N'',
    收款单号       nvarchar(max) DEFAULT N'',
    发生时间       nvarchar(max) DEFAULT N'',
    收银人员       nvarchar(max) DEFAULT N'',
    计算机         nvarchar(max) DEFAULT N'',
    收银台编号     nvarchar(max) DEFAULT N'',
    支付方式编号   nvarchar(max) DEFAULT N'',
    支付金额       decimal(28, 8) DEFAULT 0,
    换算金额       decimal(28, 8) DEFAULT 0,
    会员编号       nvarchar(max) DEFAULT N'',
    会员卡余额     decimal(28, 8) DEFAULT 0,
    发票号         nvarchar(max) DEFAULT N'',
    发票金额       decimal(28, 8) DEFAULT 0,
    交款状态       nvarchar(max) DEFAULT N'0',
    交款编号       nvarchar(max) DEFAULT N'',
    交款时间       nvarchar(max) DEFAULT N''
);
CREATE INDEX 收银收款明细表_批次号 ON 收银收款明细表 (批次号);
CREATE INDEX 收银收款明细表_买单号 ON 收银收款明细表 (买单号);

-- Settlements of a visit; 是否最后结帐 '1' marks the final one.
CREATE TABLE 消费结算表 (
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(max) DEFAULT N'',
    其它费用       decimal(28, 8) DEFAULT 0,
    是否最后结帐   nvarchar(64) DEFAULT N'0'
);
CREATE INDEX 消费结算表_批次号 ON 消费结算表 (批次号, 是否最后结帐);

-- Settlements of closed visits (same columns).
CREATE TABLE 消费结算历史表 (
    批次号         nvarchar(64) DEFAULT N'',
    买单号         nvarchar(max) DEFAULT N'',
    其它费用       decimal(28, 8) DEFAULT 0,
    是否最后结帐   nvarchar(64) DEFAULT N'0'
);
CREATE INDEX 消费结算历史表_批次号 ON 消费结算历史表 (批次号, 是否最后结帐);
