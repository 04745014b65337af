#!/usr/bin/env python3
"""Compares the answers of two builds of the `rovenna` command.

A seeded random stream of calls (every method, the demo venue plus odd stored
data) runs through both builds, each call a process of its own with a pinned
clock, each build on its own copy of the same database. Every difference in
a call's output (result, arguments after the call, messages, error, failure,
exit code) and in the database after the call is reported, grouped by method
and kind, with a reproduction; a crash, a sanitizer report or a hang of either
build is flagged. See README.md beside this file.
"""

import argparse
import collections
import concurrent.futures
import datetime
import json
import os
import random
import re
import shlex
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

# ---------------------------------------------------------------------------
# The demo venue's names
# ---------------------------------------------------------------------------

VISIT = "P20261214001"
BILL = "M20261214001"
OTHER_VISIT = "P20261214002"
OTHER_BILL = "M20261214002"
ROOMS = ["B01", "A01", "A02", "B02"]
MODES = ["0101", "0102", "0201", "0202"]
ROOM_TYPES = ["01", "02"]

# Every provider code of the function lists, for the mutation that adds a
# list running all of them.
PROVIDER_CODES = (
    "FA0000S FA0003S FA0004S FA0009S FA0010S FA1001S FA1002S FA1003S FA1004S FA1005S FA1006S FA1008S "
    "FA3001S FB0000S FB0001S FB0002S FB0003S FB0004S FB0005S FB0006S FB0007S FB0008S FB0009S FB0010S "
    "FB0011S FB1001S FB1002S FB1003S FB1004S FB1005S FB1006S FB1007S FB1008S FB1009S FB2001S FC0003S "
    "FC0004S FC0009S FC1003S FC1004S FC1005S FC1006S FZ0000S FZ0003S FZ0009S FZ0010S FZ1001S FZ1002S "
    "FZ1003S FZ1004S FZ1005S FZ1006S FZ1008S FZ1009S"
).split()

# Methods that write to the database (on a server the tables are dumped only
# after these and at the end of a case; on SQLite after every call).
WRITING_METHODS = {"ForMatCharge", "BakUpCharge", "ConsumeQuery", "BakTableItem", "RoomReckoning", "RoomReckB"}

ALL_METHODS = ["GetRunModeOn", "ChamberLain", "RoomReckB", "ShowMe", "ForMatCharge", "BakUpCharge",
               "ConsumeQuery", "AccountRoom", "BakTableItem", "RoomReckoning", "GetAllMode", "SmallReckon",
               "SmallBillNew", "GetAllModeByTime"]

# The database's name in the arguments (BakTableItem's NowDateBase): each
# side's own name is put in its place, and put back in the outputs.
DB_TOKEN = "@DB@"

SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "ThreadSanitizer",
                   "MemorySanitizer", "runtime error:", "Sanitizer:DEADLYSIGNAL")


def pick(rng, weighted):
    """A value of [(weight, value), ...]."""
    total = sum(w for w, _ in weighted)
    x = rng.uniform(0, total)
    for w, v in weighted:
        x -= w
        if x <= 0:
            return v
    return weighted[-1][1]


# ---------------------------------------------------------------------------
# Moments
# ---------------------------------------------------------------------------

TIMES = ["00:00:00", "01:30:00", "02:00:00", "09:59:59", "10:00:00", "12:00:00", "16:30:00", "17:59:59",
         "18:00:00", "18:00:01", "19:00:00", "19:30:00", "20:00:00", "21:15:30", "22:00:00", "23:59:59"]
DAYS = ["2026-12-13", "2026-12-14", "2026-12-14", "2026-12-14", "2026-12-15", "2026-12-16", "2026-12-20"]

ODD_MOMENTS = ["", "20:00:00", "24:00:00", "abc", "2026-02-30 20:00:00", "2026-12-14 25:00:00",
               "2026-12-14 24:01:00", "2026-12-14 24:61:00", "2026-12-14T20:00:00", " 2026-12-14 20:00:00",
               "2026-12-14 20:00:00 ", "2026-12-14 20:00:00.5", "0000-00-00 00:00:00", "2026-13-01 10:00:00",
               "9999-12-31 23:59:59", "1899-12-30 20:00:00", "2026-12-14 8:5:3", "2026-12-14 20",
               "2026-12-14  20:00:00", "2026.12.14 20:00:00", "14/12/2026 20:00:00", "0", "2026-12-14 -1:00:00"]


def plain_time(rng):
    if rng.random() < 0.6:
        return rng.choice(TIMES)
    return "%02d:%02d:%02d" % (rng.randrange(24), rng.choice([0, 0, 15, 30, 45, rng.randrange(60)]),
                               rng.choice([0, 0, 0, rng.randrange(60)]))


def write_moment(rng, day, tod):
    """The moment day + tod in one of the forms a host or a table may hold."""
    form = pick(rng, [(60, "full"), (8, "slash"), (6, "nosec"), (4, "slash-nosec"), (5, "date"), (6, "24"),
                      (2, "24short")])
    if form == "full":
        return day + " " + tod
    if form == "slash":
        return day.replace("-", "/") + " " + tod
    if form == "nosec":
        return day + " " + tod[:5]
    if form == "slash-nosec":
        return day.replace("-", "/") + " " + tod[:5]
    if form == "date":
        return day
    if form == "24":
        return day + " 24:00:00"
    return day + " 24:00"


def moment(rng, odd=0.15):
    if rng.random() < odd:
        return rng.choice(ODD_MOMENTS)
    return write_moment(rng, rng.choice(DAYS), plain_time(rng))


def now_moment(rng):
    """A --now: a valid moment of the demo evening, now and then another form."""
    r = rng.random()
    day = pick(rng, [(8, "2026-12-14"), (2, "2026-12-15"), (1, "2026-12-13")])
    tod = plain_time(rng) if rng.random() < 0.4 else rng.choice(["19:00:00", "20:00:00", "21:15:30", "23:59:59"])
    if r < 0.97:
        return day + " " + tod
    return rng.choice([day.replace("-", "/") + " " + tod, day + " 24:00:00", day + " " + tod[:5]])


# ---------------------------------------------------------------------------
# Arguments of each method
# ---------------------------------------------------------------------------

def room(rng):
    return pick(rng, [(60, "B01"), (8, "A01"), (8, "B02"), (4, "A02"), (5, ""), (4, "Z99"), (3, "b01"),
                      (3, "B01 ")])


def visit(rng):
    return pick(rng, [(75, VISIT), (8, OTHER_VISIT), (6, ""), (5, "P0"), (3, " " + VISIT)])


def bill(rng):
    return pick(rng, [(75, BILL), (8, OTHER_BILL), (6, ""), (5, "M0")])


def mode(rng):
    return pick(rng, [(30, "0202"), (15, "0201"), (10, "0101"), (10, "0102"), (8, ""), (4, "9999"),
                      (3, "0202 "), (2, "202")])


def room_type(rng):
    return pick(rng, [(40, "02"), (30, "01"), (10, ""), (5, "09"), (2, "2")])


def flag(rng):
    return pick(rng, [(45, "0"), (35, "1"), (6, ""), (5, 1), (4, 0), (3, "abc"), (2, "1.0")])


def maybe_keys(rng, pairs, keep=0.85):
    """A dictionary of the pairs, each kept with probability `keep`, in a
    random order now and then."""
    d = [(k, v) for k, v in pairs if rng.random() < keep]
    if rng.random() < 0.1:
        rng.shuffle(d)
    return dict(d)


def reckoning_type(rng):
    return pick(rng, [(40, 0), (25, 1), (20, 2), (8, None), (4, 3), (3, -1)])


def args_GetRunModeOn(rng, ctx):
    info = pick(rng, [(85, []), (6, ["held"]), (5, [{"模式编号": "x"}]), (4, {})])
    a = [moment(rng), info]
    optional = [room(rng) if rng.random() < 0.5 else "", mode(rng) if rng.random() < 0.3 else "",
                pick(rng, [(8, ""), (2, "0"), (1, "1")]), room_type(rng) if rng.random() < 0.4 else ""]
    n = rng.randrange(5)
    a += optional[:n]
    if rng.random() < 0.1 and n < 4:
        a.append(None)
    return a


def preview_condition(rng, ctx, function_name):
    start = moment(rng, 0.1)
    pairs = [("功能名称", function_name), ("批次号", visit(rng)), ("房间编号", room(rng)), ("买单号", bill(rng)),
             ("现在时间", moment(rng, 0.1)), ("模式编号", mode(rng)),
             ("人数", pick(rng, [(5, "6"), (2, 6), (1, ""), (1, "0"), (1, "abc"), (1, "40000")])),
             ("开始时间", start), ("结束时间", moment(rng, 0.1)),
             ("目标房间编号", pick(rng, [(5, "B02"), (2, "A01"), (1, "B01"), (1, ""), (1, "Z99")])),
             ("原房间编号", pick(rng, [(6, "B01"), (1, "A01"), (1, "")])),
             ("员工编号", pick(rng, [(6, "9001"), (1, "9002"), (1, ""), (1, "0")])),
             ("配送编号", pick(rng, [(6, "PS01"), (2, ""), (1, "PS99")]))]
    if rng.random() < 0.5:
        plan = []
        for _ in range(pick(rng, [(4, 1), (3, 2), (1, 0), (1, 4)])):
            plan.append(maybe_keys(rng, [("房间编号", room(rng)), ("模式编号", mode(rng)),
                                         ("开始时间", moment(rng, 0.1)), ("结束时间", moment(rng, 0.1)),
                                         ("计费单号", "J20261214001"), ("批次号", visit(rng)),
                                         ("买单号", bill(rng))], 0.9))
        pairs.append(("消费模式", plan if rng.random() < 0.95 else "x"))
    if rng.random() < 0.4:
        picks = [maybe_keys(rng, [("优惠内容", rng.choice(["0.9", "50", "", "abc"])), ("使用数量", rng.choice([1, "1", 2])),
                                  ("标识符", "1"), ("优惠标记", ""), ("优惠编号", rng.choice(["Y001", "Y002", "Y003", "Y101", "Y999"])),
                                  ("验证方式", rng.choice(["1", "0", ""]))], 0.9)
                 for _ in range(rng.randrange(3))]
        pairs.append(("优惠列表", {"数据": picks} if rng.random() < 0.9 else picks))
    if rng.random() < 0.4:
        rows = [maybe_keys(rng, [("区域编号", "01"), ("酒水区域编号", rng.choice(["0101", "0102", "0103", "0104", "0105", "0999"])),
                                 ("酒水价格", rng.choice([15, "15", 68, 0])), ("酒水数量", rng.choice([1, 2, -2, "3"])),
                                 ("酒水金额", rng.choice([30, "30", 0, -30])),
                                 ("消费类型", rng.choice(["0", "1", "2", "3", ""]))], 0.9)
                for _ in range(rng.randrange(4))]
        pairs.append(("酒水列表", rows))
    if rng.random() < 0.1:
        return {"功能名称": function_name}
    cond = maybe_keys(rng, pairs, 0.85)
    if "功能名称" not in cond and rng.random() < 0.8:
        cond = {"功能名称": function_name, **cond}
    return cond


def args_ChamberLain(rng, ctx):
    names = ctx["function_names"] + ["无此功能", ""]
    if ctx.get("all_providers"):
        names = names + ["全部函数"] * 4
    name = rng.choice(names)
    in_xml = pick(rng, [(85, ""), (4, '<PrgMsg PrgName="计算" PrgCmd="" SubCmd=""/>'),
                        (3, '<?xml version="1.0" encoding="UTF-8"?><PrgMsg PrgName="x"/>'), (3, "<a>"),
                        (2, "not xml"), (3, '<PrgMsg PrgName="x"><功能名称 Type="0" Value="旧"/></PrgMsg>')])
    a = [visit(rng), room(rng), in_xml, preview_condition(rng, ctx, name)]
    r = rng.random()
    if r < 0.5:
        a.append(pick(rng, [(6, 0), (1, 1), (1, 2)]))
    elif r < 0.55:
        a.append(None)
    return a


def number_or_text(rng, values):
    v = rng.choice(values)
    return str(v) if rng.random() < 0.25 else v


def args_RoomReckB(rng, ctx):
    cond = maybe_keys(rng, [("员工折扣", number_or_text(rng, [1, 1, 0.9, 0, 0.85])),
                            ("折让金额", number_or_text(rng, [0, 0, 10, 12.5])),
                            ("其它费用", number_or_text(rng, [0, 0, 20])),
                            ("代收金额", number_or_text(rng, [0, 0, 5]))], 0.8)
    if rng.random() < 0.05:
        cond["员工折扣"] = "abc"
    out = maybe_keys(rng, [("房间费应收", number_or_text(rng, [495, 135, 0, 405.5, 1000])),
                           ("酒水费应收", number_or_text(rng, [218, 0, 100.25])),
                           ("应收总额", number_or_text(rng, [1000, 0, 871.3])),
                           ("预付金额", number_or_text(rng, [500, 0])),
                           ("折后总额", number_or_text(rng, [0, 900]))], 0.8)
    return [visit(rng), bill(rng), cond, out]


def args_ShowMe(rng, ctx):
    return pick(rng, [(40, [[]]), (30, [[], ""]), (8, []), (5, [None]), (5, ["x"]), (5, [["a", "b"], "path"]),
                      (4, [{}]), (3, [[], None])])


def room_and_moment(rng, key):
    pairs = [("房间编号", room(rng)), (key, moment(rng))]
    return [maybe_keys(rng, pairs, 0.93)]


def args_ForMatCharge(rng, ctx):
    return room_and_moment(rng, "关房时间")


def args_BakUpCharge(rng, ctx):
    return room_and_moment(rng, "现在时间")


def args_ConsumeQuery(rng, ctx):
    return room_and_moment(rng, "现在时间")


def args_AccountRoom(rng, ctx):
    return [maybe_keys(rng, [("开始时间", moment(rng)), ("结束时间", moment(rng)), ("模式编号", mode(rng))], 0.93)]


def bak_source(rng):
    return pick(rng, [
        (20, "SELECT * FROM 消费计费明细表 WHERE 批次号 = '%s'" % VISIT),
        (10, "SELECT * FROM 消费位置明细表"),
        (8, "SELECT * FROM 消费项目明细表 WHERE 买单号 = '%s'" % BILL),
        (6, "SELECT 批次号, 买单号, 其它费用, 是否最后结帐 FROM 消费结算表"),
        (5, "SELECT 批次号, 买单号, 房间编号, 开始时间 FROM 消费计费明细表"),
        (4, "SELECT * FROM 消费计费明细表 WHERE 序号 > 1"),
        (3, "SELECT 1 AS 序号, 'x' AS 批次号"),
        (3, "DELETE FROM 房间表"),
        (3, "SELECT * FROM 不存在的表"),
        (2, ""),
        (2, "SELECT * FROM 消费计费明细表; DELETE FROM 房间表"),
        (2, "select * from 消费计费明细表 where 开始时间 < '2026-12-14 19:00:00'"),
    ])


def args_BakTableItem(rng, ctx):
    table = pick(rng, [(25, "消费计费明细历史表"), (15, "消费位置明细历史表"), (10, "消费项目明细历史表"),
                       (5, "消费结算历史表"), (4, "不存在表"), (3, ""), (3, "消费计费明细表")])
    now_db = pick(rng, [(70, DB_TOKEN), (10, ""), (5, "other"), (3, DB_TOKEN + ".db")])
    a = [bak_source(rng), now_db, table]
    if ctx["backend"] == "pg":
        choices = [(50, ""), (30, DB_TOKEN), (10, "nosuch")]
    elif ctx["backend"] == "odbc-sqlite":
        choices = [(50, ""), (20, DB_TOKEN), (10, "archive"), (5, "nosuch")]
    else:
        choices = [(40, ""), (20, DB_TOKEN), (30, "archive"), (5, "nosuch")]
    r = rng.random()
    if r < 0.85:
        a.append(pick(rng, choices))
    elif r < 0.9:
        a.append(None)
    return a


def args_RoomReckoning(rng, ctx):
    cond = maybe_keys(rng, [("是否会员消费", flag(rng)), ("预置时间", moment(rng)), ("现在时间", moment(rng))], 0.88)
    out = pick(rng, [(90, {}), (5, {"房间费应收": 1}), (3, {"x": "y"}), (2, [])])
    a = [visit(rng), bill(rng), room(rng), cond, out]
    rt = reckoning_type(rng)
    if rt is not None or rng.random() < 0.5:
        a.append(rt)
    return a


def mode_query(rng):
    start = moment(rng, 0.12)
    pairs = [("房间编号", pick(rng, [(3, ""), (2, "B01"), (1, "A01"), (1, "Z99")])),
             ("房间名称", pick(rng, [(6, ""), (1, "大包B01"), (1, "小包A01"), (1, "无此房")])),
             ("房间类型编号", pick(rng, [(3, ""), (2, "02"), (2, "01"), (1, "09")])),
             ("房间类型名称", pick(rng, [(6, ""), (1, "大包"), (1, "小包"), (1, "无")])),
             ("模式编号", pick(rng, [(5, ""), (1, "0202"), (1, "0101"), (1, "9999")])),
             ("模式名称", pick(rng, [(6, ""), (1, "大包夜场"), (1, "无此模式")])),
             ("开始时间", start),
             ("结束时间", pick(rng, [(6, moment(rng, 0.12)), (2, ""), (1, start)])),
             ("计算方式", pick(rng, [(5, ""), (2, "0"), (1, "1")])),
             ("进场人数", pick(rng, [(5, ""), (2, "0"), (2, "6"), (1, "12"), (1, "20"), (1, "abc")])),
             ("日期", pick(rng, [(8, ""), (2, "2026-12-15"), (1, "2026-12-14"), (1, "abc"), (1, "2026/12/16")]))]
    return maybe_keys(rng, pairs, 0.7)


def args_GetAllMode(rng, ctx):
    return [mode_query(rng), pick(rng, [(90, []), (5, ["held"]), (5, {})])]


def args_GetAllModeByTime(rng, ctx):
    return [mode_query(rng), pick(rng, [(90, []), (5, ["held"]), (5, {})])]


def args_SmallReckon(rng, ctx):
    d = maybe_keys(rng, [("模式编号", mode(rng)), ("房间类型编号", room_type(rng)), ("开始时间", moment(rng)),
                         ("结束时间", moment(rng))], 0.9)
    return [d, pick(rng, [(90, {}), (5, {"费用": 1}), (5, [])])]


def args_SmallBillNew(rng, ctx):
    pairs = [("批次号", visit(rng))]
    if rng.random() < 0.6:
        pairs.append(("结束时间", moment(rng)))
    return [maybe_keys(rng, pairs, 0.95), pick(rng, [(92, {}), (4, {"房间费用": 1}), (4, [])])]


ARG_MAKERS = {name: globals()["args_" + name] for name in ALL_METHODS}


def call(rng, ctx, method, now):
    return {"method": method, "args": ARG_MAKERS[method](rng, ctx), "now": now}


def scenario_calls(rng, ctx):
    """The calls of one case: one call, a front desk's sequence (writes then
    reads) or a random mix."""
    now = now_moment(rng)
    methods = ctx["methods"]
    if len(methods) == len(ALL_METHODS):
        kind = pick(rng, [(40, "single"), (14, "checkout"), (8, "cutback"), (8, "history"), (6, "discounts"),
                          (24, "mix")])
    else:  # a stream narrowed to some methods has no front-desk sequences
        kind = pick(rng, [(50, "single"), (50, "mix")])

    def c(method, **overrides):
        x = call(rng, ctx, method, now if rng.random() < 0.85 else now_moment(rng))
        a = x["args"]
        for k, v in overrides.items():
            if k == "room" and a and isinstance(a[0], dict) and "房间编号" in a[0]:
                a[0]["房间编号"] = v
        return x

    focus = [m for m in ctx["focus"] if m in methods] or methods

    def any_method():
        return rng.choice(focus if rng.random() < 0.5 else methods)

    if kind == "single":
        return [c(any_method())]
    if kind == "checkout":
        seq = [c("ForMatCharge", room="B01"), c("RoomReckoning"), c("SmallBillNew")]
        if rng.random() < 0.7:
            x = c("ChamberLain")
            x["args"][3]["功能名称"] = "结账界面"
            seq.append(x)
        return seq
    if kind == "cutback":
        return [c("BakUpCharge", room="B01"), c("ForMatCharge", room="B01"), c("RoomReckoning"),
                c("SmallBillNew")][:rng.randrange(2, 5)]
    if kind == "history":
        seq = [c("ConsumeQuery", room="B01")]
        x = c("ChamberLain")
        x["args"][3]["功能名称"] = "账单查询"
        seq.append(x)
        seq.append(c("BakTableItem"))
        x = c("ChamberLain")
        x["args"][3]["功能名称"] = "历史账单"
        seq.append(x)
        return seq
    if kind == "discounts":
        return [c("RoomReckoning"), c("RoomReckB"), c("RoomReckoning")]
    return [c(any_method()) for _ in range(rng.randrange(2, 7))]


# ---------------------------------------------------------------------------
# Odd stored data: one mutation per case, SQL run on the database file
# ---------------------------------------------------------------------------
# Each maker returns a list of statements. "portable" ones are written in SQL
# that SQLite and PostgreSQL both read (literal values, replace, substr,
# NULL); the others run on SQLite files only.

def segment_rows(day, start_h, count, step_min, mode_of, running_last=True):
    rows = []
    t = start_h * 60
    for i in range(count):
        s = t + i * step_min
        e = s + step_min
        sd, ed = day_minute(day, s), day_minute(day, e)
        if running_last and i == count - 1:
            ed = sd
        rows.append("('%s', '%s', 'B01', 'J20261214001', '%s', '0', '%s', '%s', '%s', '0', 400, 90, 6, 0, '0', '0', "
                    "0, '1', '0', '0', '1', '0', 0)" % (VISIT, BILL, sd, mode_of(i), sd, ed))
    return rows


def day_minute(day, minutes):
    d = datetime.datetime.strptime(day, "%Y-%m-%d") + datetime.timedelta(minutes=minutes)
    return d.strftime("%Y-%m-%d %H:%M:%S")


SEGMENT_COLUMNS = ("批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, 结束时间, 是否整体计时, "
                   "最低消费, 房费基价, 人数, 让时时间, 位置类型, 是否自动续房, 房间费应收, 是否打折, 是否补时, 是否续房, "
                   "计费分组, 打折方式, 房费")


def m_segment_without_mode(rng):
    variant = rng.randrange(4)
    if variant == 0:
        return ["UPDATE 消费计费明细表 SET 模式编号='', 结束时间='2026-12-14 19:00:00' WHERE 序号=1",
                "UPDATE 消费计费明细表 SET 开始时间='2026-12-14 19:00:00', 结束时间='2026-12-14 19:00:00' WHERE 序号=2"]
    if variant == 1:
        return ["UPDATE 消费计费明细表 SET 模式编号='' WHERE 序号=%d" % rng.choice([1, 2])]
    if variant == 2:
        return ["UPDATE 消费计费明细表 SET 模式编号=NULL WHERE 序号=1"]
    return ["UPDATE 消费计费明细表 SET 模式编号='' WHERE 序号=1", "DELETE FROM 刷新表"]


def m_slash_moments(rng):
    target = rng.choice([("消费计费明细表", "开始时间", 1), ("消费计费明细表", "结束时间", 1),
                         ("消费计费明细表", "开始时间", 2), ("消费位置明细表", "进房时间", 1),
                         ("消费项目明细表", "发生时间", 4), ("收银收款明细表", "发生时间", 1),
                         ("消费计费明细表", "发生时间", 2)])
    t, c, n = target
    form = rng.choice(["replace(%s, '-', '/')", "substr(%s, 1, 16)", "substr(%s, 1, 10)",
                       "replace(substr(%s, 1, 16), '-', '/')"]) % c
    stmts = ["UPDATE %s SET %s=%s WHERE 序号=%d" % (t, c, form, n)]
    if t == "消费计费明细表" and c == "开始时间" and n == 2 and rng.random() < 0.5:
        stmts.append("UPDATE 消费计费明细表 SET 结束时间=%s WHERE 序号=2" % form.replace(c, "结束时间"))
    return stmts


def m_ends_2400(rng):
    v = rng.randrange(5)
    if v == 0:
        return ["UPDATE 消费计费明细表 SET 结束时间='2026-12-14 24:00:00' WHERE 序号=1",
                "UPDATE 消费计费明细表 SET 开始时间='2026-12-14 24:00:00', 结束时间='2026-12-14 24:00:00', "
                "发生时间='2026-12-14 24:00:00' WHERE 序号=2"]
    if v == 1:
        return ["UPDATE 时段价格表 SET 结束时间='24:00:00' WHERE 结束时间='02:00:00'"]
    if v == 2:
        return ["UPDATE 模式说明表 SET 有效结束时间='24:00:00' WHERE 有效结束时间='02:00:00'",
                "UPDATE 时段价格表 SET 结束时间='24:00:00' WHERE 结束时间='02:00:00'"]
    if v == 3:
        return ["UPDATE 模式时段表 SET 结束时间='24:00:00', 是否次日='0' WHERE 时段编号='02'"]
    return ["UPDATE 消费位置明细表 SET 进房时间='2026-12-13 24:00:00' WHERE 序号=1"]


def m_slot_times(rng):
    odd = rng.choice(["24:00", "24:61:00", "24:00:00", "25:00:00", "", "18:00", "18", "abc", "00:00:00",
                      "18:00:00.000", " 18:00:00", "18:60:00", "23:59:60"])
    where = rng.choice(["WHERE 模式编号='0202'", "WHERE 模式编号='0202' AND 日期='MONDAY'", ""])
    col = rng.choice(["开始时间", "结束时间"])
    stmts = ["UPDATE 时段价格表 SET %s='%s' %s" % (col, odd, where)]
    if rng.random() < 0.3:
        stmts.append("UPDATE 模式说明表 SET 有效%s='%s' WHERE 模式编号='0202'" % (col, odd))
    if rng.random() < 0.2:
        stmts.append("UPDATE 模式时段表 SET %s='%s' WHERE 时段编号='02'" % (col, odd))
    if rng.random() < 0.3:
        stmts.append("UPDATE 模式说明表 SET 是否默认使用='0'")
    return stmts


def m_midnight_slots(rng):
    """Evening slots cut at midnight ("24:…" ends, a slot from 24:00 or
    00:00), now and then with no default mode, so that GetAllMode shows the
    evening modes too."""
    mode_code = rng.choice(["0202", "0102", "0201"])
    end = rng.choice(["24:00:00", "24:00", "24:30:15", "24:61:00", "24:59:59", "00:00:00"])
    stmts = ["UPDATE 时段价格表 SET 结束时间='%s' WHERE 模式编号='%s'" % (end, mode_code)]
    if rng.random() < 0.5:
        start = rng.choice(["24:00:00", "00:00:00", "24:00", end])
        stmts.append(
            "INSERT INTO 时段价格表 (模式编号, 日期, 日期类型, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, 会员折后基价, "
            "会员折扣, 最低消费类型, 最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间, 最低人数, 人数类型, 标准人数) "
            "SELECT 模式编号, 日期, 日期类型, '%s', '02:00:00', 基价类型, 基价 + 20, 折扣, 0, 0, 会员折扣, 最低消费类型, "
            "最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间, 最低人数, 人数类型, 标准人数 FROM 时段价格表 "
            "WHERE 模式编号='%s'" % (start, mode_code))
    if rng.random() < 0.5:
        stmts.append("UPDATE 模式说明表 SET 是否默认使用='0'")
    if rng.random() < 0.3:
        stmts.append("UPDATE 模式说明表 SET 有效结束时间='%s' WHERE 模式编号='%s'" % (end, mode_code))
    return stmts


def m_unreadable_moments(rng):
    bad = rng.choice(["abc", "2026-02-30 20:00:00", "20:00:00", "", "2026-12-14 25:00:00", "2026-12-14T18:00:00"])
    t = rng.choice([("消费计费明细表", "开始时间", 2), ("消费计费明细表", "结束时间", 1), ("消费计费明细表", "开始时间", 1),
                    ("消费位置明细表", "进房时间", 1), ("消费计费明细表", "发生时间", 2),
                    ("消费项目明细表", "发生时间", 3)])
    return ["UPDATE %s SET %s='%s' WHERE 序号=%d" % (t[0], t[1], bad, t[2])]


def m_null_amounts(rng):
    return [rng.choice([
        "UPDATE 消费项目明细表 SET 酒水金额=NULL WHERE 序号=1",
        "UPDATE 消费项目明细表 SET 酒水数量=NULL, 酒水价格=NULL WHERE 序号=2",
        "UPDATE 时段价格表 SET 基价=NULL WHERE 模式编号='0202'",
        "UPDATE 时段价格表 SET 折后基价=NULL, 会员折后基价=NULL WHERE 模式编号='0201'",
        "UPDATE 时段价格表 SET 最低消费金额=NULL WHERE 模式编号='0202'",
        "UPDATE 消费计费明细表 SET 人数=NULL, 最低消费=NULL WHERE 序号=2",
        "UPDATE 消费计费明细表 SET 房间费应收=NULL, 房费=NULL, 让时时间=NULL WHERE 序号=1",
        "UPDATE 房间表 SET 房间服务费=NULL, 酒水服务费=NULL WHERE 房间编号='B01'",
        "UPDATE 收银收款明细表 SET 支付金额=NULL, 换算金额=NULL",
        "UPDATE 消费优惠表 SET 使用数量=NULL, 优惠结果=NULL",
        "UPDATE 消费位置明细表 SET 当前最低消费=NULL, 进场人数=NULL, 房间服务费=NULL",
        "UPDATE 模式说明表 SET 最低使用时间=NULL, 开房忽略时间=NULL WHERE 模式编号='0202'",
    ])]


def m_null_codes(rng):
    return [rng.choice([
        "UPDATE 消费计费明细表 SET 房间编号=NULL WHERE 序号=2",
        "UPDATE 消费计费明细表 SET 批次号=NULL WHERE 序号=1",
        "UPDATE 消费计费明细表 SET 计费单号=NULL",
        "UPDATE 消费项目明细表 SET 消费类型=NULL WHERE 序号=1",
        "UPDATE 参数表 SET 结果=NULL WHERE 参数关键字='%s'" % rng.choice(["房费算法", "最低消费算法", "抹零方式", "运算顺序"]),
        "UPDATE 刷新表 SET 模式编号=NULL",
        "UPDATE 房间表 SET 当前买单号=NULL WHERE 房间编号='B01'",
        "UPDATE 模式说明表 SET 房间类型编号=NULL WHERE 模式编号='0201'",
        "UPDATE 时段价格表 SET 日期=NULL WHERE 模式编号='0202' AND 日期='MONDAY'",
        "UPDATE 时段价格表 SET 基价类型=NULL WHERE 模式编号='0202'",
        "UPDATE 消费位置明细表 SET 出房时间=NULL",
        "UPDATE 模式说明表 SET 是否默认使用=NULL",
    ])]


def m_blob_texts(rng):
    target = rng.choice([
        ("时段价格表", "日期", ""), ("时段价格表", "模式编号", ""), ("时段价格表", "开始时间", ""),
        ("时段价格表", "结束时间", ""), ("消费计费明细表", "模式编号", ""), ("消费计费明细表", "开始时间", ""),
        ("消费计费明细表", "结束时间", ""), ("消费计费明细表", "批次号", ""), ("消费计费明细表", "房间编号", ""),
        ("模式说明表", "模式编号", ""), ("模式说明表", "有效开始时间", ""), ("模式说明表", "房间类型编号", ""),
        ("参数表", "结果", ""), ("参数表", "参数关键字", ""), ("刷新表", "模式编号", ""), ("房间表", "房间编号", ""),
        ("房间表", "当前买单号", ""), ("消费项目明细表", "消费类型", ""), ("模式对应表", "房间编号", ""),
        ("变价表", "内容", ""), ("消费位置明细表", "进房时间", ""), ("功能函数调用表", "功能名称", ""),
    ])
    where = ""
    if rng.random() < 0.4 and target[0] in ("消费计费明细表", "消费位置明细表"):
        where = " WHERE 序号=%d" % rng.choice([1, 2])
    return ["UPDATE %s SET %s=CAST(%s AS BLOB)%s" % (target[0], target[1], target[1], where)]


def m_empty_parameters(rng):
    keys = ["房费算法", "最低消费算法", "基本时间单位", "运算顺序", "允许折上折", "房费抹零", "酒水抹零", "折后总额抹零",
            "服务费应收抹零", "抹零方式", "抹零位数", "配送类型", "开房忽略时间", "信息是否输出"]
    k = rng.choice(keys)
    return [rng.choice(["UPDATE 参数表 SET 结果='' WHERE 参数关键字='%s'" % k,
                        "DELETE FROM 参数表 WHERE 参数关键字='%s'" % k,
                        "UPDATE 参数表 SET 结果='abc' WHERE 参数关键字='%s'" % k,
                        "INSERT INTO 参数表 (参数关键字, 结果, 条件类型) VALUES ('%s', '9', '0')" % k])]


def m_parameter_values(rng):
    return [rng.choice([
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='抹零方式'" % rng.choice(["Up", "Round", "down", "x"]),
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='抹零位数'" % rng.choice(["Jiao", "Fen", "Ten", "x"]),
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='房费算法'" % rng.choice(["103", "1", "2", "99", "0.0"]),
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='最低消费算法'" % rng.choice(["0", "1", "386", "388", "99"]),
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='基本时间单位'" % rng.choice(["30", "60", "-1", "1.5"]),
        "UPDATE 参数表 SET 结果='1' WHERE 参数关键字='运算顺序'",
        "UPDATE 参数表 SET 结果='0' WHERE 参数关键字='允许折上折'",
        "UPDATE 参数表 SET 结果='1' WHERE 参数关键字='配送类型'",
        "UPDATE 参数表 SET 结果='%s' WHERE 参数关键字='开房忽略时间'" % rng.choice(["10", "90"]),
        "UPDATE 变价表 SET 内容='1' WHERE 描述码='f'",
        "UPDATE 系统公式结果表 SET 公式='房间费应收 / 0' WHERE 公式编号='04' AND 表达式结果='1'",
        "UPDATE 系统公式条件表 SET 条件表达式='abc >' WHERE 公式编号='05'",
        "UPDATE 系统公式结果表 SET 是否默认使用='0'",
    ])]


def m_slot_kinds(rng):
    kind = rng.choice(["1", "2", "3", "9"])
    stmts = ["UPDATE 时段价格表 SET 基价类型='%s', 最低消费时间=%d, 标准消费时间=%d WHERE 模式编号='%s'" %
             (kind, rng.choice([0, 60, 120]), rng.choice([0, 30, 60]), rng.choice(["0202", "0201"]))]
    if rng.random() < 0.4:
        stmts.append("UPDATE 时段价格表 SET 时间类型='3' WHERE 模式编号='0202'")
    if rng.random() < 0.3:
        stmts.append("UPDATE 时段价格表 SET 最低消费类型='1', 人数类型='1' WHERE 模式编号='0202'")
    if rng.random() < 0.3:
        stmts.append("UPDATE 模式说明表 SET 是否段内='1', 最低使用时间=120 WHERE 模式编号='0202'")
    return stmts


def m_dated_slots(rng):
    day = rng.choice(["2026-12-14", "2026-12-15", "2026/12/14"])
    return ["INSERT INTO 时段价格表 (模式编号, 日期, 日期类型, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, 会员折后基价, "
            "会员折扣, 最低消费类型, 最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间, 最低人数, 人数类型, 标准人数) "
            "VALUES ('0202', '%s', '1', '%s', '%s', '0', 240, 1, 240, 192, 0.8, '0', 500, 400, 0, '1', 0, 1, '0', 12)"
            % (day, rng.choice(["18:00:00", "20:00:00"]), rng.choice(["02:00:00", "22:00:00", "24:00:00"]))]


def m_weekday_case(rng):
    return ["UPDATE 时段价格表 SET 日期=%s(日期) WHERE 模式编号 IN ('0202', '0201')" % rng.choice(["lower", "upper"]),
            "UPDATE 时段价格表 SET 日期='Monday' WHERE 日期 IN ('monday', 'MONDAY')"][:rng.randrange(1, 3)]


def m_many_segments(rng):
    count = rng.choice([8, 20, 60, 150])
    step = rng.choice([5, 15, 30, 61])
    alternate = rng.random() < 0.5
    rows = segment_rows("2026-12-14", 10, count, step,
                        lambda i: ("0201" if (i // 3) % 2 == 0 else "0202") if alternate else "0202")
    stmts = ["DELETE FROM 消费计费明细表"]
    for i in range(0, len(rows), 50):
        stmts.append("INSERT INTO 消费计费明细表 (%s) VALUES %s" % (SEGMENT_COLUMNS, ", ".join(rows[i:i + 50])))
    return stmts


def m_close_before_start(rng):
    start = rng.choice(["2026-12-14 21:00:00", "2026-12-15 01:00:00", "2026-12-14 23:59:59"])
    return ["UPDATE 消费计费明细表 SET 开始时间='%s', 结束时间='%s', 发生时间='%s' WHERE 序号=2" % (start, start, start)]


def m_overlapping_segments(rng):
    return [rng.choice([
        "UPDATE 消费计费明细表 SET 结束时间='2026-12-14 19:00:00' WHERE 序号=1",
        "UPDATE 消费计费明细表 SET 开始时间='2026-12-14 17:00:00', 结束时间='2026-12-14 17:00:00' WHERE 序号=2",
        "UPDATE 消费计费明细表 SET 结束时间='2026-12-14 16:00:00' WHERE 序号=1",
        "INSERT INTO 消费计费明细表 (%s) SELECT %s FROM 消费计费明细表 WHERE 序号=2" % (SEGMENT_COLUMNS, SEGMENT_COLUMNS),
    ])]


def m_other_visits(rng):
    stmts = []
    v = rng.randrange(3)
    if v in (0, 2):
        # A second party in B02, running since 19:00.
        stmts += [
            "UPDATE 房间表 SET 房间状态编号='1', 当前买单号='%s' WHERE 房间编号='B02'" % OTHER_BILL,
            "INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数, "
            "发生时间, 当前最低消费, 房间服务费, 酒水服务费) VALUES ('%s', '%s', 'B02', 'J20261214002', '开房', "
            "'2026-12-14 19:00:00', '', '1', 8, '2026-12-14 19:00:00', 400, 0.1, 0.1)" % (OTHER_VISIT, OTHER_BILL),
            "INSERT INTO 消费计费明细表 (%s) VALUES ('%s', '%s', 'B02', 'J20261214002', '2026-12-14 19:00:00', '0', "
            "'0202', '2026-12-14 19:00:00', '2026-12-14 19:00:00', '0', 400, 180, 8, 0, '0', '0', 0, '1', '0', '0', "
            "'1', '0', 0)" % (SEGMENT_COLUMNS, OTHER_VISIT, OTHER_BILL),
            "INSERT INTO 刷新表 (房间编号, 模式编号) VALUES ('B02', '0202')",
        ]
    if v in (1, 2):
        # An earlier, closed visit in B01 the same afternoon, and its history.
        stmts += [
            "INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数, "
            "发生时间) VALUES ('P20261214000', 'M20261214000', 'B01', 'J20261214000', '开房', '2026-12-14 12:00:00', "
            "'2026-12-14 15:00:00', '1', 4, '2026-12-14 12:00:00')",
            "INSERT INTO 消费计费明细表 (%s) VALUES ('P20261214000', 'M20261214000', 'B01', 'J20261214000', "
            "'2026-12-14 12:00:00', '0', '0201', '2026-12-14 12:00:00', '2026-12-14 15:00:00', '0', 400, 90, 4, 0, "
            "'0', '0', 270, '1', '0', '0', '1', '0', 270)" % SEGMENT_COLUMNS,
            "INSERT INTO 消费计费明细历史表 (%s) VALUES ('P20261214000', 'M20261214000', 'B01', 'J20261214000', "
            "'2026-12-14 12:00:00', '0', '0201', '2026-12-14 12:00:00', '2026-12-14 15:00:00', '0', 400, 90, 4, 0, "
            "'0', '0', 270, '1', '0', '0', '1', '0', 270)" % SEGMENT_COLUMNS,
        ]
    if rng.random() < 0.3:
        # The same bill moved on to A01 at 19:30.
        stmts += [
            "INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数, "
            "发生时间) VALUES ('%s', '%s', 'A01', 'J20261214003', '转入', '2026-12-14 19:30:00', '', '0', 6, "
            "'2026-12-14 19:30:00')" % (VISIT, BILL),
            "INSERT INTO 消费计费明细表 (%s) VALUES ('%s', '%s', 'A01', 'J20261214003', '2026-12-14 19:30:00', '0', "
            "'0102', '2026-12-14 19:30:00', '2026-12-14 19:30:00', '0', 200, 120, 6, 0, '0', '0', 0, '1', '0', '0', "
            "'1', '0', 0)" % (SEGMENT_COLUMNS, VISIT, BILL),
        ]
    return stmts


def m_texts_in_numbers(rng):
    return [rng.choice([
        "UPDATE 时段价格表 SET 基价='180.0' WHERE 模式编号='0202'",
        "UPDATE 时段价格表 SET 基价=' 180' WHERE 模式编号='0202'",
        "UPDATE 时段价格表 SET 基价='abc' WHERE 模式编号='0202'",
        "UPDATE 时段价格表 SET 折扣='' WHERE 模式编号='0202'",
        "UPDATE 消费项目明细表 SET 酒水金额='180元' WHERE 序号=1",
        "UPDATE 消费计费明细表 SET 人数='6.0' WHERE 序号=2",
        "UPDATE 房间表 SET 房间服务费='10%' WHERE 房间编号='B01'",
        "UPDATE 消费计费明细表 SET 模式编号=202 WHERE 序号=2",
        "UPDATE 时段价格表 SET 基价=1e300 WHERE 模式编号='0202'",
        "UPDATE 消费项目明细表 SET 酒水数量=40000, 酒水金额=600000 WHERE 序号=1",
    ])]


def m_padded_codes(rng):
    return [rng.choice([
        "UPDATE 消费计费明细表 SET 房间编号='B01 ' WHERE 序号=2",
        "UPDATE 消费计费明细表 SET 模式编号='0202 ' WHERE 序号=2",
        "UPDATE 刷新表 SET 模式编号=' 0202'",
        "UPDATE 房间表 SET 当前买单号='m20261214001' WHERE 房间编号='B01'",
        "UPDATE 时段价格表 SET 模式编号='0202 ' WHERE 模式编号='0202' AND 日期='MONDAY'",
    ])]


def m_duplicates(rng):
    return [rng.choice([
        "INSERT INTO 参数表 (参数关键字, 结果, 条件类型) VALUES ('房费抹零', '0', '0')",
        "INSERT INTO 刷新表 (房间编号, 模式编号) VALUES ('B01', '0201')",
        "INSERT INTO 模式对应表 (模式编号, 房间编号) VALUES ('0202', 'B01')",
        "INSERT INTO 变价表 (模式编号, 描述码, 内容) VALUES ('0202', 'f', '1')",
        "INSERT INTO 时段价格表 (模式编号, 日期, 日期类型, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, 会员折后基价, 会员折扣, "
        "最低消费类型, 最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间, 最低人数, 人数类型, 标准人数) VALUES "
        "('0202', 'MONDAY', '0', '20:00:00', '22:00:00', '0', 200, 1, 200, 160, 0.8, '0', 450, 360, 0, '1', 0, 1, "
        "'0', 12)",
        "UPDATE 模式说明表 SET 是否默认使用='1'",
    ])]


def m_all_providers(rng):
    rows = ", ".join("('全部函数', '%s', '1', %d)" % (code, i + 1) for i, code in enumerate(PROVIDER_CODES))
    stmts = ["INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) VALUES %s" % rows]
    if rng.random() < 0.3:
        stmts.append("INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) VALUES ('全部函数', 'FX9999S', '1', 99)")
    return stmts


# The methods that read what a mutation changes: half the calls of a case
# under that mutation are drawn from them.
SLOT_READERS = ["GetAllMode", "GetAllModeByTime", "GetRunModeOn", "SmallReckon", "AccountRoom", "RoomReckoning",
                "SmallBillNew", "ChamberLain"]
SEGMENT_READERS = ["RoomReckoning", "ForMatCharge", "SmallBillNew", "ChamberLain", "ConsumeQuery", "BakUpCharge"]
CHECKOUT_READERS = ["RoomReckoning", "RoomReckB", "SmallBillNew", "SmallReckon"]

# (weight, name, maker, portable, focus)
MUTATIONS = [
    (30, "none", lambda rng: [], True, ALL_METHODS),
    (6, "segment without a mode", m_segment_without_mode, True, SEGMENT_READERS),
    (6, "moments in other forms", m_slash_moments, True, SEGMENT_READERS),
    (5, "24:00:00 ends", m_ends_2400, True, SLOT_READERS + SEGMENT_READERS),
    (6, "odd slot times", m_slot_times, True, SLOT_READERS),
    (4, "slots cut at midnight", m_midnight_slots, True, SLOT_READERS),
    (5, "unreadable moments", m_unreadable_moments, True, SEGMENT_READERS),
    (5, "NULL amounts", m_null_amounts, True, CHECKOUT_READERS + SEGMENT_READERS),
    (5, "NULL codes", m_null_codes, True, SLOT_READERS + SEGMENT_READERS),
    (7, "texts stored as BLOBs", m_blob_texts, False, SLOT_READERS + SEGMENT_READERS),
    (4, "empty or odd parameters", m_empty_parameters, True, CHECKOUT_READERS),
    (4, "other parameter values", m_parameter_values, True, CHECKOUT_READERS),
    (4, "other slot kinds", m_slot_kinds, True, SLOT_READERS),
    (3, "dated slot rows", m_dated_slots, True, SLOT_READERS),
    (2, "weekday names in other case", m_weekday_case, True, SLOT_READERS),
    (4, "many segments", m_many_segments, True, SEGMENT_READERS),
    (4, "close time before a running start", m_close_before_start, True, SEGMENT_READERS),
    (3, "overlapping segments", m_overlapping_segments, True, SEGMENT_READERS),
    (5, "other visits in the same rooms", m_other_visits, True, SEGMENT_READERS + ["BakTableItem"]),
    (3, "texts in number columns", m_texts_in_numbers, False, CHECKOUT_READERS + SLOT_READERS),
    (2, "codes with blanks or case", m_padded_codes, True, SEGMENT_READERS + SLOT_READERS),
    (3, "duplicate rows", m_duplicates, True, SLOT_READERS + CHECKOUT_READERS),
    (3, "a list of every provider", m_all_providers, True, ["ChamberLain"]),
]


def make_case(seed, index, ctx):
    rng = random.Random("%s:%d" % (seed, index))
    usable = [m for m in MUTATIONS if (m[3] or ctx["backend"] != "pg") and m[1] in ctx["mutations"]]
    _, name, maker, _, focus = pick(rng, [(m[0], m) for m in usable])
    sql = maker(rng)
    case_ctx = dict(ctx, all_providers=(name == "a list of every provider"), focus=focus)
    return {"id": index, "mutation": {"name": name, "sql": sql}, "calls": scenario_calls(rng, case_ctx)}


# ---------------------------------------------------------------------------
# Backends: a database per case and side, its mutation, its dump
# ---------------------------------------------------------------------------

def parse_connection(text):
    """The key=value pairs of an ODBC connection string ({...} values kept
    whole, "}}" inside them one "}")."""
    pairs = []
    i = 0
    while i < len(text):
        j = text.find("=", i)
        if j < 0:
            break
        key = text[i:j].strip()
        i = j + 1
        if i < len(text) and text[i] == "{":
            i += 1
            value = ""
            while i < len(text):
                if text[i] == "}":
                    if text[i + 1:i + 2] == "}":
                        value += "}"
                        i += 2
                        continue
                    i += 1
                    break
                value += text[i]
                i += 1
            k = text.find(";", i)
            i = len(text) if k < 0 else k + 1
        else:
            k = text.find(";", i)
            value = text[i:] if k < 0 else text[i:k]
            i = len(text) if k < 0 else k + 1
        pairs.append((key, value))
    return pairs


def with_database(connection, database):
    out = []
    found = False
    for k, v in parse_connection(connection):
        if k.lower() == "database":
            v = database
            found = True
        out.append("%s=%s" % (k, "{" + v.replace("}", "}}") + "}" if re.search(r"[;{}= ]", v) or k.upper() == "PWD"
                              else v))
    if not found:
        out.append("Database=" + database)
    return ";".join(out)


def pg_env(connection, database):
    kv = {k.lower(): v for k, v in parse_connection(connection)}
    env = dict(os.environ)
    env.update(PGHOST=kv.get("server", "127.0.0.1"), PGPORT=kv.get("port", "5432"), PGUSER=kv.get("uid", ""),
               PGPASSWORD=kv.get("pwd", ""), PGDATABASE=database, PGCONNECT_TIMEOUT="10")
    return env


def psql(connection, database, script, timeout=120):
    p = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-A", "-t", "-f", "-"], input=script,
                       capture_output=True, text=True, env=pg_env(connection, database), timeout=timeout)
    if p.returncode != 0:
        raise RuntimeError("psql: " + p.stderr.strip())
    return p.stdout


def quote_pg(name):
    return '"' + name.replace('"', '""') + '"'


def sqlite_dump(path):
    """Every table's rows in stored order, each value with its type."""
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        con.text_factory = lambda b: b.decode("utf-8", "replace")
        tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")]
        dump = {}
        for t in tables:
            rows = con.execute('SELECT * FROM "%s" ORDER BY rowid' % t.replace('"', '""')).fetchall()
            dump[t] = [tuple(repr(v) if isinstance(v, (bytes, float)) else v for v in r) for r in rows]
        return dump
    finally:
        con.close()


def pg_tables(connection, database):
    out = psql(connection, database, "SELECT table_name FROM information_schema.tables "
               "WHERE table_schema = 'public' AND table_type = 'BASE TABLE' ORDER BY 1;")
    return [t for t in out.split("\n") if t]


def pg_dumps(connection, databases, tables):
    """Every table's rows of each database (as the server writes a row),
    sorted; one psql run for all of them."""
    script = ""
    for db in databases:
        script += "\\c %s\n\\echo @@DATABASE %s\n" % (quote_pg(db), db)
        script += "".join("\\echo @@TABLE %s\nSELECT t::text FROM %s t ORDER BY 1;\n" % (t, quote_pg(t))
                          for t in tables)
    dumps = {}
    current = None
    for line in psql(connection, "postgres", script).split("\n"):
        if line.startswith("@@DATABASE "):
            dump = dumps.setdefault(line[11:], {})
        elif line.startswith("@@TABLE "):
            current = dump.setdefault(line[8:], [])
        elif line and current is not None:
            current.append(line)
    return [dumps.get(db, {}) for db in databases]


class Side:
    """One build on one copy of the case's database."""

    def __init__(self, opts, name, binary, case_dir):
        self.opts = opts
        self.name = name
        self.binary = binary
        self.dir = os.path.join(case_dir, name)
        os.makedirs(self.dir, exist_ok=True)
        self.db_name = None

    # -- set-up ---------------------------------------------------------------
    def create(self, case_id, sql):
        o = self.opts
        if o["backend"] in ("sqlite", "odbc-sqlite"):
            shutil.copyfile(o["base_db"], os.path.join(self.dir, "venue.db"))
            shutil.copyfile(o["archive_db"], os.path.join(self.dir, "archive.db"))
            self.db_name = "venue"
            if sql:
                con = sqlite3.connect(os.path.join(self.dir, "venue.db"))
                try:
                    for s in sql:
                        con.execute(s)
                    con.commit()
                finally:
                    con.close()
        else:
            # The worker's own process id too: two workers may run (or reduce) the same case at once.
            self.db_name = "%s_%d_%d_%s" % (o["pg_prefix"], os.getpid(), case_id, self.name)

    def dump(self):
        d = {"venue." + k: v for k, v in sqlite_dump(os.path.join(self.dir, "venue.db")).items()}
        d.update({"archive." + k: v for k, v in sqlite_dump(os.path.join(self.dir, "archive.db")).items()})
        return d

    # -- a call -----------------------------------------------------------------
    def connection(self):
        if self.opts["backend"] == "odbc-sqlite":
            return "Driver=SQLite3;Database=venue.db"
        return with_database(self.opts["pg_connection"], self.db_name)

    def command(self, c):
        args = json.dumps(c["args"], ensure_ascii=False).replace(DB_TOKEN, self.db_name)
        if self.opts["backend"] == "sqlite":
            cmd = [self.binary, "call", "venue.db", c["method"], args]
        elif self.opts["from_environment"][self.binary]:
            cmd = [self.binary, "call", "--connection", "-", c["method"], args]
        else:  # a build without `--connection -` takes the string itself
            cmd = [self.binary, "call", "--connection", self.connection(), c["method"], args]
        return cmd + ["--now", c["now"]]

    def env(self):
        env = dict(self.opts["env"])
        if self.opts["backend"] != "sqlite":
            env["ROVENNA_CONNECTION"] = self.connection()
        return env

    def run(self, c):
        started = time.monotonic()
        try:
            p = subprocess.run(self.command(c), cwd=self.dir, env=self.env(), capture_output=True,
                               timeout=self.opts["timeout"])
            code, out, err, timed_out = p.returncode, p.stdout, p.stderr, False
        except subprocess.TimeoutExpired as e:
            code, out, err, timed_out = None, e.stdout or b"", e.stderr or b"", True
        r = {"exit": code, "timeout": timed_out, "seconds": time.monotonic() - started,
             "stdout": self.normalise(out.decode("utf-8", "replace")),
             "stderr": self.normalise(err.decode("utf-8", "replace"))}
        try:
            r["json"] = json.loads(r["stdout"]) if r["stdout"].strip() else None
        except ValueError:
            r["json"] = None
        return r

    def normalise(self, text):
        """The side's own names (its folder, its database, its build's folder)
        written as the same placeholders for both sides."""
        text = text.replace(self.dir, "@CASE@")
        if self.opts["backend"] != "sqlite" and self.db_name:
            text = text.replace(self.connection(), "-")
        text = text.replace(os.path.dirname(os.path.abspath(self.binary)), "@BUILD@")
        if self.opts["backend"] == "pg" and self.db_name:
            text = text.replace(self.db_name, DB_TOKEN)
        return text


# ---------------------------------------------------------------------------
# Running a case and comparing the two sides
# ---------------------------------------------------------------------------

def crash_of(r):
    """What is wrong with a call beyond its answer: a crash, a sanitizer
    report, a hang, an output that is no JSON."""
    if r["timeout"]:
        return "hang (no answer within the time-out)"
    if r["exit"] not in (0, 1, 2):
        return "crash (exit %s%s)" % (r["exit"], ", signal %d" % -r["exit"] if r["exit"] < 0 else "")
    for mark in SANITIZER_MARKS:
        if mark in r["stderr"]:
            return "sanitizer report (%s)" % mark
    if r["exit"] in (0, 1) and r["json"] is None:
        return "output that is no JSON object"
    return None


def json_diff(a, b, path, out, limit=40):
    """The paths where two JSON values differ (with both values)."""
    if len(out) >= limit:
        return
    if type(a) is not type(b) and not (isinstance(a, (int, float)) and isinstance(b, (int, float))
                                       and type(a) is not bool and type(b) is not bool):
        out.append((path, a, b))
        return
    if isinstance(a, dict):
        for k in a:
            if k in b:
                json_diff(a[k], b[k], "%s.%s" % (path, k), out, limit)
            else:
                out.append(("%s.%s" % (path, k), a[k], "<absent>"))
        for k in b:
            if k not in a:
                out.append(("%s.%s" % (path, k), "<absent>", b[k]))
        common_a = [k for k in a if k in b]
        common_b = [k for k in b if k in a]
        if common_a != common_b:
            out.append((path + " (key order)", list(a), list(b)))
        return
    if isinstance(a, list):
        for i in range(min(len(a), len(b))):
            json_diff(a[i], b[i], "%s[%d]" % (path, i), out, limit)
        if len(a) != len(b):
            out.append((path + " (length)", len(a), len(b)))
        return
    if a != b or type(a) is not type(b):
        out.append((path, a, b))


def coarse(path):
    """A path with list positions left out and at most three steps, for
    grouping: args[4].房间消费列表[*].费用."""
    head = re.match(r"args\[\d+\]", path)
    keep = head.group(0) if head else ""
    path = keep + re.sub(r"\[\d+\]", "[*]", path[len(keep):])
    parts = re.split(r"(?=\.)", path)
    return "".join(parts[:3])


def output_of(r):
    """What a call answered, as one JSON value to compare."""
    if r["timeout"]:
        return {"exit": "hang"}
    if r["json"] is not None:
        return {"exit": r["exit"], **r["json"]}
    return {"exit": r["exit"], "stdout": r["stdout"].strip(), "stderr": r["stderr"].strip()}


def describe(v):
    s = json.dumps(v, ensure_ascii=False)
    return s if len(s) <= 160 else s[:157] + "..."


def compare_outputs(ro, rn):
    """None when the two calls answered alike, else (kind, detail lines)."""
    a, b = output_of(ro), output_of(rn)
    if a == b and ro["exit"] == rn["exit"] and json.dumps(a, ensure_ascii=False) == json.dumps(b, ensure_ascii=False):
        return None
    diffs = []
    json_diff(a, b, "", diffs)
    if not diffs:  # equal values written differently (key order inside lists of pairs)
        diffs = [("(text)", ro["stdout"], rn["stdout"])]
    if ro["exit"] != rn["exit"]:
        kind = "exit %s → %s" % tuple("hang" if r["timeout"] else r["exit"] for r in (ro, rn))
        if ro["exit"] == 1 or rn["exit"] == 1:
            errs = [r["json"]["error"].get("number") if r["json"] and "error" in r["json"] else None for r in (ro, rn)]
            kind += " (error %s → %s)" % tuple("-" if e is None else e for e in errs)
    elif ro["exit"] == 1:
        kind = "error: " + ", ".join(sorted({coarse(p.lstrip(".")) for p, _, _ in diffs}))
    else:
        paths = sorted({coarse(p.lstrip(".")) for p, _, _ in diffs})
        kind = "output: " + ", ".join(paths[:4]) + (", …" if len(paths) > 4 else "")
    detail = ["%s: %s → %s" % (p.lstrip(".") or "(whole)", describe(x), describe(y)) for p, x, y in diffs[:8]]
    if len(diffs) > 8:
        detail.append("… %d more" % (len(diffs) - 8))
    return kind, detail


def compare_dumps(do, dn):
    """None when alike, else (tables that differ, detail lines)."""
    tables = sorted(set(do) | set(dn))
    differing = [t for t in tables if do.get(t) != dn.get(t)]
    if not differing:
        return None
    detail = []
    for t in differing[:4]:
        a, b = do.get(t, []), dn.get(t, [])
        ca, cb = collections.Counter(map(repr, a)), collections.Counter(map(repr, b))
        only_a, only_b = list((ca - cb).elements()), list((cb - ca).elements())
        if not only_a and not only_b:
            detail.append("%s: the same rows in another order" % t)
            continue
        detail.append("%s: %d rows → %d rows" % (t, len(a), len(b)))
        for r in only_a[:3]:
            detail.append("  only OLD: " + (r if len(r) < 300 else r[:297] + "..."))
        for r in only_b[:3]:
            detail.append("  only NEW: " + (r if len(r) < 300 else r[:297] + "..."))
    return differing, detail


def pg_create(opts, sides, sql):
    """Both sides' databases from the base, each with the mutation, in one
    psql run."""
    script = ""
    for side in sides:
        script += "DROP DATABASE IF EXISTS %s WITH (FORCE);\nCREATE DATABASE %s TEMPLATE %s;\n" % (
            quote_pg(side.db_name), quote_pg(side.db_name), quote_pg(opts["pg_base"]))
    if sql:
        for side in sides:
            script += "\\c %s\nBEGIN;\n%sCOMMIT;\n" % (quote_pg(side.db_name), "".join(x + ";\n" for x in sql))
    psql(opts["pg_connection"], "postgres", script)


def pg_drop(opts, sides):
    try:
        psql(opts["pg_connection"], "postgres", "".join("DROP DATABASE IF EXISTS %s WITH (FORCE);\n"
                                                        % quote_pg(s.db_name) for s in sides if s.db_name))
    except Exception:  # noqa: BLE001 - a database left behind goes with the cluster
        pass


def dumps_of(opts, sides):
    if opts["backend"] == "pg":
        return pg_dumps(opts["pg_connection"], [s.db_name for s in sides], opts["pg_tables"])
    return [s.dump() for s in sides]


def run_case(case, opts):
    """Runs a case through both builds; the calls' outcomes, differences and
    crashes."""
    case_dir = os.path.join(opts["workdir"], "cases", "%d-%d" % (case["id"], os.getpid()))
    sides = [Side(opts, "old", opts["old"], case_dir), Side(opts, "new", opts["new"], case_dir)]
    result = {"id": case["id"], "differences": [], "crashes": [], "calls": [], "setup_error": None}
    try:
        for s in sides:
            s.create(case["id"], case["mutation"]["sql"])
        if opts["backend"] == "pg":
            pg_create(opts, sides, case["mutation"]["sql"])
    except Exception as e:  # noqa: BLE001 - reported, the case skipped
        result["setup_error"] = "%s: %s" % (type(e).__name__, e)
        if opts["backend"] == "pg":
            pg_drop(opts, sides)
        shutil.rmtree(case_dir, ignore_errors=True)
        return result
    diverged_tables = None
    try:
        n = len(case["calls"])
        for i, c in enumerate(case["calls"]):
            ro, rn = sides[0].run(c), sides[1].run(c)
            result["calls"].append({"method": c["method"], "exit": [ro["exit"], rn["exit"]],
                                    "seconds": [ro["seconds"], rn["seconds"]]})
            for side, r in zip(("OLD", "NEW"), (ro, rn)):
                what = crash_of(r)
                if what:
                    result["crashes"].append({"call": i, "method": c["method"], "side": side, "what": what,
                                              "stderr": r["stderr"][-2000:]})
            after = " (after the databases diverged)" if diverged_tables else ""
            # Two crashes are flagged above; how each died is no difference.
            both_crashed = all(r["timeout"] or r["exit"] not in (0, 1, 2) for r in (ro, rn))
            d = None if both_crashed else compare_outputs(ro, rn)
            if d:
                result["differences"].append({"call": i, "method": c["method"], "kind": d[0] + after,
                                              "detail": d[1], "cascade": bool(after)})
            dump_now = opts["backend"] != "pg" or c["method"] in WRITING_METHODS or i == n - 1
            if dump_now:
                dd = compare_dumps(*dumps_of(opts, sides))
                tables = tuple(dd[0]) if dd else None
                if dd and tables != diverged_tables:
                    result["differences"].append({"call": i, "method": c["method"],
                                                  "kind": "database: " + ", ".join(tables) + after,
                                                  "detail": dd[1], "cascade": bool(diverged_tables)})
                diverged_tables = tables
    finally:
        if opts["backend"] == "pg":
            pg_drop(opts, sides)
        if not opts["keep"]:
            shutil.rmtree(case_dir, ignore_errors=True)
    return result


def group_key(d):
    return (d["method"], d["kind"])


def reproduces(case, key, opts):
    r = run_case(case, opts)
    last = len(case["calls"]) - 1
    return any(group_key(d) == key and d["call"] == last for d in r["differences"])


def reduce_case(case, call_index, key, opts, budget=12):
    """A smaller case that still shows the difference of `key` at its last
    call: fewer calls before it, fewer mutation statements."""
    calls = case["calls"][:call_index + 1]
    sql = list(case["mutation"]["sql"])
    tries = 0

    def attempt(c, s):
        nonlocal tries
        tries += 1
        return reproduces({"id": case["id"], "mutation": {"name": case["mutation"]["name"], "sql": s}, "calls": c},
                          key, opts)

    if len(calls) > 1 and attempt(calls[-1:], sql):
        calls = calls[-1:]
    else:
        i = 0
        while i < len(calls) - 1 and tries < budget // 2:
            shorter = calls[:i] + calls[i + 1:]
            if attempt(shorter, sql):
                calls = shorter
            else:
                i += 1
    # Statements: drop halves, then single ones, while the budget lasts.
    chunk = max(1, len(sql) // 2)
    while sql and tries < budget:
        progressed = False
        for start in range(0, len(sql), chunk):
            if tries >= budget:
                break
            shorter = sql[:start] + sql[start + chunk:]
            if attempt(calls, shorter):
                sql = shorter
                progressed = True
                break
        if not progressed:
            if chunk == 1:
                break
            chunk = max(1, chunk // 2)
    return {"id": case["id"], "mutation": {"name": case["mutation"]["name"], "sql": sql}, "calls": calls}


# ---------------------------------------------------------------------------
# Set-up of a run
# ---------------------------------------------------------------------------

def base_env(language):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ROVENNA_")}
    env.update(ROVENNA_LANGUAGE=language, TZ="UTC", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    return env


def init_sqlite(binary, path, demo, env):
    cmd = [binary, "init", path] + (["--demo"] if demo else [])
    p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=120)
    if p.returncode != 0:
        raise SystemExit("compare_builds: %s failed: %s" % (" ".join(cmd), p.stderr.strip()))


def takes_connection_from_environment(binary, env):
    """Whether the build reads `--connection -` from ROVENNA_CONNECTION
    (older builds take the connection string itself only)."""
    p = subprocess.run([binary, "call", "--help"], capture_output=True, text=True, env=env, timeout=30)
    return "ROVENNA_CONNECTION" in p.stdout + p.stderr


def init_pg(binary, connection, database, env):
    psql(connection, "postgres", "DROP DATABASE IF EXISTS %s WITH (FORCE);\nCREATE DATABASE %s;\n"
         % (quote_pg(database), quote_pg(database)))
    env = dict(env, ROVENNA_CONNECTION=with_database(connection, database))
    given = "-" if takes_connection_from_environment(binary, env) else env["ROVENNA_CONNECTION"]
    p = subprocess.run([binary, "init", "--connection", given, "--demo"], capture_output=True, text=True, env=env,
                       timeout=300)
    if p.returncode != 0:
        raise SystemExit("compare_builds: %s init --connection - --demo on %s failed: %s"
                         % (binary, database, p.stderr.strip()))


def function_names(opts):
    if opts["backend"] == "pg":
        out = psql(opts["pg_connection"], opts["pg_base"], "SELECT DISTINCT 功能名称 FROM 功能函数调用表 ORDER BY 1;")
        return [x for x in out.split("\n") if x]
    con = sqlite3.connect(opts["base_db"])
    try:
        return [r[0] for r in con.execute("SELECT DISTINCT 功能名称 FROM 功能函数调用表 ORDER BY 1")]
    finally:
        con.close()


def version_of(binary, env):
    try:
        p = subprocess.run([binary, "--version"], capture_output=True, text=True, env=env, timeout=30)
        return p.stdout.strip() if p.returncode == 0 else "no --version"
    except OSError as e:
        return "not runnable: %s" % e


def prepare(opts):
    """The base database (OLD's init --demo), the archive beside it, and the
    comparison of NEW's init with OLD's."""
    env = opts["env"]
    opts["from_environment"] = {b: takes_connection_from_environment(b, env) for b in (opts["old"], opts["new"])}
    base = os.path.join(opts["workdir"], "base")
    os.makedirs(base, exist_ok=True)
    notes = []
    if opts["backend"] in ("sqlite", "odbc-sqlite"):
        opts["base_db"] = os.path.join(base, "venue.db")
        opts["archive_db"] = os.path.join(base, "archive.db")
        init_sqlite(opts["old"], opts["base_db"], True, env)
        init_sqlite(opts["old"], opts["archive_db"], False, env)
        new_db = os.path.join(base, "new-init.db")
        init_sqlite(opts["new"], new_db, True, env)
        d = compare_dumps(sqlite_dump(opts["base_db"]), sqlite_dump(new_db))
    else:
        prefix = opts["pg_prefix"]
        opts["pg_base"] = prefix + "_base"
        init_pg(opts["old"], opts["pg_connection"], opts["pg_base"], env)
        init_pg(opts["new"], opts["pg_connection"], prefix + "_newinit", env)
        opts["pg_tables"] = pg_tables(opts["pg_connection"], opts["pg_base"])
        d = compare_dumps(*pg_dumps(opts["pg_connection"], [opts["pg_base"], prefix + "_newinit"], opts["pg_tables"]))
        psql(opts["pg_connection"], "postgres", "DROP DATABASE IF EXISTS %s WITH (FORCE);\n"
             % quote_pg(prefix + "_newinit"))
    if opts["backend"] != "sqlite":
        for side, b in (("OLD", opts["old"]), ("NEW", opts["new"])):
            if not opts["from_environment"][b]:
                notes.append("%s has no `--connection -`: it is given the connection string on its command line "
                             "(where every user of the machine sees it)." % side)
    if d:
        notes.append("NEW's `init --demo` gives other rows than OLD's (both builds run on OLD's):")
        notes += ["  " + x for x in d[1]]
    else:
        notes.append("OLD's and NEW's `init --demo` give the same rows.")
    return notes


# ---------------------------------------------------------------------------
# The report
# ---------------------------------------------------------------------------

def shell_call(case_call, backend, binary_var):
    args = json.dumps(case_call["args"], ensure_ascii=False)
    args = args.replace(DB_TOKEN, "venue" if backend != "pg" else "$DB")
    if backend == "sqlite":
        head = '"$%s" call venue.db' % binary_var
    else:
        head = '"$%s" call --connection -' % binary_var
    return "%s %s %s --now %s" % (head, case_call["method"], shlex.quote(args), shlex.quote(case_call["now"]))


def reproduction(case, backend):
    lines = []
    sql = case["mutation"]["sql"]
    if sql:
        joined = ";\n".join(sql) + ";"
        if backend == "pg":
            lines.append("psql \"$DB\" <<'SQL'")
        else:
            lines.append("sqlite3 venue.db <<'SQL'")
        lines += joined.split("\n")
        lines.append("SQL")
    for c in case["calls"]:
        lines.append(shell_call(c, backend, "ROVENNA"))
    return lines


def representatives_of(groups, by_id, most=3):
    """Per group, [(mutation name, case id, difference)]: the first
    difference under no mutation, then under the mutations seen most, each
    the one with the fewest calls and statements."""
    reps = collections.OrderedDict()
    for key, items in groups.items():
        firsts = {}
        counts = collections.Counter()
        for cid, d in sorted(items, key=lambda x: (x[1]["call"], len(by_id[x[0]]["mutation"]["sql"]), x[0])):
            name = by_id[cid]["mutation"]["name"]
            counts[name] += 1
            firsts.setdefault(name, (cid, d))
        names = sorted(firsts, key=lambda n: (n != "none", -counts[n], n))[:most]
        reps[key] = [(n,) + firsts[n] for n in names]
    return reps


def write_report(out, opts, cases, results, groups, representatives, reduced, notes, stream_seconds, elapsed):
    w = out.write
    total_calls = sum(len(r["calls"]) for r in results)
    w("# compare_builds report\n\n")
    w("- OLD: %s (%s)\n- NEW: %s (%s)\n" % (opts["old"], version_of(opts["old"], opts["env"]), opts["new"],
                                          version_of(opts["new"], opts["env"])))
    w("- backend: %s; seed: %s; language: %s; jobs: %d; time-out per call: %ss\n"
      % (opts["backend"], opts["seed"], opts["language"], opts["jobs"], opts["timeout"]))
    w("- cases: %d; calls: %d (each through both builds); the stream %.1f s (%.1f s per 1,000 calls), with the "
      "reductions %.1f s\n" % (len(results), total_calls, stream_seconds, stream_seconds * 1000.0 / max(total_calls, 1),
                                elapsed))
    for n in notes:
        w("- %s\n" % n if not n.startswith("  ") else "  %s\n" % n)
    setup_errors = [r for r in results if r["setup_error"]]
    crashes = [(r["id"], c) for r in results for c in r["crashes"]]
    diffs = [(r["id"], d) for r in results for d in r["differences"]]
    w("\n## Summary\n\n")
    w("- crashes, sanitizer reports, hangs: %d\n" % len(crashes))
    w("- differing calls: %d in %d groups (%d of them after the databases diverged)\n"
      % (len(diffs), len(groups), sum(1 for _, d in diffs if d["cascade"])))
    if setup_errors:
        w("- cases whose mutation could not be applied (skipped): %d\n" % len(setup_errors))
    if not crashes and not diffs:
        w("\nNo difference: both builds answered every call alike.\n")

    by_id = {c["id"]: c for c in cases}
    if crashes:
        w("\n## Crashes, sanitizer reports, hangs\n\n")
        seen = collections.OrderedDict()
        for cid, c in crashes:
            seen.setdefault((c["method"], c["what"]), []).append((cid, c))
        for (method, what), items in sorted(seen.items()):
            sides = collections.Counter(c["side"] for _, c in items)
            w("### %s: %s (%s)\n\n" % (method, what, ", ".join("%s %d calls" % (side, sides[side])
                                                                 for side in ("OLD", "NEW") if sides[side])))
            cid, c = min(items, key=lambda x: (x[1]["call"], len(by_id[x[0]]["mutation"]["sql"]), x[0]))
            case = dict(by_id[cid], calls=by_id[cid]["calls"][:c["call"] + 1])
            mutations = collections.Counter(by_id[i]["mutation"]["name"] for i, _ in items)
            w("mutations: %s\n\n" % ", ".join("%s (%d)" % (m, n) for m, n in mutations.most_common()))
            w("%s, case %d, call %d:\n\n```sh\n%s\n```\n\n" % (c["side"], cid, c["call"] + 1,
                                                          "\n".join(reproduction(case, opts["backend"]))))
            if c["stderr"].strip():
                w("stderr (end):\n\n```\n%s\n```\n\n" % c["stderr"].strip()[-1500:])

    if groups:
        w("\n## Differences by method and kind\n\n")
        w("Each group: the calls whose output (or the database after them) differs in the same way; the mutations "
          "under which it showed; up to three reproductions (reduced to the calls and statements it needs: it shows the same kind of "
          "difference, its figures may differ from the stream's shown above it). "
          "Reproduce on each build: `export ROVENNA_LANGUAGE=%s; ROVENNA=OLD-or-NEW-binary; "
          % opts["language"])
        if opts["backend"] == "sqlite":
            w("rm -f venue.db archive.db; \"$ROVENNA\" init venue.db --demo; \"$ROVENNA\" init archive.db`, then "
              "the lines below.\n\n")
        elif opts["backend"] == "odbc-sqlite":
            w("rm -f venue.db archive.db; \"$ROVENNA\" init venue.db --demo; \"$ROVENNA\" init archive.db; "
              "export ROVENNA_CONNECTION='Driver=SQLite3;Database=venue.db'`, then the lines below.\n\n")
        else:
            w("export ROVENNA_CONNECTION=<the server's connection string with Database=$DB>; createdb $DB; "
              "\"$ROVENNA\" init --connection - --demo`, then the lines below ($DB the database's name).\n\n")
        ordered = sorted(groups.items(), key=lambda kv: (kv[0][1].endswith("diverged)"), kv[0][0], -len(kv[1])))
        for key, items in ordered:
            method, kind = key
            w("### %s — %s (%d calls)\n\n" % (method, kind, len(items)))
            counts = collections.Counter(by_id[cid]["mutation"]["name"] for cid, _ in items)
            w("mutations: %s\n\n" % ", ".join("%s (%d)" % (m, n) for m, n in counts.most_common()))
            shown = set()
            for m, cid, d in representatives[key]:
                case = reduced.get((key, m))
                if case is None:
                    case = dict(by_id[cid], calls=by_id[cid]["calls"][:d["call"] + 1])
                lines = reproduction(case, opts["backend"])
                if "\n".join(lines) in shown:
                    continue
                shown.add("\n".join(lines))
                label = m
                if m != "none" and not case["mutation"]["sql"]:
                    label = "%s, which it does not need" % m
                w("- under **%s** (case %d, call %d%s):\n\n" % (label, cid, d["call"] + 1,
                                                               "; reduced" if (key, m) in reduced else ""))
                w("  ```\n%s\n  ```\n" % "\n".join("  " + x for x in d["detail"]))
                w("  ```sh\n%s\n  ```\n\n" % "\n".join("  " + x for x in lines))

    w("\n## Coverage\n\n")
    per_method = collections.Counter()
    exits = collections.defaultdict(collections.Counter)
    for r in results:
        for c in r["calls"]:
            per_method[c["method"]] += 1
            exits[c["method"]][str(c["exit"][0])] += 1
    w("| method | calls | OLD exit 0 / 1 / 2 |\n|---|---|---|\n")
    for m in ALL_METHODS:
        e = exits[m]
        w("| %s | %d | %d / %d / %d |\n" % (m, per_method[m], e["0"], e["1"], e["2"]))
    per_mut = collections.Counter(by_id[r["id"]]["mutation"]["name"] for r in results)
    w("\n| mutation | cases |\n|---|---|\n")
    for name, n in per_mut.most_common():
        w("| %s | %d |\n" % (name, n))
    if setup_errors:
        w("\nCases skipped (mutation not applied):\n\n")
        for r in setup_errors[:20]:
            w("- case %d (%s): %s\n" % (r["id"], by_id[r["id"]]["mutation"]["name"], r["setup_error"][:300]))


# ---------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description="Compare the answers of two `rovenna` builds on a seeded random "
                                             "stream of calls.")
    ap.add_argument("--old", required=True, help="the build before the change (its `rovenna` binary)")
    ap.add_argument("--new", required=True, help="the build with the change")
    ap.add_argument("--seed", default="1", help="the stream's seed (default 1)")
    ap.add_argument("--calls", type=int, help="calls in the stream (default 3000; 1000 on PostgreSQL)")
    ap.add_argument("--backend", choices=["sqlite", "odbc-sqlite", "pg"], default="sqlite")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="cases run in parallel")
    ap.add_argument("--out", help="the report file (default: standard output)")
    ap.add_argument("--pg-env", default="ROVENNA_TEST_PG_CONNECTION",
                    help="the environment variable holding the PostgreSQL connection string (backend pg)")
    ap.add_argument("--timeout", type=float, default=30.0, help="seconds a call may take (default 30)")
    ap.add_argument("--language", default="en", choices=["en", "zh"], help="ROVENNA_LANGUAGE of every call")
    ap.add_argument("--reduce", type=int, default=40, help="reproductions to reduce at most (default 40; 0: none)")
    ap.add_argument("--methods", help="draw the calls from these methods only (comma-separated)")
    ap.add_argument("--mutations", help="use these mutations only (comma-separated names as the report gives them)")
    ap.add_argument("--case", type=int, action="append", help="run only this case of the stream (repeatable)")
    ap.add_argument("--workdir", help="where the databases go (default: a temporary folder, removed)")
    ap.add_argument("--keep", action="store_true", help="keep every case's databases in the work folder")
    ap.add_argument("--list", action="store_true", help="print the stream's cases as JSON and stop")
    a = ap.parse_args(argv)

    methods = [m.strip() for m in a.methods.split(",")] if a.methods else list(ALL_METHODS)
    unknown = [m for m in methods if m not in ALL_METHODS]
    if unknown or not methods:
        ap.error("unknown method %s; the methods are %s" % (", ".join(unknown), ", ".join(ALL_METHODS)))
    names = [m[1] for m in MUTATIONS]
    mutations = [m.strip() for m in a.mutations.split(",")] if a.mutations else names
    unknown = [m for m in mutations if m not in names]
    if unknown or not mutations:
        ap.error("unknown mutation %s; the mutations are: %s" % (", ".join(unknown), ", ".join(names)))
    if a.backend == "pg" and not any(m[3] for m in MUTATIONS if m[1] in mutations):
        ap.error("none of these mutations runs on PostgreSQL")
    for b in (a.old, a.new):
        if not (os.path.isfile(b) and os.access(b, os.X_OK)):
            ap.error("not an executable: %s" % b)
    opts = {"old": os.path.abspath(a.old), "new": os.path.abspath(a.new), "seed": a.seed, "backend": a.backend,
            "jobs": max(1, a.jobs), "timeout": a.timeout, "language": a.language, "keep": a.keep,
            "env": base_env(a.language)}
    if a.backend == "pg":
        conn = os.environ.get(a.pg_env)
        if not conn:
            ap.error("--backend pg needs a PostgreSQL connection string in $%s (eval \"$(scripts/pg_cluster.sh "
                     "start)\" gives one)" % a.pg_env)
        if not shutil.which("psql"):
            ap.error("--backend pg needs psql (Debian's postgresql-client)")
        opts["pg_connection"] = conn
        opts["pg_prefix"] = "cmpb_%d" % os.getpid()
    own_workdir = a.workdir is None
    workdir = a.workdir or tempfile.mkdtemp(prefix="compare_builds.")
    os.makedirs(workdir, exist_ok=True)
    opts["workdir"] = os.path.abspath(workdir)

    started = time.monotonic()
    try:
        notes = prepare(opts)
        ctx = {"backend": a.backend, "function_names": function_names(opts), "methods": methods,
               "mutations": mutations}
        cases = []
        total = 0
        index = 0
        wanted_calls = a.calls if a.calls is not None else (1000 if a.backend == "pg" else 3000)
        while total < wanted_calls:
            case = make_case(a.seed, index, ctx)
            cases.append(case)
            total += len(case["calls"])
            index += 1
        if a.case:
            cases = [c for c in cases if c["id"] in set(a.case)]
        if a.list:
            json.dump(cases, sys.stdout, ensure_ascii=False, indent=1)
            print()
            return 0

        results = []
        with concurrent.futures.ProcessPoolExecutor(max_workers=opts["jobs"]) as pool:
            futures = [pool.submit(run_case, c, opts) for c in cases]
            for i, f in enumerate(concurrent.futures.as_completed(futures)):
                results.append(f.result())
                if sys.stderr.isatty() and (i + 1) % 20 == 0:
                    sys.stderr.write("\rcompare_builds: %d/%d cases" % (i + 1, len(cases)))
        if sys.stderr.isatty():
            sys.stderr.write("\n")
        results.sort(key=lambda r: r["id"])
        by_id = {c["id"]: c for c in cases}

        groups = collections.OrderedDict()
        for r in results:
            for d in r["differences"]:
                groups.setdefault(group_key(d), []).append((r["id"], d))

        stream_seconds = time.monotonic() - started
        # Up to three reproductions per group (a case without odd data first,
        # then the mutations under which it showed most), reduced while the
        # budget lasts.
        representatives = representatives_of(groups, by_id)
        wanted = [(key, m, cid, d) for key, reps in representatives.items() if not key[1].endswith("diverged)")
                  for m, cid, d in reps][:max(0, a.reduce)]
        reduced = {}
        if wanted:
            with concurrent.futures.ProcessPoolExecutor(max_workers=opts["jobs"]) as pool:
                futs = {pool.submit(reduce_case, by_id[cid], d["call"], key, opts): (key, m)
                        for key, m, cid, d in wanted}
                for f in concurrent.futures.as_completed(futs):
                    reduced[futs[f]] = f.result()
        elapsed = time.monotonic() - started

        out = open(a.out, "w", encoding="utf-8") if a.out else sys.stdout
        try:
            write_report(out, opts, cases, results, groups, representatives, reduced, notes, stream_seconds, elapsed)
        finally:
            if a.out:
                out.close()
        found = any(r["differences"] or r["crashes"] for r in results)
        if a.out:
            n_calls = sum(len(r["calls"]) for r in results)
            print("compare_builds: %d calls, %d difference groups, %d crashes; %.1f s; report in %s"
                  % (n_calls, len(groups), sum(len(r["crashes"]) for r in results), elapsed, a.out))
        return 1 if found else 0
    finally:
        if a.backend == "pg" and "pg_base" in opts:
            try:
                psql(opts["pg_connection"], "postgres", "DROP DATABASE IF EXISTS %s WITH (FORCE);\n"
                     % quote_pg(opts["pg_base"]))
            except Exception:  # noqa: BLE001
                pass
        if own_workdir and not a.keep:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
