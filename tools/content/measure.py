#!/usr/bin/env python3
"""Measures a simulator run against the content's quality bars.

    lotusreach-sim --seed 1 --lives 10000 --options random --format jsonl --stats stats.json > lives.jsonl
    tools/content/measure.py lives.jsonl stats.json [resources/configs]

Reads the messages (with their "event" ids), the statistics report (quiet years, log lines, the
age and realm band of every event's showings) and the event table (one-time events, declared
bands), and prints one line per measure.
"""

import json
import random
import re
import statistics
import sys
from collections import Counter


def declared(events):
    """Event id to (age min, age max, realm min, realm max) from its own attribute conditions,
    and the one-time events with their flags."""
    bands, once = {}, {}
    for e in events:
        if not e.get("desc"):
            continue
        lo_age, hi_age, lo_realm, hi_realm = 0, 10 ** 9, 0, 10 ** 9
        a = e.get("attrCdt", [])
        for i in range(0, len(a), 3):
            kind, op, v = a[i:i + 3]
            if kind == 102 and op == 3:
                lo_age = max(lo_age, v)
            if kind == 102 and op == 4:
                hi_age = min(hi_age, v)
            if kind == 103 and op == 3:
                lo_realm = max(lo_realm, v)
            if kind == 103 and op == 4:
                hi_realm = min(hi_realm, v)
        bands[e["id"]] = (lo_age, hi_age, lo_realm, hi_realm)
        guards = set(re.findall(r"往事<([^&]+)", e.get("varCdt", "")))
        sets = set(re.findall(r"往事\+=([^;]+)", e.get("changeVar", "")))
        if guards & sets:
            once[e["id"]] = sorted(guards & sets)[0]
    return bands, once


def rearming(events):
    """Event id to the flags of 往事 it removes again (a one-time event may show once more after)."""
    return {e["id"]: set(re.findall(r"往事-=([^;]+)", e.get("changeVar", ""))) for e in events
            if "往事-=" in e.get("changeVar", "")}


def main():
    lives_path, stats_path = sys.argv[1], sys.argv[2]
    configs = sys.argv[3] if len(sys.argv) > 3 else "resources/configs"
    events = json.load(open(f"{configs}/EventTmpl.json", encoding="utf-8"))["data"]
    bands, once = declared(events)
    stats = json.load(open(stats_path, encoding="utf-8"))

    per_life = {}
    messages = Counter()
    total_messages = 0
    ages = {}
    for line in open(lives_path, encoding="utf-8"):
        row = json.loads(line)
        if "summary" in row:
            ages[row["life"]] = row["summary"].get("age", 0)
            continue
        life = per_life.setdefault(row["life"], {"messages": 0, "events": []})
        life["messages"] += 1
        total_messages += 1
        if "event" in row:
            life["events"].append(row["event"])
            messages[row["event"]] += 1

    errors = sum(stats["errors"].values())
    warnings = sum(stats["warnings"].values())
    print(f"error / warning lines: {errors} / {warnings}")
    texts = [e["id"] for e in events if e.get("desc")]
    never = [i for i in texts if i not in messages]
    print(f"events with a text: {len(texts)}; shown at least once: {len(texts) - len(never)}; never: {never}")

    twice = 0
    rearms = rearming(events)
    for life in per_life.values():
        flags = Counter()
        for e in life["events"]:
            for flag in rearms.get(e, ()):
                flags[flag] = 0
            if e in once:
                flags[once[e]] += 1
        if any(n > 1 for n in flags.values()):
            twice += 1
    print(f"lives with a one-time event (or flag) shown twice: {twice}")

    outside = []
    for key, (a0, a1, r0, r1) in stats.get("eventBands", {}).items():
        b = bands.get(int(key))
        if b and (a0 < b[0] or a1 > b[1] or r0 < b[2] or r1 > b[3]):
            outside.append(int(key))
    print(f"events shown outside their declared bands: {len(outside)} {outside[:10]}")

    repeat_shares = []
    distinct = []
    for life in per_life.values():
        seen = set()
        repeats = 0
        for e in life["events"]:
            if e in seen:
                repeats += 1
            seen.add(e)
        repeat_shares.append(repeats / max(1, life["messages"]))
        distinct.append(len(seen))
    print(f"median share of a life's messages that repeat an event it has shown: {statistics.median(repeat_shares):.1%}")
    top = sum(n for _, n in messages.most_common(20))
    print(f"top 20 events: {top / total_messages:.1%} of all {total_messages} messages "
          f"({', '.join(str(i) for i, _ in messages.most_common(5))} ...)")

    rng = random.Random(1)
    ids = list(per_life)
    sets = {k: set(v["events"]) for k, v in per_life.items()}
    jaccard = []
    for _ in range(1000):
        a, b = rng.sample(ids, 2)
        union = sets[a] | sets[b]
        jaccard.append(len(sets[a] & sets[b]) / max(1, len(union)))
    print(f"median Jaccard of two lives' events (1000 pairs): {statistics.median(jaccard):.1%}")
    print(f"quiet years: {stats['quietYearShare']:.1%}")
    distinct.sort()
    print(f"distinct events per life: median {statistics.median(distinct)}, 10th percentile "
          f"{distinct[len(distinct) // 10]}")
    options = [e for e in events if "<link=evt:" in e.get("desc", "")]
    print(f"events: {len(events)} ({len(texts)} with a text, {len(options)} with options) in "
          f"{len({e['eventGroupId'] for e in events})} groups")
    strict, loose = consequences(events, options)
    print(f"option events one of whose outcomes records a 往事 flag a later event tests: {strict} of "
          f"{len(options)}; that set any variable a later event tests: {loose}")
    own = Counter()
    for i, (a0, a1, r0, r1) in bands.items():
        for r in range(r0, min(r1, 13) + 1):
            if r0 >= r - 1 and r1 <= r + 1:
                own[r] += 1
    continuity(per_life, ages, events, stats, configs)
    print("events of each realm's own (realm band within the realm and its neighbours): " +
          ", ".join(f"{r}: {own[r]}" for r in range(14)))


SPAN_BANDS = ((0, 99), (100, 199), (200, 499), (500, 10 ** 9))


def continuity(per_life, ages, events, stats, configs):
    """The measures of lives that hold together: the people named out of state (from the
    statistics), repeats by life span, the events most lives meet, crowded years, the talents
    on offer that events test, and the option picks that a later event of the life follows up."""
    people = stats.get("continuity", {}).get("people", {})
    print("people named out of the state the text needs: " +
          ", ".join(f"{p} {c['outOfState']}/{c['named']}" for p, c in people.items()))
    story = stats.get("continuity", {})
    end, firsts, calls = story.get("end", {}), story.get("realmFirsts", {}), story.get("callbacks", {})
    print(f"events shown after a farewell sign: {end.get('shownAfterFarewell', 0)} (of {end.get('farewells', 0)} "
          f"farewells); a last time told again: {end.get('lastTimeAgain', 0)}/{end.get('lastTimes', 0)}")
    print(f"realm firsts told late: {firsts.get('late', 0)}/{firsts.get('shown', 0)}")
    print("arc stages out of order or after the end: " +
          ", ".join(f"{a} {c['outOfOrder']}/{c['shown']}" for a, c in story.get("arcs", {}).items()))
    print(f"callbacks without setup: {calls.get('withoutSetup', 0)}/{calls.get('shown', 0)}")
    for lo, hi in SPAN_BANDS:
        shares = []
        for life, data in per_life.items():
            if lo <= ages.get(life, 0) <= hi:
                seen = set()
                repeats = 0
                for e in data["events"]:
                    repeats += e in seen
                    seen.add(e)
                shares.append(repeats / max(1, data["messages"]))
        label = f"{lo}-{hi}" if hi < 10 ** 9 else f"{lo}+"
        if shares:
            print(f"repeat share of lives of {label} years: median {statistics.median(shares):.1%} ({len(shares)} lives)")
    met = Counter()
    for data in per_life.values():
        met.update(set(data["events"]))
    half = sorted((e for e, n in met.items() if 2 * n >= len(per_life)), key=lambda e: -met[e])
    print(f"events met by half the lives or more: {len(half)} {half[:12]}")
    per_year = {int(k): v for k, v in stats.get("eventsPerYear", {}).items()}
    with_events = sum(v for k, v in per_year.items() if k > 0)
    crowded = sum(v for k, v in per_year.items() if k >= 4)
    if with_events:
        print(f"years with four or more events: {crowded / with_events:.1%} of the {with_events} years with events "
              f"(most in a year: {max(per_year)})")
    talents = json.load(open(f"{configs}/RoleTalent.json", encoding="utf-8"))["data"]
    offered = {t["id"] for t in talents if t.get("randomPro", 0) > 0}
    tested = set()
    for e in events:
        cdt = e.get("talentCdt", [])
        tested |= {cdt[i + 1] for i in range(0, len(cdt), 2) if cdt[i] == 1}
    print(f"offered talents an event tests: {len(offered & tested)} of {len(offered)}")
    by_id = {e["id"]: e for e in events}
    tests = {e["id"]: tested_names(e) for e in events}
    picks = followed = 0
    for data in per_life.values():
        evs = data["events"]
        for i, e in enumerate(evs):
            row = by_id.get(e)
            if not row or row["eventGroupId"] < 400:
                continue
            picks += 1
            wrote = written_names(row)
            if any(wrote & tests.get(later, set()) for later in evs[i + 1:]):
                followed += 1
    if picks:
        print(f"option picks followed by a later event that tests what they wrote: {followed / picks:.1%} of {picks}")


# The variables the build script keeps for every event (the years, the life span, the end):
# writing them is no choice of the player's.
MACHINERY = {"年事", "临终", "岁数", "余寿", "寿数", "寿境", "境年", "境龄"}


def tested_names(e):
    """The flags (往事>F) and variables an event's conditions test."""
    names = set()
    for part in re.split(r"&&|\|\|", e.get("varCdt", "")):
        m = re.match(r"([^=<>]+)(==|>=|<=|>|<)(.*)", part)
        if m and m.group(1) == "往事":
            if m.group(2) == ">":
                names.add("往事:" + m.group(3))
        elif m and m.group(1) not in MACHINERY:
            names.add(m.group(1))
    return names


def written_names(e):
    """The flags and variables an event's statements write."""
    names = set()
    for st in e.get("changeVar", "").split(";"):
        m = re.match(r"([^=+-]+)([+-]?=)(.*)", st)
        if m and m.group(1) not in MACHINERY:
            names.add("往事:" + m.group(3) if m.group(1) == "往事" else m.group(1))
    return names


def consequences(events, options):
    """Option events one of whose outcomes sets something (a 往事 flag or a variable) that an
    event outside the outcome groups tests."""
    by_group = {}
    for e in events:
        by_group.setdefault(e["eventGroupId"], []).append(e)
    tested_flags, tested_vars = set(), set()
    for e in events:
        for part in re.split(r"&&|\|\|", e.get("varCdt", "")):
            m = re.match(r"([^=<>]+)(==|>=|<=|>|<)(.*)", part)
            if not m:
                continue
            if m.group(1) == "往事" and m.group(2) == ">":
                tested_flags.add(m.group(3))
            elif m.group(1) != "往事":
                tested_vars.add(m.group(1))
    strict = loose = 0
    for o in options:
        outcomes = [x for g in re.findall(r"<link=evt:(\d+)>", o["desc"]) for x in by_group.get(int(g), [])]
        flag = other = False
        for x in outcomes:
            for st in x.get("changeVar", "").split(";"):
                m = re.match(r"([^=+-]+)([+-]?=)(.*)", st)
                if not m:
                    continue
                if m.group(1) == "往事" and m.group(3) in tested_flags:
                    flag = True
                elif m.group(1) != "往事" and m.group(1) in tested_vars:
                    other = True
        strict += flag
        loose += flag or other
    return strict, loose


if __name__ == "__main__":
    main()
