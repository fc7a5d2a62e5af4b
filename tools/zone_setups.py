#!/usr/bin/env python3
"""Writes the 70 translated zone set-ups (generated/default/qel_recomp.553.cpp)
from the set-up table's text (tools/zone_setups_table.txt).

The native set-ups run from their own tables (src/track_zones/
zone_setup_tables.cpp), typed apart from this text, so that one slip in
either is caught when the two forms are compared.

Usage: python3 tools/zone_setups.py [table] [output]
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = ROOT / "tools" / "zone_setups_table.txt"
OUTPUT = ROOT / "generated" / "default" / "qel_recomp.553.cpp"

RANGE = re.compile(r"^\((-?\d+),\s*(-?\d+)\)\s*->\s*\((-?\d+),\s*(-?\d+)\)(?:,\s*(\d+))?$")

# The callees and the words of the frame.
ZONE_RESET = "8228B540"
RANGE_INIT = "820FE058"
RANGE_ADD_BRANCH = "820FE8C8"
ZONE_RANGES_INSERT = "8228BBA8"
START, END, SCRATCH = 80, 84, 96
ZONE_COUNT = 76  # the count of the zone's ranges list
ZONE_RANGES = 4
TRACK_ZONES_CREATE = 0x8228E788  # the function after the last set-up


def fail(line_number, text):
    sys.exit(f"zone_setups.py: line {line_number}: {text}")


def parse(path):
    setups = []
    for line_number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) != 5:
            fail(line_number, "expected 5 fields separated by '|'")
        number, address, frame, first, ranges_text = fields
        ranges = []
        for text in ranges_text.split(";"):
            match = RANGE.match(text.strip())
            if not match:
                fail(line_number, f"cannot read the range '{text.strip()}'")
            s0, o0, s1, o1, branch = match.groups()
            ranges.append((int(s0), int(o0), int(s1), int(o1), None if branch is None else int(branch)))
        setups.append({"n": int(number), "address": int(address, 16), "frame": int(frame),
                       "first": int(first), "ranges": ranges})
    if [s["n"] for s in setups] != list(range(70)):
        sys.exit("zone_setups.py: the table must list set-ups 0 to 69 in order")
    first = 0
    for s in setups:
        if s["first"] != first:
            sys.exit(f"zone_setups.py: set-up {s['n']} starts at range {s['first']}, not {first}")
        first += len(s["ranges"])
    return setups


def half(value):
    """The 16-bit immediate of li, as the C++ literal of its register value."""
    return f"SignHalf({value & 0xFFFF:#06x})"


def call_count(setup):
    """Zone::Reset, then Init, AddBranch where tied to a branch, and Insert."""
    return 1 + sum(2 + (branch is not None) for *_, branch in setup["ranges"])


def check_return_addresses(setups):
    """Every return address must lie inside its own set-up: below the next
    set-up's address (TrackZones::Create's for the last one)."""
    for setup, after in zip(setups, [s["address"] for s in setups[1:]] + [TRACK_ZONES_CREATE]):
        last = setup["address"] + 4 * call_count(setup)
        if last >= after:
            sys.exit(f"zone_setups.py: set-up {setup['n']}'s return address 0x{last:08X} "
                     f"is not below 0x{after:08X}")


def body(setup):
    frame = setup["frame"]
    address = setup["address"]
    out = []
    calls = 0

    def emit(code, comment):
        out.append(f"    {code:<48}// {comment}")

    def call(target, comment):
        nonlocal calls
        calls += 1
        out.append(f"    ctx.lr = 0x{address + 4 * calls:08X};")
        emit(f"sub_{target}(ctx, base);", comment)

    count = len(setup["ranges"])
    out.append(f"// sub_{address:08X} Zone{setup['n']}::Setup(r3 zone, r4 set-up pair): "
               f"{count} range{'s' if count != 1 else ''}, frame {frame}.")
    out.append(f"PPC_FUNC_IMPL(__imp__sub_{address:08X}) {{")
    out.append(f"    guest_frames::Open(ctx, base, {frame}, 1);")
    emit("ctx.r31 = ctx.r3;", "mr r31,r3")
    call(ZONE_RESET, "Zone::Reset(r3 zone, r4 pair)")
    for s0, o0, s1, o1, branch in setup["ranges"]:
        arrow = f"({s0}, {o0}) -> ({s1}, {o1})" + ("" if branch is None else f", branch {branch}")
        out.append(f"    // {arrow}")
        for value, offset in ((s0, START), (o0, START + 2), (s1, END), (o1, END + 2)):
            emit(f"ctx.r11 = {half(value)};", f"li r11,{value}")
            emit(f"PPC_STORE_U16(ctx.r1 + {offset}, ctx.r11);", f"sth r11,{offset}(r1)")
        emit(f"ctx.r4 = ctx.r1 + {START};", f"addi r4,r1,{START}")
        emit(f"ctx.r3 = ctx.r1 + {SCRATCH};", f"addi r3,r1,{SCRATCH}")
        call(RANGE_INIT, "RouteRange::Init")
        if branch is not None:
            emit(f"ctx.r4 = {branch};", f"li r4,{branch}")
            emit(f"ctx.r3 = ctx.r1 + {SCRATCH};", f"addi r3,r1,{SCRATCH}")
            call(RANGE_ADD_BRANCH, "RouteRange::AddBranch")
        emit(f"ctx.r5 = SignHalf(PPC_LOAD_U16(ctx.r31 + {ZONE_COUNT}));", f"lha r5,{ZONE_COUNT}(r31)")
        emit(f"ctx.r4 = ctx.r1 + {SCRATCH};", f"addi r4,r1,{SCRATCH}")
        emit(f"ctx.r3 = ctx.r31 + {ZONE_RANGES};", f"addi r3,r31,{ZONE_RANGES}")
        call(ZONE_RANGES_INSERT, "ZoneRanges::Insert: r3 = the slot")
    out.append(f"    guest_frames::Close(ctx, base, {frame}, 1);")
    out.append("}")
    return "\n".join(out)


HEADER = """\
// Translated functions: the 70 zone set-ups, sub_8228BE20 Zone0::Setup to
// sub_8228E6A0 Zone69::Setup. Each opens its frame, resets its zone
// (Zone::Reset) and, for each of its ranges, writes the start and end
// positions at frame + 80 and + 84, builds the range at frame + 96
// (RouteRange::Init, and RouteRange::AddBranch where the range is tied to a
// branch) and inserts it as the zone's last range (ZoneRanges::Insert, whose
// slot address is the set-up's result). Straight-line code, integer only.
//
// Generated by tools/zone_setups.py from tools/zone_setups_table.txt (run
// `python3 tools/zone_setups.py` after changing the table; the build does not
// run it).
//
// The return addresses in the link register are not the title's: the k-th
// call of a set-up (k = 1 for Zone::Reset) returns to the set-up's address +
// 4 k. They only have to name the set-up that made the call, so each lies
// inside its own set-up, below the next one's address (the script checks it).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;
"""


def main():
    table = Path(sys.argv[1]) if len(sys.argv) > 1 else TABLE
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else OUTPUT
    setups = parse(table)
    check_return_addresses(setups)
    text = HEADER + "\n" + "\n\n".join(body(s) for s in setups) + "\n"
    output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
