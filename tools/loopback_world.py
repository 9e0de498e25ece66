#!/usr/bin/env python3
"""Writes the loopback game server's world state from the sample tables.

The loopback server answers from tools/loopback_server/world.json: the notice
board and the state of one starting player. Every id in that state comes from
data/DataTables, so what the server sends agrees with the tables the game
loads. The output is committed; run this again after a table change and
commit both:

    tools/loopback_world.py            # rewrites both worlds (below)
    tools/loopback_world.py --check    # fails when either is not up to date

Three worlds: the starting player (tools/loopback_server/world.json, what the
game's embedded server plays by default), a developed venue
(tools/loopback_server/developed_world.json, --world developed) and a new
player before the tutorial (tools/loopback_server/new_player_world.json,
--world new).

Column order comes from config/tables.schema.

The starting player:
  account    uid, nickName and the server's timeZone (seconds east of UTC)
  resources  one balance per CostType id of "Resources": coin, jade, power and
             fame from the "Defalut_Resource" parameter (in CostType order 1..4),
             fame plus the FameAdd of the starting buildings; every other id 0
  buildings  the "Build" rows that no gate holds back: Fame 0 (no fame needed),
             UnlockRequisite 0 (no building before it) and Conditions 0 (no
             battle progress). The unlock price (Cost) is not a gate: the first
             exercise room is open from the start so the first visitors can
             train. Each at level, seat level and time level 1, lastOutputTime 0
  coaches    the "Coach" rows whose Type is a starting building, at level 1
  items      the reception ("Counter") and fitting-room ("FittingRoom") lines
             whose level-1 row costs nothing and needs no fame, at level 1; an
             item is keyed type x 1000 + id, so line n is item 1000 + n or 2000 + n
  guide      step 11: the tutorial is over (a new account on this desktop skips it)
  loginDay, sevenDayReward
             a long-time player: 30 login days and all seven login gifts claimed
             (mask 127), so no gift waits at login
  mails      a plain welcome mail and a reward mail of 100 coins and 5 jade,
             both new (status 0)
  chapter, chapterPart
             battle progress chapter 1 part 1: past every lock panel's level
             condition 0, so the next rooms' panels can open

The developed venue: the starting player's account, notices and guide, with
  buildings  every "Build" row, each track (level, seats, time) at the middle
             of the levels its room's table has for it (rounded up, at least 1);
             the show room reads all its tracks at its one level, so all three
             are the middle of its shortest track
  coaches    the "Coach" row of every exercise room, at the middle level
  items      every reception and fitting-room line and every leisure room's
             items (type 0, id ItemID of "Item"), at the middle level
  resources  the starting balances plus 100000 coins, 1000 jade and fame
             enough for every room (the highest Fame of "Build")
  chapter    battle progress chapter 10 part 1, past every lock condition

The new player: the starting player before the tutorial, with
  guide      0: no stored step, so the tutorial starts at step 1
  loginDay, sevenDayReward, mails
             0 login days, no gift claimed (the first login counts day 1, so
             the first gift waits when the tutorial's task step is done) and
             no mails
  buildings  the starting buildings without the first exercise room (building
             4, and its coach), which the tutorial's step 5 buys
  resources  2,500 coins (the opening buys 2,040 coins' worth: reception line 1
             to level 2, building 4, room 4's levels 2 to 10 and its seats to 2,
             and the overlay keeps the player from collecting until step 9) and
             fame 5, set on purpose (the reception's level 2 needs fame 2 in
             step 3, and the starting rule gives 0 without building 4's FameAdd)
  mainTask   6 (room 4's time level to 2): the first Task row whose go-to opens
             the exercise-room form and that the opening leaves unreached

Field names are the protocol records' fields without their "m_" prefix
(Building, Resource, Item, Coach; the account's from GS2U_Login).
"""
import argparse
import json
import os
import sys

from table_files import read_table, schema

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

NOTICES = [
    {"title": "Welcome", "content": "The venue opens its doors today.", "sort": 1},
    {"title": "Maintenance", "content": "Short maintenance on Monday morning.", "sort": 2},
]

ACCOUNT = {"uid": "10001", "nickName": "Curator", "timeZone": 28800}  # timeZone: seconds east of UTC

# sendTime: s since 1970; resources: "CostType,count" pairs joined by ";"
MAILS = [
    {"uid": 1, "sendTime": 1798761600, "title": "Welcome, curator",
     "content": "Thank you for running the venue. Visitors are on their way.", "resources": "", "status": 0},
    {"uid": 2, "sendTime": 1798765200, "title": "Opening gift",
     "content": "A small gift for the opening.", "resources": "1,100;2,5", "status": 0},
]

COIN, JADE, POWER, FAME = 1, 2, 3, 4
# Item record types of the lines (ServerBuildType).
LEISURE_ITEM, RECEPTION_ITEM, FITTING_ITEM = 0, 1, 2
SHOW_TYPE = 7  # "Build" Type of the show room
EXAM_TYPE = 6  # "Build" Type of the exam rooms


def param(rows, name):
    for r in rows:
        if r["Name"] == name:
            return r["Value"]
    sys.exit(f"Param: no row '{name}'")


def open_lines(rows, item_type):
    return [{"type": item_type, "id": r["Num"], "level": 1}
            for r in rows if r["Lv"] == 1 and r["Cost"] == 0 and r["Fame"] == 0]


def world(tables_dir, schema_path):
    columns = schema(schema_path)
    table = lambda name: read_table(tables_dir, columns, name)  # noqa: E731

    builds = [b for b in table("Build")
              if b["Fame"] == 0 and b["UnlockRequisite"] == 0 and b["Conditions"] == 0]
    start_ids = {b["Id"] for b in builds}

    defaults = [int(v) for v in param(table("Param"), "Defalut_Resource").split(",")]
    balances = dict(zip((COIN, JADE, POWER, FAME), defaults))
    balances[FAME] = balances.get(FAME, 0) + sum(max(b["FameAdd"], 0) for b in builds)
    resources = [{"id": r["Id"], "balance": balances.get(r["Id"], 0)} for r in table("Resources")]

    return {
        "notices": NOTICES,
        "player": {
            "account": ACCOUNT,
            "resources": resources,
            "buildings": [{"id": b["Id"], "level": 1, "holeLevel": 1, "timeLevel": 1, "lastOutputTime": 0}
                          for b in builds],
            "coaches": [{"id": c["Id"], "level": 1} for c in table("Coach") if c["Type"] in start_ids],
            "items": open_lines(table("Counter"), RECEPTION_ITEM) + open_lines(table("FittingRoom"), FITTING_ITEM),
            "guide": 11,
            "chapter": 1,
            "chapterPart": 1,
            "loginDay": 30,
            "sevenDayReward": 127,
            "mails": MAILS,
        },
    }


def middle(levels):
    """The middle of a track's levels, rounded up, at least 1."""
    top = max(levels, default=1)
    return max(1, (top + 1) // 2)


def developed(tables_dir, schema_path):
    columns = schema(schema_path)
    table = lambda name: read_table(tables_dir, columns, name)  # noqa: E731
    start = world(tables_dir, schema_path)
    builds = table("Build")
    # Room id -> track (Type) -> levels, over the room tables with tracks.
    tracks = {}
    for name in ("Exercise", "Leisure", "Test", "Show"):
        for r in table(name):
            tracks.setdefault(r["Room"], {}).setdefault(r["Type"], []).append(r["Lv"])
    def level(room, track):
        return middle(tracks.get(room, {}).get(track, []))
    def show_level(room):
        # A show room reads every track at its one level: the middle of its shortest track.
        return middle([min(max(v) for v in tracks.get(room, {}).values())] if room in tracks else [])
    buildings = []
    for b in builds:
        if b["Type"] == SHOW_TYPE:
            lv = show_level(b["Id"])
            buildings.append({"id": b["Id"], "level": lv, "holeLevel": lv, "timeLevel": lv, "lastOutputTime": 0})
        else:
            # Every visitor sits the first exam: its places at the top, so the
            # developed venue's arrivals do not queue there for minutes.
            seats = tracks.get(b["Id"], {}).get(2, [1])
            hole = max(seats) if b["Type"] == EXAM_TYPE else level(b["Id"], 2)
            buildings.append({"id": b["Id"], "level": level(b["Id"], 1), "holeLevel": hole,
                              "timeLevel": level(b["Id"], 3), "lastOutputTime": 0})
    coach_levels = {}
    for r in table("CoachUpgrade"):
        coach_levels.setdefault(r["CoachID"], []).append(r["Lv"])
    coaches = [{"id": c["Id"], "level": middle(coach_levels.get(c["Id"], []))} for c in table("Coach")]
    def lines(rows, item_type):
        levels = {}
        for r in rows:
            levels.setdefault(r["Num"], []).append(r["Lv"])
        return [{"type": item_type, "id": n, "level": middle(v)} for n, v in sorted(levels.items())]
    item_levels = {}
    for r in table("Item"):
        item_levels.setdefault(r["ItemID"], []).append(r["Lv"])
    items = (lines(table("Counter"), RECEPTION_ITEM) + lines(table("FittingRoom"), FITTING_ITEM) +
             [{"type": LEISURE_ITEM, "id": i, "level": middle(v)} for i, v in sorted(item_levels.items())])
    extra = {COIN: 100000, JADE: 1000, FAME: max(b["Fame"] for b in builds)}
    resources = [{"id": r["id"], "balance": r["balance"] + extra.get(r["id"], 0)} for r in start["player"]["resources"]]
    player = dict(start["player"])
    player.update(resources=resources, buildings=buildings, coaches=coaches, items=items, chapter=10, chapterPart=1)
    return {"notices": start["notices"], "player": player}


FIRST_ROOM = 4
NEW_PLAYER_COINS = 2500
NEW_PLAYER_FAME = 5
NEW_PLAYER_TASK = 6


def new_player(tables_dir, schema_path):
    start = world(tables_dir, schema_path)
    coaches_of_room = {c["Id"] for c in read_table(tables_dir, schema(schema_path), "Coach") if c["Type"] == FIRST_ROOM}
    player = dict(start["player"])
    balances = {COIN: NEW_PLAYER_COINS, FAME: NEW_PLAYER_FAME}
    player.update(
        resources=[{"id": r["id"], "balance": balances.get(r["id"], r["balance"])} for r in player["resources"]],
        buildings=[b for b in player["buildings"] if b["id"] != FIRST_ROOM],
        coaches=[c for c in player["coaches"] if c["id"] not in coaches_of_room],
        guide=0,
        mainTask=NEW_PLAYER_TASK,
        loginDay=0,
        sevenDayReward=0,
        mails=[])
    return {"notices": start["notices"], "player": player}


WORLDS = {
    "start": (world, "world.json"),
    "developed": (developed, "developed_world.json"),
    "new": (new_player, "new_player_world.json"),
}


def dump(value, indent=0):
    """JSON with one record per line, so a change reads as a one-line diff."""
    pad = "  " * (indent + 1)
    if isinstance(value, dict) and any(isinstance(v, (dict, list)) for v in value.values()):
        body = ",\n".join(f"{pad}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items())
        return "{\n" + body + "\n" + "  " * indent + "}"
    if isinstance(value, list) and value:
        body = ",\n".join(pad + dump(v, indent + 1) for v in value)
        return "[\n" + body + "\n" + "  " * indent + "]"
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--schema", default=os.path.join(ROOT, "config", "tables.schema"))
    ap.add_argument("--tables", default=os.path.join(ROOT, "data", "DataTables"))
    ap.add_argument("--world", choices=sorted(WORLDS), help="only this world (default: both)")
    ap.add_argument("--out", help="the file to write or check (with --world; default: its file in tools/loopback_server)")
    ap.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    args = ap.parse_args()
    if args.out and not args.world:
        args.world = "start"
    names = [args.world] if args.world else sorted(WORLDS)

    stale = []
    for name in names:
        build, file = WORLDS[name]
        out = args.out or os.path.join(ROOT, "tools", "loopback_server", file)
        text = dump(build(args.tables, args.schema)) + "\n"
        if args.check:
            try:
                with open(out, encoding="utf-8", newline="") as f:
                    current = f.read()
            except OSError as e:
                sys.exit(f"{out}: {e.strerror}")
            if current != text:
                stale.append(os.path.relpath(out, ROOT))
            continue
        with open(out, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print(f"wrote {os.path.relpath(out, ROOT)}")
    if stale:
        sys.exit(f"{', '.join(stale)} out of date: run tools/loopback_world.py")


if __name__ == "__main__":
    main()
