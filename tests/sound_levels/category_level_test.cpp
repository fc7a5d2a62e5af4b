// The audio options' category levels: a level byte made a volume (level 0
// and 15 their own words, every other level, outside 0-15 too, that many
// steps in single precision), handed to the sound object for the category's
// handle and kept in the category's level words.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/sounds.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cl = sounds::category_level;
namespace ph = test_support::physics;
using test_support::GuestImage;

// Recording fakes for the sound object's two slots (placeholder marks).
constexpr uint32_t kFindCategory = 0x83F00280u, kSetVolume = 0x83F00284u;
constexpr uint32_t kHandle = 0x00C0FFEEu;

struct Category {
    const char* name;
    PPCFunc* set;
    uint32_t category_name;
    std::vector<uint32_t> words, other_words;
};

const Category kA{"A", &sub_821B9C20, cl::kNameA, {cl::kLevelWordsA[0], cl::kLevelWordsA[1]}, {cl::kLevelWordsB[0]}};
const Category kB{"B", &sub_821B9CF0, cl::kNameB, {cl::kLevelWordsB[0]}, {cl::kLevelWordsA[0], cl::kLevelWordsA[1]}};

struct Setting {
    const char* name;
    ph::ConstantSet set;
    bool top;  // the sound object and its class table end at 2^32
};

class CategoryLevel : public testing::TestWithParam<Setting> {
protected:
    CategoryLevel() {
        ph::WriteTitleConstants(image_, GetParam().set);
        object_ = GetParam().top ? 0xFFFFFF00u : test_support::kScratch;
        const uint32_t table = object_ + 0x84;  // slot 30 at table + 120: at the top, the window's last word
        image_.Write<uint32_t>(object_, table);
        image_.Write<uint32_t>(table + 4 * cl::kSlotFindCategory, kFindCategory);
        image_.Write<uint32_t>(table + 4 * cl::kSlotSetVolume, kSetVolume);
        image_.Write<uint32_t>(sounds::kSoundObject, object_);
        fakes_.Bind(kFindCategory, [this](PPCContext& c, uint8_t*) {
            if (on_find_) on_find_();
            c.r3 = handle_;
        });
        fakes_.Bind(kSetVolume, [this](PPCContext& c, uint8_t*) {
            handle_seen_.push_back(image_.Read<uint32_t>(static_cast<uint32_t>(c.r4)));
            volume_seen_.push_back(image_.Read<uint32_t>(static_cast<uint32_t>(c.r5)));
        });
        for (uint32_t w : {cl::kLevelWordsA[0], cl::kLevelWordsA[1], cl::kLevelWordsB[0]}) image_.Write<uint32_t>(w, kUntouched);
    }

    float Word(uint32_t address) const { return std::bit_cast<float>(image_.Read<uint32_t>(address)); }

    // The volume the title gives a level byte, from the title's words.
    float Expected(int8_t level) const {
        if (level == 0) return Word(cl::kLevelZeroVolume);
        if (level == 15) return Word(cl::kLevelFullVolume);
        return static_cast<float>(level) * Word(cl::kLevelStep);
    }

    // Runs the setter; checks the frame and the caller's r31 come back.
    void Run(const Category& c, uint64_t r3) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r31 = 0x1122334455667788ull;
        const uint64_t r1 = ctx.r1;
        c.set(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x1122334455667788ull) << "the caller's r31";
    }

    static constexpr uint32_t kUntouched = 0x7FC0DEADu;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t object_ = 0;
    uint32_t handle_ = kHandle;
    std::function<void()> on_find_;
    std::vector<uint32_t> handle_seen_, volume_seen_;
};

struct LevelCase {
    uint64_t r3;
    int8_t level;
};

// Levels 0 and 15 (their own words), 1 (the step itself), 7 and 14 (a
// product rounded), and bytes outside 0-15 taking the product too; the high
// bits of r3 are not the level's.
const LevelCase kLevels[] = {
    {0, 0}, {15, 15}, {1, 1}, {7, 7}, {14, 14}, {16, 16}, {127, 127}, {0xFF, -1}, {0x80, -128},
    {0xFFFFFF00ull, 0}, {0x1234560Full, 15}, {0xFFFFFFFFFFFFFF0Eull, 14}, {0x100000081ull, -127},
};

TEST_P(CategoryLevel, EachLevelSetsTheCategorysVolumeAndItsLevelWords) {
    for (const Category* c : {&kA, &kB}) {
        for (const LevelCase& l : kLevels) {
            SCOPED_TRACE(std::string(c->name) + " r3 " + std::to_string(l.r3));
            for (uint32_t w : {cl::kLevelWordsA[0], cl::kLevelWordsA[1], cl::kLevelWordsB[0]}) image_.Write<uint32_t>(w, kUntouched);
            const size_t before_find = fakes_.CallsTo(kFindCategory).size();
            volume_seen_.clear();
            handle_seen_.clear();
            Run(*c, l.r3);
            const uint32_t v = std::bit_cast<uint32_t>(Expected(l.level));
            const auto finds = fakes_.CallsTo(kFindCategory);
            ASSERT_EQ(finds.size(), before_find + 1);
            EXPECT_EQ(static_cast<uint32_t>(finds.back().at_entry.r3), object_);
            EXPECT_EQ(static_cast<uint32_t>(finds.back().at_entry.r4), c->category_name);
            EXPECT_EQ(handle_seen_, std::vector<uint32_t>{kHandle});
            EXPECT_EQ(volume_seen_, std::vector<uint32_t>{v});
            for (uint32_t w : c->words) EXPECT_EQ(image_.Read<uint32_t>(w), v) << std::hex << w;
            for (uint32_t w : c->other_words) EXPECT_EQ(image_.Read<uint32_t>(w), kUntouched) << std::hex << w;
        }
    }
}

// Level 15 is its own word, not fifteen steps; level 0 its own, not zero.
TEST_P(CategoryLevel, TheEndLevelsDoNotTakeTheProduct) {
    Run(kA, 15);
    EXPECT_EQ(image_.Read<uint32_t>(cl::kLevelWordsA[0]), image_.Read<uint32_t>(cl::kLevelFullVolume));
    Run(kB, 0);
    EXPECT_EQ(image_.Read<uint32_t>(cl::kLevelWordsB[0]), image_.Read<uint32_t>(cl::kLevelZeroVolume));
    if (GetParam().set == ph::ConstantSet::kScrambled) {
        EXPECT_NE(Word(cl::kLevelWordsA[0]), 15.0f * Word(cl::kLevelStep));
        EXPECT_NE(Word(cl::kLevelWordsB[0]), 0.0f);
    }
}

TEST_P(CategoryLevel, ACategoryTheObjectDoesNotKnowStillKeepsItsLevelWords) {
    handle_ = cl::kNoCategory;
    for (const Category* c : {&kA, &kB}) {
        Run(*c, 5);
        for (uint32_t w : c->words) EXPECT_EQ(image_.Read<uint32_t>(w), std::bit_cast<uint32_t>(Expected(5)));
    }
    EXPECT_EQ(fakes_.CallsTo(kFindCategory).size(), 2u);
    EXPECT_TRUE(fakes_.CallsTo(kSetVolume).empty());
}

// The sound object's word is read again for the volume call.
TEST_P(CategoryLevel, TheVolumeGoesToTheObjectTheWordNamesAtThatCall) {
    const uint32_t second = object_ - 0x40;
    image_.Write<uint32_t>(second, image_.Read<uint32_t>(object_));
    on_find_ = [this, second] { image_.Write<uint32_t>(sounds::kSoundObject, second); };
    Run(kA, 3);
    const auto sets = fakes_.CallsTo(kSetVolume);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(sets[0].at_entry.r3), second);
}

const Setting kSettings[] = {
    {"Plausible", ph::ConstantSet::kPlausible, false},
    {"Scrambled", ph::ConstantSet::kScrambled, false},
    {"ScrambledAtTheTop", ph::ConstantSet::kScrambled, true},
};
INSTANTIATE_TEST_SUITE_P(Sets, CategoryLevel, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
