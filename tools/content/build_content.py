#!/usr/bin/env python3
"""Assembles resources/configs/EventTmpl.json and TriggerTmpl.json from the authored event
tables in tools/content/events/*.txt (read in file-name order).

A table is a list of groups. A group starts with a header line

    == GID NAME | trig MOMENT AGEMIN-AGEMAX REALMMIN-REALMMAX PRO [bonus KIND:FACTOR] | age A-B
       | realm A-B | once | rep | w N | next G | h HEADER | hopt HEADER | inherit | silent

(one line; every part after the name is optional, `trig` may repeat; `hopt` heads only the
group's events with options); "== GID +" goes on with a
group begun earlier, in the same or an earlier table. Each following line that
is not blank and does not start with "#" is one event: its text, then directives after " ;; ",
separated by " ; ":

    a KIND+N | a KIND-N | a KIND=N     a reward (kind 1-9, 100, 101, 103, 105 ...)
    v STATEMENT                        a variable statement (changeVar, joined with ";")
    c CONDITION                        a variable condition (varCdt, joined with "&&")
    age A-B, realm A-B                 the event's own bands (inside the group's)
    sex m | sex f                      only for a male / female role
    t +ID | t -ID                      the role must have / lack talent ID
    rt ID                              the talent the event grants
    attr KIND OP N                     a further attribute condition (OP one of == > < >= <=)
    w N, next G, h HEADER, id N        weight, chain, header, explicit id
    once | rep | flag NAME             one-time (the default of a `once` group) or repeatable
    nosum                              no reward summary at the end of the text
    first                              a realm's first: shown only in the realm's first
                                       FIRST_YEARS years (境龄, the years since it was reached)
    hale | hale N                      a hale role's scene (vigour, a new long plan, a stretch
                                       of N years): shown only while HALE_YEARS years, or more
                                       than N, are still ahead (余寿), never among the signs of
                                       the end
    arc NAME STEP | arc NAME A-B       a stage of the arc NAME (stage variable "NAME阶", 0 not
      | arc NAME end                   begun): STEP is shown after stage STEP-1 or at STEP and
                                       sets STEP; A-B is shown in stages A to B and sets none;
                                       `end` closes the arc (ARC_ENDED), after any stage but 0
    p PERSON STATE                     the event names PERSON (父亲 母亲 道侣 师父 子女 知己 仇敌
                                       徒弟), who must be in STATE: met, with, gone, dead, alive
                                       (met, with or gone), lost (gone or dead), known (any of them)

Every event with a text gets its age and realm band as attribute conditions (age, then realm,
each with a lower and an upper bound): the event's own band, else the group's, else the union
of the trigger rows that fire the group, else (`inherit`) the union of the bands of the events
whose chains and options lead to it. A one-time event is guarded by the list 往事: it tests
"往事<FLAG" and adds FLAG (the event id, or the `flag` given, which several events may share so
that only one of them is ever shown). Rewards of the kinds that have names are summed up at the
end of the text in full-width brackets.
"""

import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONFIGS = os.path.join(ROOT, "resources", "configs")

TOP_AGE = 1000000
TOP_REALM = 13
# The recurring people of a life: each has a state variable "NAME态" that lasts, 0 never met,
# 1 met, 2 with you, 3 gone (parted, left home, settled), 4 dead.
PEOPLE = ("父亲", "母亲", "道侣", "师父", "子女", "知己", "仇敌", "徒弟")
PERSON_STATES = {"met": ["==1"], "with": ["==2"], "gone": ["==3"], "dead": ["==4"], "alive": [">=1", "<=3"],
                 "lost": [">=3"], "known": [">=1"]}
# The people who came at a year of the role's life ("NAME年", the role's age then), whose
# "NAME龄" counts the years since, worked out at every year's first step.
# "境年" and "境龄" do the same for the realm reached last, "宗门年" and "宗门龄" for the sect
# joined, "仇敌年" and "仇敌龄" for the wrong that made the enemy; "长事年" is the age at which
# the last stretch of years told as lived (a `hale N` scene) is over, so "长事龄" is negative
# while it runs.
STRETCH = "长事"
AGED_PEOPLE = ("子女", "徒弟", "师父", "境", "宗门", "仇敌", STRETCH)
NAMES = {1: "颜值", 2: "悟性", 3: "根骨", 4: "气运", 6: "武力", 100: "功德", 101: "修为", 105: "寿元"}
OPS = {"==": 0, ">": 1, "<": 2, ">=": 3, "<=": 4}
FIRST_YEARS = 10  # a realm's firsts are told in its first years; memories after
HALE_YEARS = 7  # the signs of the end come in the last six years (余寿<=6)
ARC_ENDED = 9  # the stage of an arc that is over


class Group:
    def __init__(self, gid, name, where):
        self.gid, self.name, self.where = gid, name, where
        self.triggers = []
        self.age = None
        self.realm = None
        self.once = False
        self.weight = 10
        self.next = 0
        self.inherit = False
        self.silent = False
        self.header = None
        self.option_header = None  # the header of the group's events with options only
        self.events = []


def parse_range(text, where):
    m = re.fullmatch(r"(\d+)-(\d+|\*)", text.strip())
    if not m:
        sys.exit(f"{where}: bad range [{text}]")
    hi = TOP_AGE if m.group(2) == "*" else int(m.group(2))
    return (int(m.group(1)), hi)


def parse_header(line, where):
    parts = [p.strip() for p in line[2:].split("|")]
    head = parts[0].split()
    g = Group(int(head[0]), " ".join(head[1:]), where)
    for p in parts[1:]:
        words = p.split()
        key = words[0]
        if key == "trig":
            bonus = None
            if "bonus" in words:
                k, f = words[words.index("bonus") + 1].split(":")
                bonus = [int(k), int(f)]
            g.triggers.append({"moment": int(words[1]), "age": parse_range(words[2], where),
                               "realm": parse_range(words[3], where), "pro": int(words[4]), "bonus": bonus})
        elif key == "age":
            g.age = parse_range(words[1], where)
        elif key == "realm":
            g.realm = parse_range(words[1], where)
        elif key == "once":
            g.once = True
        elif key == "rep":
            g.once = False
        elif key == "w":
            g.weight = int(words[1])
        elif key == "next":
            g.next = int(words[1])
        elif key == "inherit":
            g.inherit = True
        elif key == "silent":
            g.silent = True
        elif key == "h":
            g.header = " ".join(words[1:])
        elif key == "hopt":
            g.option_header = " ".join(words[1:])
        else:
            sys.exit(f"{where}: unknown group part [{p}]")
    return g


def parse_event(line, group, where):
    text, _, rest = line.partition(" ;; ")
    header = group.header
    if group.option_header and "<link=evt:" in text:
        header = group.option_header
    e = {"text": text.strip(), "rewards": [], "vars": [], "conds": [], "attrs": [], "talents": [],
         "age": None, "realm": None, "sex": None, "w": group.weight, "next": group.next, "header": header,
         "id": None, "once": group.once, "flag": None, "sum": True, "rt": 0, "where": where,
         "people": []}
    if group.silent and text.strip() == "-":
        e["text"] = ""
    for d in [x.strip() for x in rest.split(" ; ")] if rest else []:
        key, _, val = d.partition(" ")
        val = val.strip()
        if key == "a":
            m = re.fullmatch(r"(\d+)([+=-])(\d+)", val)
            if not m:
                sys.exit(f"{where}: bad reward [{d}]")
            e["rewards"].append((int(m.group(1)), {"=": 0, "+": 1, "-": 2}[m.group(2)], int(m.group(3))))
        elif key == "v":
            e["vars"].append(val)
        elif key == "c":
            e["conds"].append(val)
        elif key == "age":
            e["age"] = parse_range(val, where)
        elif key == "realm":
            e["realm"] = parse_range(val, where)
        elif key == "sex":
            e["sex"] = {"m": 1, "f": 2}[val]
        elif key == "t":
            e["talents"].append((1 if val[0] == "+" else 0, int(val[1:])))
        elif key == "rt":
            e["rt"] = int(val)
        elif key == "attr":
            m = re.fullmatch(r"(\d+)\s*(==|>=|<=|>|<)\s*(-?\d+)", val)
            if not m:
                sys.exit(f"{where}: bad attribute condition [{d}]")
            e["attrs"].append((int(m.group(1)), OPS[m.group(2)], int(m.group(3))))
        elif key == "w":
            e["w"] = int(val)
        elif key == "next":
            e["next"] = int(val)
        elif key == "h":
            e["header"] = val
        elif key == "id":
            e["id"] = int(val)
        elif key == "once":
            e["once"] = True
        elif key == "rep":
            e["once"] = False
        elif key == "flag":
            e["flag"] = val
            e["once"] = True
        elif key == "nosum":
            e["sum"] = False
        elif key == "first":
            e["conds"].append(f"境龄<={FIRST_YEARS}")
        elif key == "hale":
            e["conds"].append(f"余寿>={max(HALE_YEARS, int(val or 0) + 1)}")
            if val and "<link=" not in text:
                # A stretch of N years told as lived: no other stretch is told before it is over.
                e["conds"].append(f"{STRETCH}龄>=0")
                e["vars"] += [f"{STRETCH}年=VAR_岁数", f"{STRETCH}年+={int(val)}", f"{STRETCH}龄=0",
                              f"{STRETCH}龄-={int(val)}"]
        elif key == "arc":
            e["conds"], e["vars"] = e["conds"] + arc_conds(val, where), e["vars"] + arc_vars(val)
        elif key == "p":
            words = val.split()
            if len(words) != 2 or words[0] not in PEOPLE or words[1] not in PERSON_STATES:
                sys.exit(f"{where}: bad person [{d}] (p PERSON STATE)")
            e["people"].append((words[0], words[1]))
            e["conds"] += [f"{words[0]}态{op}" for op in PERSON_STATES[words[1]]]
        else:
            sys.exit(f"{where}: unknown directive [{d}]")
    return e


def arc_parts(val, where):
    words = val.split()
    if len(words) != 2:
        sys.exit(f"{where}: bad arc [{val}] (arc NAME STEP | arc NAME A-B | arc NAME end)")
    return words[0] + "阶", words[1]


def arc_conds(val, where):
    """The stages an arc's event may be shown in."""
    stage, step = arc_parts(val, where)
    if step == "end":
        return [f"{stage}>=1", f"{stage}<{ARC_ENDED}"]
    lo, hi = parse_range(step, where) if "-" in step else (int(step) - 1, int(step))
    if not 0 <= lo <= hi < ARC_ENDED:
        sys.exit(f"{where}: arc stages lie in 0-{ARC_ENDED - 1} [{val}]")
    return [f"{stage}>={lo}", f"{stage}<={hi}"] if lo > 0 else [f"{stage}<={hi}"]


def arc_vars(val):
    """The stage an arc's event sets: its step, the end, or none for a range."""
    stage, step = val.split()[0] + "阶", val.split()[1]
    if step == "end":
        return [f"{stage}={ARC_ENDED}"]
    return [] if "-" in step else [f"{stage}={step}"]


OUTCOME_GROUPS_FROM = 400


def read_tables():
    """The groups of every table. A line "@N text ;; ..." under an event with options is one
    event of that option's outcome group (the link "<link=evt:@N>"); outcome groups get ids from
    OUTCOME_GROUPS_FROM on, in reading order, and take their bands from the event that offers them."""
    groups = []
    outcomes = []
    next_outcome = [OUTCOME_GROUPS_FROM]
    for path in sorted(glob.glob(os.path.join(HERE, "events", "*.txt"))):
        group = None
        offering = None  # the last event of a normal group, and its outcome groups by local number
        for number, raw in enumerate(open(path, encoding="utf-8"), 1):
            line = raw.rstrip("\n")
            where = f"{os.path.basename(path)}:{number}"
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = re.match(r"\s*@(\d+)\s+(.*)$", line)
            if line.startswith("==") and line.split()[2:3] == ["+"]:
                # "== GID +" goes on with a group begun in an earlier table.
                gid = int(line.split()[1])
                group = next((g for g in groups if g.gid == gid), None)
                if group is None:
                    sys.exit(f"{where}: group {gid} is continued but was never begun")
                offering = None
            elif line.startswith("=="):
                group = parse_header(line, where)
                groups.append(group)
                offering = None
            elif group is None:
                sys.exit(f"{where}: an event before the first group")
            elif m:
                if offering is None:
                    sys.exit(f"{where}: an outcome without an event that offers it")
                event, local = offering
                key = m.group(1)
                if key not in local:
                    og = Group(next_outcome[0], group.name + "·抉择", where)
                    next_outcome[0] += 1
                    og.inherit = True
                    og.weight = 10
                    local[key] = og
                    outcomes.append(og)
                    event["text"] = event["text"].replace(f"<link=evt:@{key}>", f"<link=evt:{og.gid}>")
                og = local[key]
                og.events.append(parse_event(m.group(2), og, where))
            else:
                event = parse_event(line, group, where)
                group.events.append(event)
                offering = (event, {})
    for g in groups:
        for e in g.events:
            if "<link=evt:@" in e["text"]:
                sys.exit(f"{e['where']}: an option without outcome lines")
    return groups + outcomes


def union(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return (min(a[0], b[0]), max(a[1], b[1]))


def meet(a, b, where):
    if a is None:
        return b
    if b is None:
        return a
    lo, hi = max(a[0], b[0]), min(a[1], b[1])
    if lo > hi:
        sys.exit(f"{where}: the band {b} lies outside {a}")
    return (lo, hi)


def summary(rewards):
    parts = []
    for kind, op, value in rewards:
        if op == 0:
            continue
        sign = "+" if op == 1 else "-"
        if kind in NAMES:
            parts.append(f"{NAMES[kind]}{sign}{value}")
        elif kind == 7:
            parts.append(f"修炼速度{sign}{value // 100}%")
        elif kind == 8:
            parts.append(f"破境加成{sign}{value // 100}%")
        elif kind == 9:
            parts.append(f"破境武力加成{sign}{value // 100}%")
    return "（" + "，".join(parts) + "）" if parts else ""


LIFE_SPAN_GROUPS = (8, 9, 4)  # the life span at birth: 1-99, 100-198, 199-297
REALM_LIFE_GROUP = 90  # a year's first step: the life span a new realm added
REMAINING_GROUP = 91
DYING = "临终"  # set by the farewell signs of group 7
YEAR_COUNT = "年事"  # the events shown this year, from 0 at the year's first step
YEAR_CAP = 3  # the yearly groups show no more than this many; chains and outcomes go on  # then the remaining years, then the signs of the end (group 7)


def life_span_groups(groups):
    """The machinery that keeps 寿数 equal to the life span and 余寿 to the years left, which the
    signs of the end (group 7) test: the birth draws the life span from one silent event per
    value, a new realm adds its row's life once (寿境 remembers the realm already counted), and
    every event that changes the life span changes 寿数 alike (added below)."""
    for gid, first in zip(LIFE_SPAN_GROUPS, (1, 100, 199)):
        g = Group(gid, "寿数", "generated")
        g.triggers.append({"moment": 3, "age": (1, 1), "realm": (0, TOP_REALM), "pro": 10000, "bonus": None})
        for i, life in enumerate(range(first, first + 99), 1):
            e = parse_event("", g, "generated")
            e.update(id=gid * 100 + i, next=0, w=10, attrs=[(105, 0, life)], vars=[f"寿数={life}"])
            g.events.append(e)
        groups.insert(2, g)
    realms = json.load(open(os.path.join(CONFIGS, "RoleState.json"), encoding="utf-8"))["data"]
    g = Group(REALM_LIFE_GROUP, "境界寿元", "generated")
    g.triggers.append({"moment": 0, "age": (2, TOP_AGE), "realm": (0, TOP_REALM), "pro": 10000, "bonus": None})
    for row in sorted(realms, key=lambda r: r["id"]):
        if row["id"] == 0:
            continue
        e = parse_event("", g, "generated")
        e.update(id=REALM_LIFE_GROUP * 100 + row["id"], next=REMAINING_GROUP, w=10, attrs=[(103, 0, row["id"])],
                 conds=[f"寿境<{row['id']}"], vars=[f"寿境={row['id']}", f"寿数+={row['life']}", "境年=VAR_岁数"])
        g.events.append(e)
    fallback = parse_event("", g, "generated")
    fallback.update(id=REALM_LIFE_GROUP * 100 + 99, next=REMAINING_GROUP, w=0)
    g.events.append(fallback)
    # First among the yearly rows, so that the year's other events see this year's count.
    groups.insert(0, g)
    g = Group(REMAINING_GROUP, "余寿", "generated")
    g.inherit = True
    e = parse_event("", g, "generated")
    ages = [s for who in AGED_PEOPLE for s in (f"{who}龄=VAR_岁数", f"{who}龄-=VAR_{who}年")]
    e.update(id=REMAINING_GROUP * 100 + 1, next=7, w=10,
             vars=["岁数+=1", "余寿=VAR_寿数", "余寿-=VAR_岁数", f"{YEAR_COUNT}=0"] + ages)
    g.events.append(e)
    groups.append(g)
    for g in groups:
        for e in g.events:
            for kind, op, value in e["rewards"]:
                if kind == 105 and op in (1, 2):
                    e["vars"].append(f"寿数{'+' if op == 1 else '-'}={value}")
                elif kind == 105:
                    sys.exit(f"{e['where']}: set the life span by adding or subtracting, so 寿数 can follow")


def main():
    groups = read_tables()
    life_span_groups(groups)
    by_id = {}
    for g in groups:
        if g.gid in by_id:
            sys.exit(f"{g.where}: group {g.gid} twice")
        by_id[g.gid] = g

    # Group bands: declared, else from the trigger rows.
    bands = {}
    for g in groups:
        age = realm = None
        for t in g.triggers:
            age = union(age, t["age"])
            realm = union(realm, t["realm"])
        if g.age is not None:
            age = meet(age, g.age, g.where) if age else g.age
        if g.realm is not None:
            realm = meet(realm, g.realm, g.where) if realm else g.realm
        bands[g.gid] = (age, realm)

    # Event ids and own bands.
    for g in groups:
        for i, e in enumerate(g.events, 1):
            if e["id"] is None:
                e["id"] = g.gid * 100 + i
            if e["id"] // 100 != g.gid or not 1 <= e["id"] % 100 <= 99:
                sys.exit(f"{e['where']}: id {e['id']} does not belong to group {g.gid}")

    # Inherited bands: the union of the bands of what leads to the group, until nothing changes.
    def links(e):
        targets = [int(x) for x in re.findall(r"<link=evt:(\d+)>", e["text"])]
        if e["next"]:
            targets.append(e["next"])
        return targets

    def event_band(g, e):
        age, realm = bands[g.gid]
        if age is None or realm is None:
            return None
        return (meet(age, e["age"], e["where"]) if e["age"] else age,
                meet(realm, e["realm"], e["where"]) if e["realm"] else realm)

    changed = True
    while changed:
        changed = False
        for g in groups:
            for e in g.events:
                band = event_band(g, e)
                if band is None:
                    continue
                for target in links(e):
                    tg = by_id.get(target)
                    if tg is None:
                        sys.exit(f"{e['where']}: group {target} does not exist")
                    if not tg.inherit:
                        continue
                    age, realm = bands[tg.gid]
                    new = (union(age, band[0]), union(realm, band[1]))
                    if new != (age, realm):
                        bands[tg.gid] = new
                        changed = True

    # Once a farewell sign has set 临终, a life shows only its end: every other event with a text
    # tests 临终==0, but for the event that takes the farewell back (it clears 临终). Every event with a text counts in 年事, and the yearly groups show nothing
    # once a year has shown YEAR_CAP; a chain or an option already begun still tells its story.
    for g in groups:
        yearly = any(t["moment"] == 0 for t in g.triggers)
        for e in g.events:
            if not e["text"]:
                continue
            e["vars"].append(f"{YEAR_COUNT}+=1")
            if not any(v.startswith(DYING + "=") for v in e["vars"]):
                e["conds"].append(f"{DYING}==0")
            if yearly:
                # An offer leaves room in the year for the outcome it leads to.
                cap = YEAR_CAP - 1 if "<link=evt:" in e["text"] else YEAR_CAP
                e["conds"].append(f"{YEAR_COUNT}<{cap}")

    events = []
    triggers = []
    for g in groups:
        for t in g.triggers:
            row = {"minState": t["realm"][0], "maxState": t["realm"][1] if t["realm"][1] < TOP_AGE else 1000,
                   "ageMin": t["age"][0], "ageMax": t["age"][1], "eventGroupId": g.gid, "pro": t["pro"]}
            if t["bonus"]:
                row["proAdd"] = t["bonus"]
            row["triggerTime"] = t["moment"]
            triggers.append(row)
        for e in g.events:
            row = {"id": e["id"], "eventGroupId": g.gid}
            if e["next"]:
                row["nextEventGroupId"] = e["next"]
            row["eventGroupIdWeight"] = e["w"]
            if e["header"]:
                row["header"] = e["header"]
            text = e["text"]
            if text:
                if e["sum"]:
                    text += summary(e["rewards"])
                row["desc"] = text
            rewards = [x for r in e["rewards"] for x in r]
            if rewards:
                row["rewardAttr"] = rewards
            if e["rt"]:
                row["rewardTalent"] = e["rt"]
            statements = list(e["vars"])
            conds = list(e["conds"])
            if text and e["once"]:
                flag = e["flag"] or f"e{e['id']}"
                conds.insert(0, f"往事<{flag}")
                statements.append(f"往事+={flag}")
            if statements:
                row["changeVar"] = ";".join(statements)
            if conds:
                row["varCdt"] = "&&".join(conds)
            attrs = []
            if text:
                band = event_band(g, e)
                if band is None:
                    sys.exit(f"{e['where']}: group {g.gid} has no band (no trigger, no band, nothing leads to it)")
                age, realm = band
                attrs += [102, 3, age[0], 102, 4, min(age[1], TOP_AGE), 103, 3, realm[0], 103, 4, min(realm[1], TOP_REALM)]
            if e["sex"]:
                attrs += [201, 0, e["sex"]]
            for a in e["attrs"]:
                attrs += list(a)
            if attrs:
                row["attrCdt"] = attrs
            if e["talents"]:
                row["talentCdt"] = [x for t in e["talents"] for x in t]
            events.append(row)

    def write(name, rows):
        with open(os.path.join(CONFIGS, name), "w", encoding="utf-8") as out:
            out.write('{"data": [\n')
            out.write(",\n".join(json.dumps(r, ensure_ascii=False) for r in rows))
            out.write("\n]}\n")

    write("EventTmpl.json", events)
    write("TriggerTmpl.json", triggers)
    texts = sum(1 for r in events if r.get("desc"))
    options = sum(1 for r in events if "<link=evt:" in r.get("desc", ""))
    print(f"{len(events)} events ({texts} with a text, {options} with options) in {len(groups)} groups, "
          f"{len(triggers)} trigger rows")


if __name__ == "__main__":
    main()
