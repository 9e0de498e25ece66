#!/usr/bin/env python3
"""Writes the sample venue's text tables.

The venue is described here in a few readable lists and formulas; this script
expands them into the rows of the room, coach, recruit, visitor, buff,
treasure, resource, scene, guide and parameter tables. Its output is
committed; run it again after a change and commit both:

    tools/venue_tables.py            # rewrites data/DataTables/<Name>.txt

Column order comes from config/tables.schema, so a row is a dict keyed by
column name and a column missing from a row is an error here, not a short
line at load time.

The venue's shape:
  1 reception, 2 fitting room, 3 recruiting place (management)
  4..7  exercise rooms of the junior island (positions 0..3)
  8..11 exercise rooms of the senior island (positions 4..7); 7 opens it
  12..16 leisure rooms at positions 10..14
  20 first exam, 21 second exam (opens the show island), 22 show room
  23 booth
"""
import argparse
import math
import os
import sys

from table_files import schema_columns

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Resource ids (CostType).
COIN, JADE, POWER, FAME, ORE = 1, 2, 3, 4, 109
COST_TYPES = [
    (1, "Coin"), (2, "Jade"), (3, "Power"), (4, "Fame"), (5, "Money"), (6, "Wood"),
    (7, "Food"), (8, "BoxUpgrade"), (9, "CardDraw"), (10, "CombinedCard"), (11, "Box"),
    (12, "Scoin"), (13, "Bead"), (101, "WeaponStone"), (102, "HatStone"),
    (103, "CoatStone"), (104, "PantsStone"), (105, "BeltStone"), (106, "ShoeStone"),
    (107, "AttackStone"), (108, "DefendStone"), (109, "Ore"),
]

# Building kinds (BuildType).
RECEPTION, FITTING, MANAGEMENT, EXERCISE, LEISURE, TEST, SHOW, SHOP = range(1, 9)

# Level caps of the sample venue.
EXERCISE_MAX = 60     # room level; 7 decorations, 3 function cards
EXERCISE_SEATS = 6
EXERCISE_TIMES = 10
EXAM_MAX, EXAM_SEATS, EXAM_TIMES = 30, 3, 10
LEISURE_SEATS, LEISURE_TIMES, ITEM_MAX = 6, 10, 10
SHOW_MAX, SHOW_SEATS, SHOW_TIMES = 30, 4, 10
QUEUE_MAX = 20        # reception and fitting-room lines
BOOTH_ITEMS, BOOTH_MAX = 4, 20
COACH_MAX = 20
RECRUIT_MAX = 30
BUFF_MAX = 10
DEMON_MAX = 10


def fmt(value):
    if isinstance(value, float):
        text = repr(round(value, 6))
        return text[:-2] if text.endswith(".0") else text
    return str(value)


class Writer:
    def __init__(self, columns, out):
        self.columns, self.out, self.written = columns, out, []

    def table(self, name, rows, note):
        cols = self.columns[name]
        lines = [f"#\t{name}\t{note}", "#\tId\t" + "\t".join(cols)]
        seen = set()
        for row in rows:
            missing = [c for c in ["Id"] + cols if c not in row]
            extra = [c for c in row if c != "Id" and c not in cols]
            if missing or extra:
                sys.exit(f"{name} row {row.get('Id')}: missing {missing}, unknown {extra}")
            if row["Id"] in seen:
                sys.exit(f"{name}: repeated Id {row['Id']}")
            seen.add(row["Id"])
            lines.append("\t" + "\t".join(fmt(row[c]) for c in ["Id"] + cols))
        os.makedirs(self.out, exist_ok=True)
        with open(os.path.join(self.out, name + ".txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
        self.written.append(name)


# ---------------------------------------------------------------- buildings

EXERCISE_FAME = [0, 5, 15, 30, 60, 100, 150, 220]      # unlock fame, rooms 4..11
LEISURE_ROOMS = [  # (id, subtype, requisite, fame)
    (12, 1, 5, 10), (13, 2, 12, 40), (14, 3, 8, 120), (15, 4, 14, 250), (16, 5, 15, 350),
]
EXAM_ROOMS = [(20, 1, 7, 40), (21, 2, 11, 300)]        # (id, subtype, requisite, fame)
SHOW_ROOM, BOOTH = 22, 23


def build_row(id_, type_, subtype, **kw):
    row = dict(Id=id_, Type=type_, Subtype=subtype, Fame=0, FameAdd=0, Resources=COIN,
               Cost=0, OutputID=COIN, Icon=f"Build_{id_}", Name=f"Build{id_}_Name",
               Des=f"Build{id_}_Des", Queue=5, Power=0, UnlockRequisite=0, Conditions=0,
               Active=1, Position=0, Island=0, Prefab="", IntialFacility="",
               DecorateCollectionName="", OpenItemId=0)
    row.update(kw)
    return row


def buildings():
    rows = [
        build_row(1, RECEPTION, 1, Queue=6, IntialFacility="Facility/Counter_0"),
        build_row(2, FITTING, 1, Queue=6, IntialFacility="Facility/Fitting_0"),
        build_row(3, MANAGEMENT, 1, Queue=0),
    ]
    for i, fame in enumerate(EXERCISE_FAME):
        id_ = 4 + i
        rows.append(build_row(
            id_, EXERCISE, i + 1, Fame=fame, FameAdd=5 + 5 * i, Cost=200 * 3 ** i,
            Power=10 + 5 * i, UnlockRequisite=id_ - 1 if i % 4 else (7 if i == 4 else 0),
            Position=i, Island=0 if i < 4 else 1, Prefab=f"Rooms/Exercise{i + 1}",
            IntialFacility=f"Facility/Exercise{i + 1}_0",
            DecorateCollectionName=f"Decorate/Exercise{i + 1}"))
    for id_, sub, req, fame in LEISURE_ROOMS:
        pos = 10 + id_ - 12
        rows.append(build_row(
            id_, LEISURE, sub, Fame=fame, FameAdd=10, Cost=1000 * (id_ - 11) ** 2,
            UnlockRequisite=req, Position=pos, Island=pos * 10 + 2,
            Prefab=f"Rooms/Leisure{sub}", IntialFacility=f"Facility/Leisure{sub}_0",
            DecorateCollectionName=f"Decorate/Leisure{sub}"))
    for (id_, sub, req, fame), pos in zip(EXAM_ROOMS, (8, 9)):
        rows.append(build_row(
            id_, TEST, sub, Fame=fame, FameAdd=20, Cost=5000 * sub ** 3, UnlockRequisite=req,
            Position=pos, Island=0 if sub == 1 else 3, Prefab=f"Rooms/Test{sub}",
            IntialFacility=f"Facility/Test{sub}_0"))
    rows.append(build_row(
        SHOW_ROOM, SHOW, 1, Fame=400, FameAdd=30, Cost=200000, UnlockRequisite=21,
        Position=19, Island=3, IntialFacility="Facility/Stage_0",
        DecorateCollectionName="Decorate/Show"))
    rows.append(build_row(
        BOOTH, SHOP, 1, Fame=20, FameAdd=5, Cost=1500, UnlockRequisite=5, Queue=0,
        Position=18, Prefab="Rooms/Booth", DecorateCollectionName="Decorate/Booth"))
    return sorted(rows, key=lambda r: r["Id"])


def step_cost(base, lv, growth=1.18):
    return int(round(base * growth ** (lv - 1), -1)) if lv > 1 else base


def exercise_rows(builds):
    rows, next_id = [], 1

    def add(room, kind, lv, effect, type2, cost, income, fame, fame_add):
        nonlocal next_id
        rows.append(dict(Id=next_id, Room=room, Type=kind, Lv=lv, Effect=effect, Type2=type2,
                         Cost=cost, Item=0, Income=income, Fame=fame, FameAdd=fame_add))
        next_id += 1

    for b in builds:
        if b["Type"] == EXERCISE:
            i, room, fame = b["Subtype"] - 1, b["Id"], b["Fame"]
            for lv in range(1, EXERCISE_MAX + 1):
                income = 4 + 2 * i + lv * (1 + i // 2)
                add(room, 1, lv, float(income), COIN, 0 if lv == 1 else step_cost(50 * (i + 1), lv),
                    income, fame + (lv - 1), 1 + lv // 10)
            for lv in range(1, EXERCISE_SEATS + 1):
                add(room, 2, lv, float(lv), COIN if lv < 4 else JADE,
                    0 if lv == 1 else (300 * lv * (i + 1) if lv < 4 else 10 * lv),
                    2 * lv, fame + 3 * (lv - 1), 2)
            for lv in range(1, EXERCISE_TIMES + 1):
                add(room, 3, lv, 10.0 - 0.5 * (lv - 1), COIN,
                    0 if lv == 1 else step_cost(120 * (i + 1), lv, 1.3), 0, fame + 2 * (lv - 1), 1)
        elif b["Type"] == TEST:
            room, fame, k = b["Id"], b["Fame"], b["Subtype"]
            for lv in range(1, EXAM_MAX + 1):
                income = 20 * k + 3 * lv
                add(room, 1, lv, float(income), COIN, 0 if lv == 1 else step_cost(400 * k, lv),
                    income, fame + (lv - 1), 2)
            for lv in range(1, EXAM_SEATS + 1):
                add(room, 2, lv, float(lv), COIN, 0 if lv == 1 else 3000 * k * lv, 0,
                    fame + 5 * (lv - 1), 3)
            for lv in range(1, EXAM_TIMES + 1):
                add(room, 3, lv, 12.0 - 0.6 * (lv - 1), COIN,
                    0 if lv == 1 else step_cost(600 * k, lv, 1.3), 0, fame + 2 * (lv - 1), 1)
        elif b["Type"] == LEISURE:
            # The leisure form shows the seat and time tracks from this table;
            # the room runs on "Leisure": both carry the same steps.
            for kind, lv, effect, cost, fame, fame_add in leisure_tracks(b):
                add(b["Id"], kind, lv, effect, COIN, cost, 0, fame, fame_add)
        elif b["Type"] == SHOP:
            add(b["Id"], 1, 1, 0.0, COIN, 0, 30, 0, 0)   # the booth's base income per minute
    return rows


# ------------------------------------------------------------ leisure rooms

def leisure_tracks(b):
    k, fame = b["Subtype"], b["Fame"]
    for lv in range(1, LEISURE_SEATS + 1):
        yield 2, lv, float(lv), 0 if lv == 1 else 800 * k * lv, fame + 4 * (lv - 1), 2
    for lv in range(1, LEISURE_TIMES + 1):
        yield 3, lv, 8.0 - 0.4 * (lv - 1), 0 if lv == 1 else step_cost(500 * k, lv, 1.3), \
            fame + 2 * (lv - 1), 1


def leisure_items(b):
    """Three items per room, item ids 1..15; the first supplies the seat model."""
    base = (b["Id"] - 12) * 3
    return [base + 1, base + 2, base + 3]


def leisure_rows(builds):
    rows = []
    for b in builds:
        if b["Type"] != LEISURE:
            continue
        for item in leisure_items(b):
            rows.append(dict(Id=len(rows) + 1, Room=b["Id"], Type=1, Special=0, Lv=0,
                             Effect=float(item), Type2=0, Cost=0, Item=0, Income=0, Fame=0,
                             FameAdd=0))
        for kind, lv, effect, cost, fame, fame_add in leisure_tracks(b):
            rows.append(dict(Id=len(rows) + 1, Room=b["Id"], Type=kind, Special=0, Lv=lv,
                             Effect=effect, Type2=COIN, Cost=cost, Item=0, Income=0, Fame=fame,
                             FameAdd=fame_add))
    return rows


def item_rows(builds):
    rows = []
    for b in builds:
        if b["Type"] != LEISURE:
            continue
        k = b["Subtype"]
        for n, item in enumerate(leisure_items(b)):
            seat = n == 0
            for lv in range(1, ITEM_MAX + 1):
                rows.append(dict(
                    Id=item * 100 + lv, Room=b["Id"], ItemID=item, Lv=lv, Icon=f"Item_{item}",
                    Name=f"Item{item}_Name", Des=f"Item{item}_Des", Type=5 if seat else COIN,
                    Cost=step_cost(300 * k * (n + 1), lv, 1.25), Income=3 * k + lv * (n + 1),
                    Fame=b["Fame"] + 3 * (lv - 1), FameAdd=1 + lv // 5,
                    Prefab=f"Seat{k}_{1 + (lv - 1) // 4}" if seat else f"Leisure{k}Deco{n}1",
                    Type2=1 if seat else 2, Scale="1,1", Position="0,0"))
    return rows


def idle_rows():
    rows = []
    for item in range(1, BOOTH_ITEMS + 1):
        for lv in range(1, BOOTH_MAX + 1):
            rows.append(dict(
                Id=item * 100 + lv, Room=BOOTH, ItemID=item, Lv=lv, Icon=f"Booth_{item}",
                Name=f"Booth{item}_Name", Des=f"Booth{item}_Des", Item1=COIN,
                Cost=step_cost(200 * item ** 2, lv, 1.2), Item2=COIN, Income=10 * item * lv,
                Stockpile=0, Fame=20 + 30 * (item - 1) + 2 * (lv - 1), FameAdd=1,
                Scale="1,1", Position="0,10"))
    return rows


# ---------------------------------------------------------------- show room

def show_rows():
    rows = []
    for lv in range(1, SHOW_MAX + 1):
        rows.append((1, lv, float(60 + 10 * lv), 0 if lv == 1 else step_cost(2000, lv),
                     400 + (lv - 1), 3))
    for lv in range(1, SHOW_SEATS + 1):
        rows.append((2, lv, float(lv), 0 if lv == 1 else 20000 * lv, 400 + 10 * (lv - 1), 5))
    for lv in range(1, SHOW_TIMES + 1):
        rows.append((3, lv, 15.0 - (lv - 1), 0 if lv == 1 else step_cost(5000, lv, 1.3),
                     400 + 3 * (lv - 1), 2))
    return [dict(Id=n + 1, Room=SHOW_ROOM, Type=kind, Lv=lv, Effect=eff, Cost=cost, Fame=fame,
                 FameAdd=add) for n, (kind, lv, eff, cost, fame, add) in enumerate(rows)]


def test_rows(exercise):
    """The unread "Test" table mirrors the exam places' steps."""
    exams = [r for r in exercise if r["Room"] in (20, 21)]
    return [dict(Id=n + 1, Room=r["Room"], Type=r["Type"], Lv=r["Lv"], Effect=r["Effect"],
                 Cost=r["Cost"], Fame=r["Fame"], FameAdd=r["FameAdd"])
            for n, r in enumerate(exams)]


# -------------------------------------------------------------- decorations

def decorate_rows(builds):
    rows = []
    for b in builds:
        if b["Type"] != EXERCISE:
            continue
        sub = b["Subtype"]
        for k in range(EXERCISE_MAX // 10 + 1):
            facility = k in (0, 3, 6)
            rows.append(dict(
                Id=b["Id"] * 100 + k, Room=b["Id"], Index=k, Icon=f"Deco{sub}_{k}",
                Name=f"Deco{sub}_{k}_Name", Effect1=3 * k, Effect2=5 * k,
                Effect3=-0.05 if (k == 5 and sub > 4) else round(0.01 * k, 2),
                Des=f"Deco{sub}_{k}_Des",
                Prefab=f"Facility/Exercise{sub}_{k // 3 + 1}" if facility else f"Deco{k}",
                Type=1 if facility else 2, Scale="1,1", Position="0,0"))
    return rows


def show_decorate_rows():
    rows = []
    for k in range(SHOW_MAX // 10 + 1):
        facility = k in (0, 2)
        rows.append(dict(
            Id=2200 + k, Room=SHOW_ROOM, Icon=f"ShowDeco_{k}", Name=f"ShowDeco{k}_Name",
            Effect1=10 * k, Effect2=8 * k, Effect3=0.0, Des=f"ShowDeco{k}_Des",
            Prefab=f"Facility/Stage_{k // 2 + 1}" if facility else f"Light{k}",
            Type=1 if facility else 2, Scale="1,1", Position="0,0"))
    return rows


def function_card_rows(builds):
    rows = []
    for b in builds:
        if b["Type"] == EXERCISE:
            for k in range(1, EXERCISE_MAX // 20 + 1):
                rows.append(dict(Id=b["Id"] * 10 + k, Room=b["Id"], Icon=f"Card{b['Subtype']}_{k}",
                                 Name=f"Card{b['Subtype']}_{k}_Name",
                                 Des=f"Card{b['Subtype']}_{k}_Des", Power=5 * k + b["Subtype"]))
    return rows


# -------------------------------------------------------- reception lines

def queue_rows():
    rows = []
    for num in (1, 2, 3):
        for lv in range(1, QUEUE_MAX + 1):
            open_cost = [0, 500, 5000][num - 1]
            rows.append(dict(
                Id=num * 100 + lv, Num=num, Lv=lv, Efficiency=float(6 + 2 * (lv - 1)), Type=COIN,
                Cost=open_cost if lv == 1 else step_cost(100 * num, lv, 1.22),
                Fame=[0, 10, 50][num - 1] + 2 * (lv - 1), FameAdd=1))
    return rows


# ------------------------------------------------------------------ coaches

def coach_rows(builds):
    coaches, upgrades = [], []
    rooms = [b for b in builds if b["Type"] == EXERCISE]
    for n, b in enumerate(rooms, start=1):
        coaches.append(dict(Id=n, Type=b["Id"], Icon=f"Coach_{n}", Name=f"Coach{n}_Name",
                            Des=f"Coach{n}_Des", Prefab=f"Coach{n}"))
        for lv in range(1, COACH_MAX + 1):
            upgrades.append(dict(
                Id=n * 100 + lv, CoachID=n, Lv=lv, Item=0, Cost=10 * lv * (1 + n // 3),
                IncomeRate=0.0 if lv < 3 else round(0.01 * lv, 2),
                SuccessRate=round(0.005 * lv, 3), PowerAdd=lv // 5,
                SpeedupRate=0.0 if lv < 10 else round(0.02 * (lv - 9), 2),
                Fame=b["Fame"] + 3 * lv))
    return coaches, upgrades


# -------------------------------------------------------------- recruiting

def recruit_rows():
    return [dict(Id=lv, Duration=2.0 + 0.5 * (lv - 1), Type=COIN,
                 Cost=0 if lv == 1 else step_cost(150, lv, 1.25)) for lv in range(1, RECRUIT_MAX + 1)]


def accelerate_rows():
    # One row per card of the recruiting form: coins, jade, and the rewarded-ad
    # card, which finds its row by cost type 3 (Ad) and pays nothing.
    return [
        dict(Id=1, CostType=1, Cost=5.0, Duration=1800, Speed=1.0),   # 5 minutes of income
        dict(Id=2, CostType=2, Cost=20.0, Duration=3600, Speed=1.0),  # 20 jade
        dict(Id=3, CostType=3, Cost=0.0, Duration=900, Speed=0.5),    # a rewarded ad
    ]


# ------------------------------------------------------------------- roles

ROLE_FAME = [0, 50, 150, 300, 500, 800]     # unlock fame of roles 1..6 (their level-1 "Demon" row)
# Entity rows of the role figures: Student{r}, Spirit{r} and Demon{r}.
def role_entities(r):
    return 1 + r, 7 + r, 13 + r
STUDENT_RATES = ["1", "0.7,0.3", "0.5,0.3,0.2", "0.4,0.3,0.2,0.1",
                 "0.35,0.25,0.2,0.12,0.08", "0.3,0.25,0.2,0.12,0.08,0.05"]


def role_rows():
    roles, demons = [], []
    for r, fame in enumerate(ROLE_FAME, start=1):
        s = r  # scale of the role's numbers
        roles.append(dict(
            Id=r, EntityID=role_entities(r)[0], AnimalIcon=f"Animal{r}", SpiritIcon=f"Spirit{r}",
            DemonIcon=f"Demon{r}", AnimalName=f"Role{r}_AnimalName", SpiritName=f"Role{r}_SpiritName",
            DemonName=f"Role{r}_DemonName", AnimalDes=f"Role{r}_AnimalDes",
            SpiritDes=f"Role{r}_SpiritDes", DemonDes=f"Role{r}_DemonDes",
            InitialPower=20 + 10 * (r - 1), TargetPower=80 + 40 * (r - 1),
            Target=f"{100 * s},{300 * s},{600 * s}", RewardCoin=f"{500 * s},{2000 * s},{8000 * s}",
            RewardGem=f"{5 * s},{10 * s},{20 * s}", HumanIcon=f"Human{r}", EntityID2=role_entities(r)[1],
            EntityID3=role_entities(r)[2]))
        for lv in range(1, DEMON_MAX + 1):
            demons.append(dict(Id=r * 100 + lv, RoleID=r, Lv=lv, Ability=5 * r * lv,
                               Cost=10 * r * lv, Fame=fame + 10 * (lv - 1)))
    rates = [dict(Id=n, Rates=text) for n, text in enumerate(STUDENT_RATES, start=1)]
    return roles, demons, rates


# The bubble type and the building type (area) it is shown in.
BUBBLES = [(1, RECEPTION), (2, FITTING), (3, EXERCISE), (4, EXERCISE), (5, TEST), (6, TEST),
           (7, LEISURE), (8, SHOW), (9, 0), (10, 0)]


def bubble_rows():
    rows = []
    for type_, area in BUBBLES:
        rows.append(dict(Id=len(rows) + 1, Type=type_, Area=area, Emoji=0, Text=f"Bubble{type_}_1"))
        rows.append(dict(Id=len(rows) + 1, Type=type_, Area=area, Emoji=type_,
                         Text=f"Bubble{type_}_2"))
    return rows


# ------------------------------------------------------- buffs and treasures

def buff_value(kind, lv):
    if kind in (1, 2):
        return 60.0 * lv                 # seconds added to the ad offers
    if kind in (5, 10):
        return round(-0.03 * lv, 2)      # shorter service, cheaper demon levels
    if kind == 12:
        return 30.0 * lv                 # minutes, shown as they stand
    return round({3: 0.05, 4: 0.05, 6: 0.02, 7: 0.01, 8: 0.1, 9: 0.1, 11: 0.05}[kind] * lv, 2)


def buff_rows():
    buffs, treasures = [], []
    for kind in range(1, 13):
        treasures.append(dict(Id=kind, Type=kind, Icon=f"Treasure_{kind}", Name=f"Treasure{kind}_Name",
                              Des=f"Treasure{kind}_Des", EffectDes=f"Treasure{kind}_Effect"))
        for lv in range(1, BUFF_MAX + 1):
            buffs.append(dict(Id=kind * 100 + lv, Type=kind, Lv=lv, Buff=buff_value(kind, lv),
                              Cost=50 * lv * lv, CD=0 if lv == 1 else 1800 * (lv - 1)))
    return buffs, treasures


def resource_rows():
    return [dict(Id=id_, Name=f"Res_{name}", Type=1 if id_ < 100 else 2, Icon=f"Icon_{name}",
                 Des=f"Res_{name}_Des") for id_, name in COST_TYPES]


def scene_rows():
    # Entity rows 21..24: the clouds and hills of the scene.
    return [dict(Id=1, EntityID=21, Path="Decoration/Clouds"),
            dict(Id=2, EntityID=22, Path="Decoration/Clouds"),
            dict(Id=3, EntityID=23, Path="Decoration/Hills"),
            dict(Id=4, EntityID=24, Path="Decoration/Hills")]


GUIDE = [  # (step, speaker, side, animation): the tutorial's lines, by step in table order
    (1, 1, 1, "Talk"),
    (1, 2, 2, "Happy"),
    (1, 1, 1, "Talk"),
    (2, 1, 1, "Point"),
    (3, 2, 2, "Point"),
    (3, 2, 2, "Talk"),
    (3, 1, 1, "Happy"),
    (3, 1, 1, "Talk"),
    (4, 2, 2, "Talk"),
    (5, 1, 1, "Point"),
    (6, 2, 2, "Happy"),
    (7, 1, 1, "Point"),
    (7, 1, 1, "Talk"),
    (7, 2, 2, "Talk"),
    (8, 1, 1, "Talk"),
    (8, 2, 2, "Happy"),
    (8, 1, 1, "Talk"),
    (8, 2, 2, "Wave"),
    (8, 1, 1, "Point"),
    (8, 2, 2, "Talk"),
    # the side tutorials' lines, steps 9 to 18
    (9, 1, 1, "Point"),
    (10, 2, 2, "Point"),
    (10, 1, 1, "Talk"),
    (10, 2, 2, "Talk"),
    (10, 1, 1, "Point"),
    (11, 1, 1, "Talk"),
    (11, 2, 2, "Happy"),
    (11, 1, 1, "Talk"),
    (11, 2, 2, "Point"),
    (11, 1, 1, "Talk"),
    (11, 2, 2, "Talk"),
    (11, 1, 1, "Point"),
    (12, 1, 1, "Point"),
    (12, 2, 2, "Point"),
    (13, 1, 1, "Talk"),
    (13, 2, 2, "Point"),
    (14, 1, 1, "Point"),
    (14, 2, 2, "Happy"),
    (15, 1, 1, "Point"),
    (15, 2, 2, "Talk"),
    (15, 1, 1, "Point"),
    (16, 1, 1, "Talk"),
    (16, 2, 2, "Point"),
    (16, 1, 1, "Talk"),
    (16, 2, 2, "Point"),
    (16, 1, 1, "Talk"),
    (16, 2, 2, "Point"),
    (16, 1, 1, "Talk"),
    (16, 2, 2, "Point"),
    (16, 1, 1, "Point"),
    (16, 2, 2, "Happy"),
    (17, 1, 1, "Talk"),
    (17, 2, 2, "Point"),
    (17, 1, 1, "Point"),
    (18, 2, 2, "Point"),
]


def guide_rows():
    return [dict(Id=n, Type=1, Step=step, Des=f"Guide_Step{step}_{n}", Role=role, Position=side,
                 Animation=anim) for n, (step, role, side, anim) in enumerate(GUIDE, start=1)]


# Every row that the tuning parameters and the battle mode read, in load order.
PARAMS = [
    ("Defalut_Resource", "1000,10,0,0"), ("MoveSpeed", "2.5"), ("CounterIncome", "5"),
    ("FittingRoomIncome", "5"), ("Stage2_ExerciseRate", "0.6"), ("OnlineIncome_Limit", "120"),
    ("DoubleIncome_Last", "1800"), ("CoinIncome_Para", "1"), ("ComingStudent_Num", "3"),
    ("SpeedUp_Multiple", "2"), ("Jade_Num", "10"), ("Offline_Para", "0.5"),
    ("SpiritAbsorb_Last", "30"), ("SleepRate", "0.1"), ("SleepLast", "10"), ("Bubble_CD", "30"),
    ("AD_Gap", "60,120"), ("Offline_TriggerTime", "5"), ("Offline_LimitTime", "120"),
    ("Wait_Time", "10"), ("EvolutionLv", "1,10,20"), ("BattleReward", "2"), ("BattleGap", "10"),
    ("Event_Unlock", "100"), ("Event_IntervalTime", "300"), ("Event3_IntervalTime", "600"),
    ("Event1_PowerRatio", "0.8,1.2"), ("Event1_RewardGoldRatio", "3"),
    ("Event2_FameRatio", "0.8,1.2"), ("Event2_RewardGoldRatio", "5"), ("Event2_JoinFee", "1"),
    ("Event3_RewardGoldRatio", "2"), ("Event3_RewardDiamond", "5"),
    ("Event3_RewardADDiamond", "15"), ("OreGain", "10"), ("OreLimit", "500"),
    ("LotusUnlock", "3"), ("LotusReward", "100,200,300;1,2,3"), ("LotusCD", "60"),
    ("DrawCD", "30"), ("DrawChance", "10"), ("BasicInterval", "1,3"),
    ("SpecialInterval", "5,10"), ("DefPara", "0.5"), ("HpPara", "10"), ("DamagePara", "1"),
    ("PlayerLvPara", "10"), ("DailyTask_RewardTarget", "100"), ("DailyTask_RewardNum", "50"),
    ("CriticalDamage", "1.5"), ("HitTriggerRate", "0.1"), ("VertigoTriggerRate", "0.1"),
    ("CriticalFactorMax", "0.5"), ("CriticalFactor", "0.01"), ("VertigoFactor", "0.01"),
    ("HitFactor", "0.01"), ("RefiningLevel", "5,10,15,20,25,30"), ("Build_LimitTime", "120"),
    ("Build_TriggerTime", "2"), ("ChapterRankSeasonTime", "7"), ("PlayerBaseHit", "100"),
    ("RecruitFriend", "0.05,0.1,0.15,0.2"), ("namelong", "12"), ("ReviseName", "100"),
    ("Function1", "3"), ("Function2", "5"), ("Function3", "8"), ("Function4", "10"),
    ("Function5", "12"), ("Function6", "15"), ("BoxCard", "5"), ("MonthCard", "300"),
    ("SevenDaysTask_RewardTarget", "20,40,60,80,100"),
    ("SevenDaysTask_RewardNum", "2,50;2,100;11,1;2,200;11,2"),
    ("SevenDaysTask_EndTime", "7"), ("LotusNum", "3"), ("SkipNum", "3"),
]


def param_rows():
    return [dict(Id=n, Name=name, Value=value) for n, (name, value) in enumerate(PARAMS, start=1)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--schema", default=os.path.join(ROOT, "config", "tables.schema"))
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "DataTables"))
    args = ap.parse_args()
    w = Writer(schema_columns(args.schema), args.out)

    builds = buildings()
    exercise = exercise_rows(builds)
    w.table("Build", builds, "buildings of the venue map")
    w.table("Exercise", exercise, "exercise rooms, exam places, leisure seat/time, booth base")
    w.table("Counter", queue_rows(), "reception lines")
    w.table("FittingRoom", queue_rows(), "fitting-room lines")
    w.table("Leisure", leisure_rows(builds), "leisure items, seats and service time")
    w.table("Item", item_rows(builds), "leisure items by level")
    w.table("Idle", idle_rows(), "booth items by level")
    w.table("Show", show_rows(), "show room steps")
    w.table("Test", test_rows(exercise), "not read by the game")
    w.table("Decorate", decorate_rows(builds), "exercise-room decorations, one per ten levels")
    w.table("ShowDecorate", show_decorate_rows(), "show-room decorations")
    coaches, upgrades = coach_rows(builds)
    w.table("Coach", coaches, "one coach per exercise room")
    w.table("CoachUpgrade", upgrades, "coach levels")
    w.table("Recruit", recruit_rows(), "recruiting levels")
    w.table("RecruitAccelerate", accelerate_rows(), "recruiting accelerations: cost type 1 coins, 2 jade, 3 a rewarded ad")
    roles, demons, rates = role_rows()
    w.table("StudentRate", rates, "role chances by number of unlocked roles")
    w.table("Role", roles, "visitor roles")
    w.table("Demon", demons, "demon levels of the roles")
    w.table("Bubble", bubble_rows(), "visitor speech bubbles")
    buffs, treasures = buff_rows()
    w.table("Buff", buffs, "treasure buff levels")
    w.table("Treasure", treasures, "one treasure per buff kind")
    w.table("Resources", resource_rows(), "resource kinds")
    w.table("FunctionCard", function_card_rows(builds), "exercise-room cards, one per twenty levels")
    w.table("SceneConfig", scene_rows(), "decorative entities of the map")
    w.table("Guide", guide_rows(), "tutorial dialogue")
    w.table("Param", param_rows(), "tuning parameters")
    print(f"wrote {len(w.written)} tables to {os.path.relpath(args.out, ROOT)}")


if __name__ == "__main__":
    main()
