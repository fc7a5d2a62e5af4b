// The seven-car race with its cars driving round the ring (race_world.h,
// DrivenSevenCarRace: six AI drivers and the player's car on its scripted
// pad, the real vehicle step and collision world), run with every native_*
// switch on and with every one off, and run twice the same way: after every
// tick, from the build through the line-up, the countdown and the racing
// ticks, the runs must have left the same guest memory and asked the same
// of the world's stand-ins.
//
// What is compared after each tick: every 64 KiB block of guest memory that
// either run has ever written (the heap's blocks, the title's data, the
// world's records, the list storage, the lookup table, the stack, the cars'
// scratch records, which end at 2^32), by its hash, a block one run never
// wrote standing for zeros; and what the world's trace saw in the tick: the
// messages delivered, the modules' state changes and the stand-ins called,
// in order. Race::Tick hands its result back through the tick's result
// record (in memory), not in r3 or f1, so no register is compared. Left
// out, each for the reason given where it is made (ExemptRanges, and the
// box's kind query): the guest stack below the stack pointer each tick
// starts from (kStackTop - 0x100, where the world's calls put r1), which
// holds the frames of calls that have returned, nothing reads before
// writing, and a native form leaves unlike its translation, which builds
// the frames; and the two stale stack bytes the race flow carries into
// each car input.
//
// Both runs hand their heap blocks out through the native heap (the fresh
// heap keeps the heap's two routing switches on while it lives), so the
// block addresses agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/hash64.h"
#include "kivo/guest_memory.h"
#include "race_world.h"
#include "records/race_data.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;

constexpr uint32_t kRacingTicks = 300;   // ten seconds of racing after the countdown
constexpr uint32_t kMostStartTicks = 600;  // the build to the racing state
constexpr uint64_t kBlock = 0x10000;
// The dead part of the guest stack: below the pointer every tick starts at.
constexpr uint32_t kDeadStackFrom = test_support::kStackTop - test_support::kStackSize;
constexpr uint32_t kDeadStackTo = test_support::kStackTop - 0x100;

// What one tick left: each written block's hash (by backing offset, in
// order, blocks of zeros left out) and a hash of what the tick's trace saw.
struct TickDigest {
    std::vector<std::pair<uint64_t, uint64_t>> blocks;
    uint64_t trace = 0;
    uint32_t rules = 0;
};

uint64_t HashOf(const std::vector<uint8_t>& bytes) { return base::Hash64(std::span<const uint8_t>(bytes)); }

// A guest range left out of the comparison: [address, address + bytes).
struct Exempt {
    uint32_t address, bytes;
};

// What each tick leaves that no one reads and the two forms leave unalike:
// the dead stack (see the head of this file), and the last two bytes of
// each of the seven car inputs (the race flow's table of pointers at
// race_data::kCarInputTable). The race flow clears a car input in a record on
// its stack (+0 to +17) and copies the whole 20 bytes into the racer's slot,
// so +18 and +19 carry whatever the stack held there, which differs as the
// native forms build none of their callees' frames; the title's clears
// never write them and nothing reads them but those copies.
std::vector<Exempt> ExemptRanges(const test_support::GuestImage& image) {
    namespace ci = race_data::car_input;
    std::vector<Exempt> out{{kDeadStackFrom, kDeadStackTo - kDeadStackFrom}};
    for (uint32_t slot = 0; slot < ci::kTableSlots; ++slot) {
        const uint32_t input = image.Read<uint32_t>(race_data::kCarInputTable + 4 * slot);
        if (input != 0) out.push_back({input + ci::kClearedBytes, ci::kSize - ci::kClearedBytes});
    }
    return out;
}

// The hash of every block either run may have written, the exempt ranges
// made zero first.
std::vector<std::pair<uint64_t, uint64_t>> BlockHashes(const test_support::GuestImage& image) {
    static thread_local std::vector<uint8_t> bytes(kBlock);
    static const uint64_t zero = HashOf(std::vector<uint8_t>(kBlock));
    const std::vector<Exempt> exempt = ExemptRanges(image);
    std::vector<std::pair<uint64_t, uint64_t>> out;
    uint64_t next = 0;
    image.window().ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        for (uint64_t block = std::max(next, offset & ~(kBlock - 1)); block < offset + length; block += kBlock) {
            image.window().ReadBacking(block, bytes.data(), kBlock);
            const uint64_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(block);
            for (const Exempt& e : exempt) {
                const uint64_t from = std::max<uint64_t>(address, e.address);
                const uint64_t to = std::min<uint64_t>(address + kBlock, uint64_t{e.address} + e.bytes);
                if (from < to) std::memset(bytes.data() + (from - address), 0, to - from);
            }
            const uint64_t hash = HashOf(bytes);
            if (hash != zero) out.emplace_back(block, hash);
            next = block + kBlock;
        }
    });
    return out;
}

// The box's kind query (a fake at the box class's kind slot, answering the
// title's constant 2): the natives that take a shape for a box know it by
// its class table and do not ask, the translations ask; the query writes
// nothing, so its calls are not compared. Of the other calls the name and
// the order are compared, not the registers the trace keeps (r3 to r5, f1):
// those beyond a stand-in's arguments hold what its caller left there,
// which differs between a native caller and a translated one, and the
// stand-ins' arguments are memory the blocks compare (the guest records
// they are handed) more often than values.
constexpr const char* kBoxKindQuery = "BoxShape::Kind";

uint64_t TraceHash(const std::vector<Event>& trace, size_t from) {
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](const void* at, size_t n) {
        const auto* b = static_cast<const uint8_t*>(at);
        bytes.insert(bytes.end(), b, b + n);
    };
    for (size_t i = from; i < trace.size(); ++i) {
        const Event& e = trace[i];
        if (e.name == kBoxKindQuery) continue;
        put(&e.kind, sizeof e.kind);
        put(e.name.data(), e.name.size() + 1);
        if (e.kind != Event::Kind::kCall) put(e.values, sizeof e.values);
    }
    return HashOf(bytes);
}

// The guest addresses of the blocks whose hashes differ (at most eight).
std::string DifferingBlocks(const TickDigest& a, const TickDigest& b) {
    std::string out;
    size_t i = 0, j = 0, shown = 0;
    const auto show = [&](uint64_t block) {
        if (shown++ < 8) {
            char line[40];
            std::snprintf(line, sizeof line, " 0x%08X", kivo::memory::GuestWindow::GuestAddressOfBacking(block));
            out += line;
        }
    };
    while (i < a.blocks.size() || j < b.blocks.size()) {
        if (j == b.blocks.size() || (i < a.blocks.size() && a.blocks[i].first < b.blocks[j].first)) {
            show(a.blocks[i++].first);
        } else if (i == a.blocks.size() || b.blocks[j].first < a.blocks[i].first) {
            show(b.blocks[j++].first);
        } else {
            if (a.blocks[i].second != b.blocks[j].second) show(a.blocks[i].first);
            ++i;
            ++j;
        }
    }
    return out;
}

struct RaceRun {
    size_t switches = 0;
    std::vector<TickDigest> ticks;
    uint32_t racing_from = 0;  // the first tick in the racing state
    // The AI drivers' vehicles' distance along the ring over the racing ticks
    // (the ring's radius times the angle turned), and the player's.
    std::vector<double> along;
};

// The race from its build to kRacingTicks racing ticks, every native_*
// switch set to `on`, each tick's digest kept. Against a run given, each
// tick is compared as it comes and the run stops at the first that differs.
RaceRun RunRace(bool on, const RaceRun* against, const char* what) {
    RaceRun run;
    test_support::EveryNativeSwitch switches(on);
    run.switches = switches.count();
    DrivenSevenCarRace seven(ConstantSet::kPlausible, kTopEntriesScratch);
    seven.Start();
    const float radius = EntriesRingRadius();
    const auto angle = [&seven](uint32_t v) {
        const std::array<float, 3> p = seven.Position(v);
        return std::atan2(double{p[2]}, double{p[0]});
    };
    std::vector<double> last;
    uint32_t racing = 0;
    for (uint32_t t = 0; racing < kRacingTicks && t < kMostStartTicks + kRacingTicks; ++t) {
        const size_t seen = seven.race.world_.Trace().size();
        seven.Tick();
        TickDigest digest{BlockHashes(seven.race.world_.image_), TraceHash(seven.race.world_.Trace(), seen),
                          seven.RulesState()};
        if (digest.rules == DrivenSevenCarRace::kRacing) {
            if (racing++ == 0) {
                run.racing_from = t;
                run.along.assign(4, 0.0);
                for (uint32_t v = 0; v < 4; ++v) last.push_back(angle(v));
            }
            for (uint32_t v = 0; v < 4; ++v) {
                const double now = angle(v);
                run.along[v] += std::remainder(now - last[v], 2 * std::numbers::pi) * radius;
                last[v] = now;
            }
        }
        if (against != nullptr) {
            if (t >= against->ticks.size()) {
                ADD_FAILURE() << what << ": tick " << t << " ran past the other run's last";
                return run;
            }
            const TickDigest& other = against->ticks[t];
            if (digest.blocks != other.blocks || digest.trace != other.trace) {
                ADD_FAILURE() << what << ": after tick " << t << " (rules " << digest.rules << " and "
                              << other.rules << ")"
                              << (digest.trace != other.trace ? " the stand-ins' calls differ;" : "")
                              << " the blocks at" << DifferingBlocks(digest, other) << " differ";
                return run;
            }
        }
        run.ticks.push_back(std::move(digest));
    }
    return run;
}

// The race with every switch on and with every one off: the same ticks, the
// same memory and the same stand-in calls after each one, through the
// line-up, the countdown and ten seconds of racing in which the AI drivers'
// cars go on round the ring and the player's, on its pad, does too. Then the
// same race once more with every switch on: identical again, tick for tick.
TEST(SevenCarsSwitches, EveryNativeSwitchOnOrOffTheDrivingRaceWritesTheSameGuestMemoryAfterEveryTick) {
    const RaceRun on = RunRace(true, nullptr, "switches on");
    ASSERT_GT(on.switches, 50u);
    ASSERT_EQ(on.ticks.size() - on.racing_from, kRacingTicks) << "the race did not reach its racing ticks";
    // The race the runs compare is one with cars driving: each car that holds
    // a vehicle goes on round the ring (at the drivers' 40 km/h cap and the
    // player's 7 m/s, well over 10 m in ten seconds).
    for (uint32_t v = 0; v < on.along.size(); ++v) EXPECT_GT(on.along[v], 10.0) << "vehicle " << v;

    const RaceRun off = RunRace(false, &on, "every switch off against every switch on");
    EXPECT_EQ(off.ticks.size(), on.ticks.size());
    const RaceRun again = RunRace(true, &on, "every switch on, the second run");
    EXPECT_EQ(again.ticks.size(), on.ticks.size());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
