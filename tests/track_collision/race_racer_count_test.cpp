// Race::RacerCount through its override: the count of the race object that
// the word 0x826D82F4 names, in both forms; only the native path clears the
// flush bits.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"
#include "track_collision/race_racer_count.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::ScopedSwitch;

constexpr uint64_t kHighGarbage = 0xA5A5A5A500000000ull;

struct CountCase {
    const char* name;
    uint32_t race;   // the race object's address
    uint32_t count;  // the word at +2364
};

// The count read whole and zero-extended, wherever the race object lies (at
// the top of guest memory the word's address wraps).
constexpr CountCase kCounts[] = {
    {"none", test_support::kScratch + 0x12340, 0},
    {"seven", test_support::kScratch + 0x56780, 7},
    {"high bit set", test_support::kScratch + 0x9ABC0, 0x80000003u},
    {"count word past the top", 0xFFFFFD00u, 5},
};

class RaceRacerCount : public testing::TestWithParam<CountCase> {
protected:
    GuestImage image_;

    // Runs the override with the switch as given, entering with the flush
    // bits set and garbage above r3's low word.
    PPCContext Run(bool native) {
        ScopedSwitch form(FLAGS_native_collision_world_storage_(), native);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kHighGarbage | 0x1234u;
        ctx.fp_control |= guest::kFlushBits;
        sub_821705F8(ctx, image_.base());
        return ctx;
    }
};

TEST_P(RaceRacerCount, BothFormsAnswerTheObjectsCount) {
    const CountCase& c = GetParam();
    image_.Write<uint32_t>(track_collision::kRaceObjectWord, c.race);
    image_.Write<uint32_t>(c.race + track_collision::kRaceActiveRacerCount, c.count);
    const PPCContext translated = Run(false);
    const PPCContext native = Run(true);
    EXPECT_EQ(translated.r3, uint64_t{c.count});
    EXPECT_EQ(native.r3, uint64_t{c.count});
    EXPECT_EQ(translated.fp_control & guest::kFlushBits, guest::kFlushBits) << "the translated body is integer work";
    EXPECT_EQ(native.fp_control & guest::kFlushBits, 0u) << "the native path leaves flush mode off";
    EXPECT_EQ(track_collision::RaceRacerCount(image_.base()), c.count);
}

INSTANTIATE_TEST_SUITE_P(Counts, RaceRacerCount, testing::ValuesIn(kCounts),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(RaceRacerCountNative, LogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_RACER_COUNT_ONCE_LOG", "racer-count-once", [] {
        GuestImage image;
        image.Write<uint32_t>(track_collision::kRaceObjectWord, test_support::kScratch);
        for (int k = 0; k < 3; ++k) track_collision::RaceRacerCount(image.base());
    });
    const auto labels = test_support::NativeLabelCounts(text);
    const auto found = labels.find("sub_821705F8 Race::RacerCount");
    ASSERT_NE(found, labels.end()) << text;
    EXPECT_EQ(found->second, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
