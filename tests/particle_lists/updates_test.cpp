// The natives that draw random numbers or age the rings against their
// translations on two copies of one image: list B's emission (no override:
// the native particle step calls it), list B's and list C's ticks through
// their overrides from a context whose flush bits are set. Seeded runs tick
// by tick with odd counts (entries past the title's ring among them) and
// lists ending at 2^32; every byte of memory (the random state word with
// it, the translated frames below r1 aside), r3 and the kept registers
// compared. The ticks' declines write nothing and run the translation.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "particle_fixture.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/override_table.h"
#include "race_overlays/particle_updates.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "support/differential.h"

namespace particle_lists_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pl = ::particle_lists;
namespace lb = ::particle_lists::b;
namespace lc = ::particle_lists::c;
namespace be = ::particle_lists::b::entry;
namespace rs = ::overlay_sprites::random;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Updates : public ParticleTest {
protected:
    test_support::ScratchMask Frames(const PPCContext& ctx) const {
        return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    }
    // A tick through its override, off and on, from flush bits set. The
    // tick answers nothing: r3 and f1, which its callers do not read, and the
    // flush bits it leaves (the adapter clears them) are not compared.
    void ExpectTickInBothForms(PPCFunc* tick, uint32_t list, const std::string& what) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | list;
        ctx.fp_control |= guest::kFlushBits;
        const auto outcome =
            test_support::RunBothForms(image_, ctx, tick, FLAGS_native_race_overlays_storage_(), Frames(ctx));
        for (const std::string& d : outcome.differences) {
            if (d.rfind("flush bits:", 0) != 0 && d.rfind("r3:", 0) != 0 && d.rfind("f1:", 0) != 0)
                ADD_FAILURE() << what << ": " << d;
        }
    }
    // List B's emission, translated against the native called directly, from
    // the scalar mode the step runs it in; r3 compared, f1 (which no caller
    // reads) not.
    void ExpectEmitInBothForms(uint32_t list, double rate, const std::string& what) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = list;
        ctx.r4 = kPositionIn;
        ctx.f1 = rate;
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_8212B4A8(c, base); },
            [](PPCContext& c, uint8_t* base) {
                c.r3 = race_overlays::ParticlesBEmit(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                     c.f1);
            },
            Frames(ctx));
        for (const std::string& d : outcome.differences)
            if (d.rfind("f1:", 0) != 0) ADD_FAILURE() << what << ": " << d;
    }
    // The native called on a copy of the image: false, and no byte changed.
    void ExpectDeclines(const std::function<bool(uint8_t*)>& native, const std::string& what) const {
        const test_support::GuestImage copy = image_.Clone();
        EXPECT_FALSE(native(copy.base())) << what;
        EXPECT_TRUE(test_support::ChangedAddresses(image_, copy).empty()) << what << " wrote guest memory";
    }
    void Fill(uint32_t list, uint32_t size, uint32_t tag) const {
        for (uint32_t k = 0; k < size; k += 4) image_.Write<uint32_t>(list + k, tag + k);
    }
};

// ---------------------------------------------------------------------------
// List B's emission.

struct EmitCase {
    const char* name;
    uint32_t list;
    uint32_t count;
    uint32_t emissions;
};

TEST_P(Updates, ListBEmissionAgainstItsTranslation) {
    const EmitCase cases[] = {
        {"the title's count, filled and then full", kListB, lb::kEntryCount, 17},
        {"count 1: next wraps at once", kListB, 1, 3},
        {"count 7", kListB, 7, 9},
        {"count 20: entries past the ring", kListB, 20, 21},
        {"count 0 emits nothing", kListB, 0, 2},
        {"count -1 emits nothing", kListB, 0xFFFFFFFFu, 2},
        {"a list ending at 2^32", kTopB, lb::kEntryCount, 16},
    };
    Fill(kTopB, lb::kSize, 0x6B000000u);
    for (const EmitCase& c : cases) {
        BuildB(c.list);
        image_.Write<uint32_t>(c.list + lb::kCount, c.count);
        for (uint32_t t = 0; t < c.emissions; ++t) {
            const std::string what = std::string(c.name) + ", emission " + std::to_string(t);
            // Plain points, an infinity and a NaN among them; rates below zero too.
            WritePosition(t == 4 ? INFINITY : 1.5f * t, t == 6 ? kNaN : -0.5f * t, 20.0f - t);
            const double rate = t % 5 == 3 ? -0.75 : 0.2 + 0.15 * t;
            ExpectEmitInBothForms(c.list, rate, what);
            if (HasFailure()) return;
            Run(sub_8212B4A8, c.list, kPositionIn, 0, rate);  // on from the translated form's image
            Run(sub_8212BA70, c.list, kPositionIn);
        }
    }
}

// ---------------------------------------------------------------------------
// List B's tick.

struct RunCase {
    const char* name;
    uint32_t list;
    uint32_t count;
    Params params;
    uint32_t ticks;
};

TEST_P(Updates, ListBTickAgainstItsTranslationTickByTick) {
    const RunCase cases[] = {
        {"the title's list", kListB, lb::kEntryCount, {12, 0.75f, 180.0f, 5}, 60},
        {"fade 0", kListB, lb::kEntryCount, {6, 1.25f, 90.0f, 0}, 30},
        {"life 0", kListB, lb::kEntryCount, {0, 0.5f, 40.0f, 2}, 12},
        {"life longer than the ring", kListB, lb::kEntryCount, {30, 0.5f, 255.0f, 30}, 40},
        {"count 1", kListB, 1, {3, 0.5f, 100.0f, 2}, 12},
        {"count 20: entries past the ring", kListB, 20, {25, 0.5f, 100.0f, 7}, 40},
        {"a list ending at 2^32", kTopB, lb::kEntryCount, {12, 0.75f, 180.0f, 5}, 40},
    };
    Fill(kTopB, lb::kSize, 0x6B000000u);
    for (const RunCase& c : cases) {
        WriteParamsB(c.params);
        BuildB(c.list);
        image_.Write<uint32_t>(c.list + lb::kCount, c.count);
        std::mt19937 rng(77);
        std::uniform_real_distribution<float> step(-2.0f, 2.0f);
        float x = 10.0f, y = 2.0f, z = -30.0f;
        for (uint32_t t = 0; t < c.ticks; ++t) {
            if (t % 13 < 9) {  // moving, then standing still
                x += step(rng);
                y += step(rng) * 0.1f;
                z += step(rng) * 4.0f;
            }
            WritePosition(x, y, z);
            if (t % 4 != 3) Run(sub_8212B4A8, c.list, kPositionIn, 0, 0.3 + 0.1 * (t % 7));
            Run(sub_8212BA70, c.list, kPositionIn);
            ExpectTickInBothForms(&sub_8212B748, c.list, std::string(c.name) + ", tick " + std::to_string(t));
            if (HasFailure()) return;
            Run(__imp__sub_8212B748, c.list);
        }
    }
}

struct DeclineCase {
    const char* name;
    uint32_t list;
    uint32_t first;
    uint32_t count;
};

TEST_P(Updates, ListBTickDeclinesWriteNothingAndRunTheTranslation) {
    const DeclineCase cases[] = {
        {"first 0x7FFFFFFF", kListB, 0x7FFFFFFFu, lb::kEntryCount},
        {"first 0x80000000", kListB, 0x80000000u, lb::kEntryCount},
        {"count 0", kListB, 0, 0},
        {"count -1", kListB, 0, 0xFFFFFFFFu},
        {"entries past 2^32 by the count", kTopB, 0, 16},
        {"entries past 2^32 by first", kTopB, 15, lb::kEntryCount},
    };
    Fill(kTopB, lb::kSize, 0x6B000000u);
    for (const DeclineCase& c : cases) {
        BuildB(c.list);
        WritePosition(1.0f, 2.0f, 3.0f);
        Run(sub_8212B4A8, c.list, kPositionIn, 0, 1.0);
        Run(sub_8212B4A8, c.list, kPositionIn, 0, 1.0);
        image_.Write<uint32_t>(c.list + lb::kFirst, c.first);
        image_.Write<uint32_t>(c.list + lb::kCount, c.count);
        // The entries the translation then visits hold one particle each and
        // some life, so that it ends: index 0x7FFFFFFF is the entry at list
        // - 48 (its particle count at list + 68, in the Overlay base's
        // words), index 15 of a list at the top wraps its life and count to
        // guest 60 and 68.
        image_.Write<uint32_t>(c.list + lb::kEntries - lb::kEntrySize + be::kParticles, 1);
        if (c.list == kTopB) {
            image_.Write<uint32_t>(lb::Entry(15) + be::kLife - (0u - c.list), 5);
            image_.Write<uint32_t>(lb::Entry(15) + be::kParticles - (0u - c.list), 1);
        }
        const uint32_t list = c.list;
        ExpectDeclines([list](uint8_t* base) { return race_overlays::ParticlesBUpdate(base, list); }, c.name);
        ExpectTickInBothForms(&sub_8212B748, c.list, c.name);
    }
    // With no live entry there is nothing to decline: the tick does nothing.
    BuildB();
    image_.Write<uint32_t>(kListB + lb::kCount, 0);
    const test_support::GuestImage copy = image_.Clone();
    EXPECT_TRUE(race_overlays::ParticlesBUpdate(copy.base(), kListB));
    EXPECT_TRUE(test_support::ChangedAddresses(image_, copy).empty());
}

// ---------------------------------------------------------------------------
// List C's tick.

TEST_P(Updates, ListCTickAgainstItsTranslationTickByTick) {
    const RunCase cases[] = {
        {"the title's list", kListC, lc::kEntryCount, {9, 0.5f, 160.0f, 4}, 60},
        {"life longer than the ring", kListC, lc::kEntryCount, {40, 0.75f, 200.0f, 10}, 50},
        {"fade 0", kListC, lc::kEntryCount, {5, 0.5f, 120.0f, 0}, 20},
        {"count 1: no link", kListC, 1, {4, 0.5f, 100.0f, 2}, 12},
        {"count 3", kListC, 3, {6, 0.5f, 100.0f, 2}, 16},
        {"count 25: entries past the ring", kListC, 25, {30, 0.5f, 100.0f, 6}, 40},
        {"a list ending at 2^32", kTopC, lc::kEntryCount, {9, 0.5f, 160.0f, 4}, 40},
    };
    Fill(kTopC, lc::kSize, 0x6D000000u);
    for (const RunCase& c : cases) {
        WriteParamsC(c.params);
        BuildC(c.list);
        image_.Write<uint32_t>(c.list + lc::kCount, c.count);
        std::mt19937 rng(91);
        std::uniform_real_distribution<float> step(-3.0f, 3.0f);
        float x = 4.0f, y = 1.0f, z = 12.0f;
        for (uint32_t t = 0; t < c.ticks; ++t) {
            // Sharp turns, stops (coincident points) and a speed of zero.
            const bool still = t % 11 >= 8;
            if (!still) {
                x += step(rng);
                y += step(rng) * 0.2f;
                z += (t % 6 < 3 ? 1.0f : -1.0f) * step(rng);
            }
            const double speed = still ? 0.0 : 30.0 + 10.0 * (t % 9);
            WritePosition(x, y, z);
            if (t % 5 != 4) Run(sub_8212C1C0, c.list, kPositionIn);
            Run(sub_8212C6A8, c.list, kPositionIn, 0, speed);
            ExpectTickInBothForms(&sub_8212C2F0, c.list, std::string(c.name) + ", tick " + std::to_string(t));
            if (HasFailure()) return;
            Run(__imp__sub_8212C2F0, c.list);
        }
    }
}

TEST_P(Updates, ListCTickDeclinesForCountZero) {
    BuildC();
    WritePosition(1.0f, 2.0f, 3.0f);
    Run(sub_8212C1C0, kListC, kPositionIn);
    Run(sub_8212C1C0, kListC, kPositionIn);
    image_.Write<uint32_t>(kListC + lc::kCount, 0);
    ExpectDeclines([](uint8_t* base) { return race_overlays::ParticlesCUpdate(base, kListC); }, "count 0");
    ExpectTickInBothForms(&sub_8212C2F0, kListC, "count 0");
}

TEST_P(Updates, TheTicksRowsClearTheFlushBitsAndDecline) {
    for (const uint32_t address : {pl::fn::kBUpdate, pl::fn::kCUpdate}) {
        const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(address);
        ASSERT_NE(row, nullptr) << std::hex << address;
        EXPECT_EQ(row->flush, race_overlays::Flush::kClear);
        EXPECT_TRUE(row->declines);
    }
    EXPECT_EQ(race_overlays::FindOverrideRow(pl::fn::kBEmit), nullptr) << "the emission has no adapter";
}

INSTANTIATE_TEST_SUITE_P(Sets, Updates, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace particle_lists_test
