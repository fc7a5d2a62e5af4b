// The sparks' natives, off and on on two copies of one image (RunBothForms):
// every byte of memory (the translated frames below r1 aside), r3, f1 and the
// kept registers compared, from a context whose flush bits are set and whose
// word arguments carry garbage in their high words; the random state is a
// word of the image and so compared with it. Emission for each kind with
// origins above and below the position and no backward motion, the tick,
// the streak in both modes, the declines, a block ending at 2^32, and a
// seeded 300-tick run of eight sparks objects fed as the car overlays'
// spark step feeds them.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/override_table.h"
#include "race_overlays/sparks.h"
#include "records/sparks.h"
#include "sparks_fixture.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace sparks_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sp = ::sparks;
namespace se = ::sparks::entry;

constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;

class SparksNatives : public SparksTest {
protected:
    PPCContext Context(uint32_t r3) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | 0x1111u;
        ctx.r5 = kGarbage | 0x2222u;
        ctx.r6 = kGarbage | 0x3333u;
        ctx.r7 = kGarbage | 0x4444u;
        ctx.r8 = kGarbage | 0x5555u;
        ctx.f1 = -7.25;
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }
    PPCContext EmitContext(uint32_t s, uint32_t origin, double strength, const Vec& p) const {
        PPCContext ctx = Context(s);
        ctx.r4 = kGarbage | origin;
        ctx.f2 = strength;
        ctx.r6 = High(p.x, p.y);
        ctx.r7 = High(p.z, p.w);
        return ctx;
    }
    PPCContext StreakContext(uint32_t s, double speed, const Vec& a, uint32_t active, uint32_t mode) const {
        PPCContext ctx = Context(s);
        ctx.f1 = speed;
        ctx.r4 = High(a.x, a.y);
        ctx.r5 = High(a.z, a.w);
        ctx.r6 = kGarbage | active;
        ctx.r8 = kGarbage | mode;
        return ctx;
    }
    test_support::ScratchMask Frames(const PPCContext& ctx) const {
        return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    }
    test_support::DifferentialOutcome Same(const std::string& name, PPCFunc* function, const PPCContext& ctx) {
        SCOPED_TRACE(name);
        auto outcome =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_race_overlays_storage_(), Frames(ctx));
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        return outcome;
    }
    // The call run in the image with the switch as it is, so that the next
    // case starts from what it left.
    void Advance(PPCFunc* function, PPCContext ctx) const { function(ctx, image_.base()); }
};

TEST_P(SparksNatives, LifeAndTexturesInBothForms) {
    for (const uint32_t s : {kSparks, kTopSparks}) {
        const std::string at = s == kSparks ? "" : " at 2^32";
        Same("Sparks::Sparks" + at, sub_8212E9A0, Context(s));
        Advance(sub_8212E9A0, Context(s));
        PPCContext t = Context(s);
        t.r4 = kGarbage | kTextureEntry;
        Same("Overlay::SetTextures108" + at, sub_8212D6D8, t);
        for (const uint32_t capacity : {0u, 7u, 200u}) {
            PutW(s + sp::kCapacity, capacity);
            Same("Sparks::Reset capacity " + std::to_string(capacity) + at, sub_8212D6E0, Context(s));
        }
        PPCContext p = Context(s);
        p.r4 = kGarbage | kOrigin;
        Same("Sparks::SetPosition" + at, sub_8212DF90, p);
    }
}

struct EmitCase {
    const char* name;
    bool kind_zero;  // the kind draw a multiple of 5
    double strength;
    Vec position;  // against the origin (4, 1, -6) and the last position
    bool boost;    // the tethered streak's boost draw a multiple of 20
};

TEST_P(SparksNatives, EmissionOfEachKindInBothForms) {
    const double above = 0.75;
    const EmitCase cases[] = {
        {"square, origin above", true, 0.0, {5, 0.5f, -4, 1}, false},
        {"square, origin below", true, 0.0, {3, 2.5f, -8, 1}, false},
        {"tethered, origin above", false, 0.0, {5, 0.5f, -4, 1}, false},
        {"tethered, boosted", false, 0.0, {3, 2.5f, -8, 1}, true},
        {"loose, origin above", true, above, {5, 0.5f, -4, 1}, false},
        {"loose, origin below", false, above, {3, 2.5f, -8, 1}, false},
        {"loose, no backward motion", false, above, {2, 1, 3, 1}, false},
    };
    for (const EmitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const uint32_t s : {kSparks, kTopSparks}) {
            Build(s);
            WriteVec(s + sp::kLast, {2, 1, 3, 1});
            PutW(s + sp::kNext, 197);
            PutW(s + sp::kFirst, 197);
            // Steer the kind draw (the third) and, for the tethered streak,
            // the boost draw (the eighth).
            for (uint32_t seed = 1;; ++seed) {
                uint32_t st = seed, v[8];
                for (uint32_t& x : v) x = ((st = st * 1103515245u + 12345u) >> 16) & 0x7FFFu;
                if ((v[2] % 5 == 0) == c.kind_zero && (v[7] % 20 == 0) == c.boost) {
                    SetState(seed);
                    break;
                }
            }
            const auto outcome = Same(std::string("Sparks::Emit") + (s == kSparks ? "" : " at 2^32"), sub_8212D818,
                                      EmitContext(s, kOrigin, c.strength, c.position));
            EXPECT_EQ(outcome.native.r3, 1u);
            EXPECT_EQ(outcome.native.f1, outcome.translated.f1);
        }
    }
}

TEST_P(SparksNatives, TickAndStreakInBothForms) {
    for (const uint32_t s : {kSparks, kTopSparks}) {
        Build(s);
        PutW(s + sp::kNext, 195);
        PutW(s + sp::kFirst, 195);
        test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), false};
        for (int n = 0; n < 12; ++n) {
            Advance(sub_8212D818, EmitContext(s, kOrigin, n % 3 == 0 ? 0.5 : 0.0, {5.0f - n, 0.5f * n, -4, 1}));
        }
        for (const uint32_t mode : {0u, 1u}) {
            for (const uint32_t active : {1u, 0u}) {
                const std::string name = "Sparks::UpdateStreak mode " + std::to_string(mode) + " active " +
                                         std::to_string(active) + (s == kSparks ? "" : " at 2^32");
                Same(name, sub_8212E660, StreakContext(s, 37.5 + mode, {4.5f, 1, -6, 1}, active, mode));
                Advance(sub_8212E660, StreakContext(s, 37.5 + mode, {4.5f, 1, -6, 1}, active, mode));
                Same("Sparks::Update", sub_8212DDC8, Context(s));
                Advance(sub_8212DDC8, Context(s));
            }
        }
    }
}

TEST_P(SparksNatives, TheNativesDeclineOutsideTheDataModel) {
    Build();
    Advance(sub_8212D818, EmitContext(kSparks, kOrigin, 0.0, {5, 0.5f, -4, 1}));
    const uint32_t b = kSparks;
    const auto emit = [&] {
        double f1 = 0;
        uint32_t result = 9;
        return race_overlays::SparksEmit(image_.base(), b, kOrigin, 0.0, {0, 0, 0, 0}, &result, &f1);
    };
    for (const uint32_t capacity : {0u, 0xFFFFFFFFu, 201u}) {
        SCOPED_TRACE(capacity);
        PutW(b + sp::kCapacity, capacity);
        const uint32_t state = State(), live = W(b + sp::kLive);
        EXPECT_FALSE(emit());
        EXPECT_FALSE(race_overlays::SparksUpdate(image_.base(), b));
        EXPECT_EQ(State(), state);
        EXPECT_EQ(W(b + sp::kLive), live);
        Same("Sparks::Emit", sub_8212D818, EmitContext(b, kOrigin, 0.0, {5, 0.5f, -4, 1}));
        Same("Sparks::Update", sub_8212DDC8, Context(b));
    }
    PutW(b + sp::kCapacity, sp::kEntryCount);
    PutW(b + sp::kFirst, 0xFFFFFFFFu);
    EXPECT_FALSE(race_overlays::SparksUpdate(image_.base(), b));
    PutW(b + sp::kFirst, 0);
    // A record whose entries would pass 0xFFFFFEF0: a block ending at 2^32
    // runs natively while its first index stays in the ring, not past it.
    Build(kTopSparks);
    EXPECT_TRUE(race_overlays::SparksUpdate(image_.base(), kTopSparks));
    PutW(kTopSparks + sp::kFirst, 210);
    EXPECT_FALSE(race_overlays::SparksUpdate(image_.base(), kTopSparks));
    Same("Sparks::Update past the window's end", sub_8212DDC8, Context(kTopSparks));
    EXPECT_TRUE(race_overlays::SparksUpdate(image_.base(), kSparks));
}

// The deleting destructor (translated only): the class table, then the
// Overlay base table, r3 the sparks; the block freed only with bit 0.
TEST_P(SparksNatives, TheDeletingDestructor) {
    test_support::FreshHeap heap(image_);
    for (const uint32_t flags : {0xFFFFFFFEu, 1u}) {
        const uint32_t block = *memory::crt::Malloc(image_.base(), sp::kSize);
        Build(block);
        PPCContext ctx = Context(block);
        ctx.r4 = flags;
        sub_8212EA40(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), block);
        EXPECT_EQ(W(block), sp::fn::kOverlayBaseTable);
        EXPECT_EQ(memory::IsHeapBlock(block), (flags & 1) == 0) << std::hex << flags;
    }
}

TEST_P(SparksNatives, TheRowsAndTheirFlushRule) {
    for (const uint32_t address : {sp::fn::kConstruct, sp::fn::kReset, sp::fn::kUpdate}) {
        const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(address);
        ASSERT_NE(row, nullptr) << std::hex << address;
        EXPECT_EQ(row->flush, race_overlays::Flush::kClear);
        EXPECT_EQ(row->declines, address == sp::fn::kUpdate);
    }
    ASSERT_NE(race_overlays::FindOverrideRow(sp::fn::kSetTextures108), nullptr);
    ASSERT_NE(race_overlays::FindOverrideRow(sp::fn::kSetPosition), nullptr);
}

// Eight sparks objects over 300 ticks, fed as the spark step feeds them:
// contacts appearing and ending, zero to three emissions a tick at strengths
// at and above ZERO, the streak in modes 0 and 1, the body moving; then each
// object's tick. The translated forms run on one image, the natives on a
// copy, and every sparks word and the random state are compared each tick.
TEST_P(SparksNatives, ThreeHundredTicksOfEightObjects) {
    constexpr uint32_t kObjects = 8;
    const auto block = [](uint32_t i) { return kSparks + 0x8000u * i; };
    for (uint32_t i = 0; i < kObjects; ++i) Build(block(i));
    test_support::GuestImage native = image_.Clone();
    std::mt19937 contacts(1234);
    const double zero = K(sp::kZeroWord);
    const uint32_t body = kPositionIn;
    for (int tick = 0; tick < 300; ++tick) {
        const float t = 0.1f * static_cast<float>(tick);
        const Vec position{t, 0.5f, -0.5f * t, 1.0f};
        WriteVec(body, position);
        native.Write<float>(body + 0, position.x);
        native.Write<float>(body + 4, position.y);
        native.Write<float>(body + 8, position.z);
        native.Write<float>(body + 12, position.w);
        struct Feed {
            uint32_t emissions;
            double strength;
            Vec contact;
            uint32_t active, mode;
        };
        std::vector<Feed> feeds;
        for (uint32_t i = 0; i < kObjects; ++i) {
            const bool touching = (contacts() % 4) != 0 && ((tick / 25 + i) % 3) != 0;
            const uint32_t n = touching ? contacts() % 4 : 0;
            const double strength = (contacts() % 2) ? zero : 0.25 * (contacts() % 5);
            feeds.push_back({n, strength, {t + 0.3f * i, 0.25f, -0.5f * t - 0.2f * i, 1.0f}, touching ? 1u : 0u,
                             static_cast<uint32_t>((tick / 50 + i) % 2)});
        }
        for (const bool on : {false, true}) {
            const test_support::GuestImage& image = on ? native : image_;
            test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), on};
            for (uint32_t i = 0; i < kObjects; ++i) {
                const Feed& f = feeds[i];
                image.Write<float>(kOrigin + 0, f.contact.x);
                image.Write<float>(kOrigin + 4, f.contact.y);
                image.Write<float>(kOrigin + 8, f.contact.z);
                image.Write<float>(kOrigin + 12, f.contact.w);
                for (uint32_t n = 0; n < f.emissions; ++n) {
                    PPCContext ctx = EmitContext(block(i), kOrigin, f.strength, position);
                    sub_8212D818(ctx, image.base());
                }
                PPCContext streak = StreakContext(block(i), 20.0 + tick % 90, f.contact, f.active, f.mode);
                sub_8212E660(streak, image.base());
                PPCContext set = Context(block(i));
                set.r4 = kGarbage | body;
                sub_8212DF90(set, image.base());
            }
            for (uint32_t i = 0; i < kObjects; ++i) {
                PPCContext update = Context(block(i));
                sub_8212DDC8(update, image.base());
            }
        }
        ASSERT_EQ(native.Read<uint32_t>(0x82638188u), State()) << "the random state at tick " << tick;
        for (uint32_t i = 0; i < kObjects; ++i)
            for (uint32_t k = 0; k < sp::kSize; k += 4)
                ASSERT_EQ(native.Read<uint32_t>(block(i) + k), W(block(i) + k))
                    << "object " << i << " word +" << k << " at tick " << tick;
    }
    uint32_t live = 0;
    for (uint32_t i = 0; i < kObjects; ++i) live += W(block(i) + sp::kLive);
    EXPECT_GT(live, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, SparksNatives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sparks_test
