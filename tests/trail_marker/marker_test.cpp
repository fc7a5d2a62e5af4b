// The marker's life, run translated against a host model written from the
// title's rules on both title-word sets: construction and Init through slot
// 6 (which resets through slot 3), Set's mode and size over a table of size
// inputs (ZERO world mode, NaN screen mode, the clamps), a second Set while
// active, the texture index, the age count (0x7FFFFFFF and a negative
// start), the reference position, the destructor's free, and a marker at
// the top of the window.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/trail_marker.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/run_from.h"
#include "support/title_constants.h"
#include "trail_model.h"

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mk = ::trail_marker::marker;
namespace ms = ::trail_marker::marker_settings;
namespace fn = ::trail_marker::fn;
namespace tw = ::test_support::physics::trail_words;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

constexpr uint32_t kMarker = 0x40200000u;
constexpr uint32_t kTopMarker = 0xFFFFFED0u;  // its last word the window's last
constexpr uint32_t kDescription = 0x40201000u;
constexpr uint32_t kPosition = 0x40201100u;
// The marker settings the description points at: the starting age, the
// world-mode size and the starting alpha, by set (plausible: 0, 3, 200).
constexpr uint32_t kSettings = 0x40201200u;
// Both are addresses of title floats used by Set in screen mode: the factor applied to the size
// input, and the value that serves as both the size formula's offset and its lower limit.
constexpr uint32_t kScale = 0x82002FB0u, kSmallest = 0x82002568u;

// The marker's rules on the model image.
class MarkerModel {
public:
    // The model keeps a reference, not a copy, so the image must outlive it. Assigning a new clone
    // to that image later is fine, because the reference still names the same object.
    explicit MarkerModel(const GuestImage& image) : image_(image) {}

    // Construction touches just the class table word and the w of each vector. The other words
    // keep what was in memory until Init runs.
    void Construct(uint32_t m) const {
        image_.Write<uint32_t>(m, mk::kClassTable);
        for (const uint32_t v : mk::kVectors) image_.Write<uint32_t>(m + v + 12, image_.Read<uint32_t>(kOne));
    }
    // The settings pointer comes from the description's word at +8. Reset does not write it, so it
    // survives a later reset.
    void Init(uint32_t m, uint32_t description) const {
        image_.Write<uint32_t>(m + mk::kSettings, image_.Read<uint32_t>(description + 8));
        Reset(m);
    }
    // The vectors, size and float alpha take the title's ZERO and ONE words, while the colours,
    // active flag, age and index take a literal 0. The two differ when the title words are
    // scrambled, so they must not be merged.
    void Reset(uint32_t m) const {
        for (const uint32_t v : mk::kVectors) {
            for (uint32_t k = 0; k < 12; k += 4) image_.Write<uint32_t>(m + v + k, image_.Read<uint32_t>(kZero));
            image_.Write<uint32_t>(m + v + 12, image_.Read<uint32_t>(kOne));
        }
        for (const uint32_t w : {mk::kRed, mk::kGreen, mk::kBlue, mk::kActive, mk::kAge, mk::kTextureIndex})
            image_.Write<uint32_t>(m + w, 0);
        // The integer alpha starts at 1 although the float alpha starts at ZERO. The two are
        // separate fields and agree only after the first Set.
        image_.Write<uint32_t>(m + mk::kAlpha, 1);
        image_.Write<uint32_t>(m + mk::kSize, image_.Read<uint32_t>(kZero));
        image_.Write<uint32_t>(m + mk::kAlphaFloat, image_.Read<uint32_t>(kZero));
        image_.Write<uint32_t>(m + mk::kMode, mk::kWorldMode);
    }
    void Update(uint32_t m) const {
        if (image_.Read<uint32_t>(m + mk::kActive) == 0) return;
        // The sum is made in 64 bits so that 0x7FFFFFFF + 1 is seen as too large and not as signed
        // overflow. A start of -5 gives -4, which is also replaced by 0, so a negative age never
        // counts up through the negatives.
        int64_t age = static_cast<int64_t>(image_.Read<int32_t>(m + mk::kAge)) + 1;
        if (age > INT32_MAX || age < 0) age = 0;
        image_.Write<int32_t>(m + mk::kAge, static_cast<int32_t>(age));
    }
    void Set(uint32_t m, uint32_t p, double f, uint32_t word, uint32_t index) const {
        for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(m + mk::kPosition + k, image_.Read<uint32_t>(p + k));
        image_.Write<uint32_t>(m + mk::kWord, word);
        const uint32_t s = image_.Read<uint32_t>(m + mk::kSettings);
        // NaN equals nothing, so it falls to screen mode along with every other input that is not
        // exactly ZERO.
        const bool world = static_cast<double>(K(kZero)) == f;
        image_.Write<uint32_t>(m + mk::kMode, world ? mk::kWorldMode : mk::kScreenMode);
        if (world) {
            image_.Write<uint32_t>(m + mk::kSize, image_.Read<uint32_t>(s + ms::kSize));
        } else {
            // With the plausible words the scale is 0.25, the smallest size 1 and the largest 64.
            // An input of 2 gives t = -0.5 and a size of 1 + 32 = 33. Each fused step is rounded
            // to float once, so separate multiplications could differ in the last bit.
            const float t = static_cast<float>(std::fma(f, K(kScale), -static_cast<double>(K(kOne))));
            const float hs = K(tw::kMarkerLargest), ls = K(kSmallest);
            float size = static_cast<float>(std::fma(-static_cast<double>(t), hs, ls));
            // A size under the smallest becomes ZERO, not the smallest. NaN fails both comparisons
            // and is stored as it is.
            if (ls > size) size = K(kZero);
            if (size > hs) size = hs;
            image_.Write<float>(m + mk::kSize, size);
        }
        // The index is unsigned, so 0xFFFFFFFF counts as too large and becomes 0 instead of being
        // taken as -1.
        image_.Write<uint32_t>(m + mk::kTextureIndex, index < 4 ? index : 0);
        // This block runs on the change from inactive to active. A Set on an active marker skips
        // it, which keeps the running age and the current colour.
        if (image_.Read<uint32_t>(m + mk::kActive) == 0) {
            image_.Write<uint32_t>(m + mk::kActive, 1);
            image_.Write<uint32_t>(m + mk::kAlphaFloat, image_.Read<uint32_t>(s + ms::kAlpha));
            image_.Write<uint32_t>(m + mk::kAge, image_.Read<uint32_t>(s + ms::kAge));
            for (const uint32_t w : {mk::kRed, mk::kGreen, mk::kBlue}) image_.Write<uint32_t>(m + w, 255);
            // The alpha is kept both as a float and truncated to an integer: 187.65625 is stored
            // beside 187.
            image_.Write<uint32_t>(m + mk::kAlpha, Truncate(image_.Read<float>(s + ms::kAlpha)));
        }
    }

private:
    static constexpr uint32_t kOne = ::trail_marker::kOneWord, kZero = ::trail_marker::kZeroWord;
    float K(uint32_t a) const { return image_.Read<float>(a); }
    const GuestImage& image_;
};

class MarkerLife : public testing::TestWithParam<ConstantSet> {
protected:
    MarkerLife() : set_(GetParam()), model_(model_image_) {
        test_support::physics::WriteTitleConstants(image_, set_);
        // The slots get placeholder addresses first, and then slot 3 (+12) and slot 6 (+24) are
        // overwritten with the real functions. Those two also need lookup table entries, because
        // indirect calls find their target there.
        for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(mk::kClassTable + 4 * slot, 0x7D000000u + slot);
        image_.Write<uint32_t>(mk::kClassTable + 12, fn::kMarkerReset);
        image_.Write<uint32_t>(mk::kClassTable + 24, fn::kMarkerInit);
        image_.PlaceInLookupTable(fn::kMarkerReset, &sub_8212CC38);
        image_.PlaceInLookupTable(fn::kMarkerInit, &sub_8212CBC8);
        image_.Write<uint32_t>(kDescription + 8, kSettings);
        const bool plausible = set_ == ConstantSet::kPlausible;
        // The scrambled settings differ from the plausible ones, and their alpha has a fraction so
        // that truncation is visible.
        image_.Write<int32_t>(kSettings + ms::kAge, plausible ? 0 : 5);
        image_.Write<float>(kSettings + ms::kSize, plausible ? 3.0f : 3.28125f);
        image_.Write<float>(kSettings + ms::kAlpha, plausible ? 200.0f : 187.65625f);
        // Both markers are filled with words made from the offset, so a field that should stay
        // untouched has a known value to compare.
        for (const uint32_t m : {kMarker, kTopMarker})
            for (uint32_t k = 0; k < mk::kRecordSize; k += 4) image_.Write<uint32_t>(m + k, 0x5B000000u + k);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kPosition + 4 * k, 10.5f + k);
        // The clone is taken last so that both images start out equal. After this, input that the
        // title code and the model both read has to go in through WriteBoth.
        model_image_ = image_.Clone();
    }

    // Runs the title's constructor and then its Init, found through slot 6 as a virtual call would
    // find it, and takes the model through the same two steps. Because Init resets, the marker is
    // inactive afterwards and can be rebuilt in the same place.
    void Build(uint32_t m = kMarker) {
        test_support::RunFrom(sub_8212D620, image_, m);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = m;
        ctx.r4 = kDescription;
        ctx.r5 = 1;
        ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(mk::kClassTable + 24));
        model_.Construct(m);
        model_.Init(m, kDescription);
    }
    // One call drives both sides with the same arguments, so a test just compares the records
    // afterwards. The title's function must return 1, whatever the input.
    void Set(double f, uint32_t word, uint32_t index, uint32_t m = kMarker) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = m;
        ctx.r4 = kPosition;
        ctx.r5 = 0xDEADBEEFu;  // not read
        ctx.r6 = word;
        ctx.r7 = index;
        ctx.f1 = f;
        sub_8212CCE0(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        model_.Set(m, kPosition, f, word, index);
    }
    void Update(uint32_t m = kMarker) {
        test_support::RunFrom(sub_8212CBE0, image_, m);
        model_.Update(m);
    }
    // Writes a value to both images. A write to one side alone would later look like a difference
    // between the title and the model.
    template <class T>
    void WriteBoth(uint32_t at, T value) const {
        image_.Write<T>(at, value);
        model_image_.Write<T>(at, value);
    }
    // The whole record is compared, including words that neither side should have written.
    void ExpectSame(const std::string& what, uint32_t m = kMarker) const {
        const std::string d = test_support::FirstDifference(image_, model_image_, m, mk::kRecordSize);
        if (!d.empty()) ADD_FAILURE() << what << ": " << d << ", the model's second";
    }
    float SizeOf(uint32_t m = kMarker) const { return image_.Read<float>(m + mk::kSize); }

    // Members are initialised in this order, so model_image_ has to stay ahead of the model that
    // refers to it.
    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    GuestImage model_image_;
    MarkerModel model_;
};

TEST_P(MarkerLife, ConstructionAndInitLeaveTheModelsWords) {
    test_support::RunFrom(sub_8212D620, image_, kMarker);
    model_.Construct(kMarker);
    ExpectSame("constructed");
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + 4), 0x5B000004u) << "the Overlay base's words are not the marker's";
    Build();
    ExpectSame("initialised");
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kSettings), kSettings);
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kMode), mk::kWorldMode);
}

// Set's size over the size input: ZERO world mode with the settings' size;
// any other input (NaN included) screen mode, clamped.
TEST_P(MarkerLife, SetSizeTable) {
    // ZERO is read from the active set, so the first case selects world mode under both sets.
    const float zero = test_support::physics::TitleK(::trail_marker::kZeroWord, set_);
    struct Case {
        const char* name;
        double f;
    };
    const Case cases[] = {
        {"ZERO", zero},       {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"near", 4.0},        {"middle", 100.0},
        {"far", 250.0},       {"beyond", 1.0e6},
        {"negative", -40.0},  {"infinite", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        // Rebuilding makes the marker inactive again, so each input is tried as a first Set with
        // its colour, alpha and age start.
        Build();
        Set(c.f, 7, 2);
        ExpectSame(c.name);
        const bool world = c.f == static_cast<double>(zero);
        EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kMode), world ? mk::kWorldMode : mk::kScreenMode) << c.name;
        if (world) {
            EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kSize), image_.Read<uint32_t>(kSettings + ms::kSize));
        }
    }
    if (set_ == ConstantSet::kPlausible) {
        // 1 - (f 0.25 - 1) 64: f 4 gives 1, f 100 below 1 (hidden), f -40 above 64.
        Build();
        Set(4.0, 0, 0);
        EXPECT_EQ(SizeOf(), 1.0f);
        // Here t is 24, so the size before the limits is 1 - 24 * 64 = -1535.
        Set(100.0, 0, 0);
        EXPECT_EQ(SizeOf(), 0.0f);
        // Here t is -11, so the size before the limits is 1 + 704 = 705.
        Set(-40.0, 0, 0);
        EXPECT_EQ(SizeOf(), 64.0f);
    }
}

// A second Set while active: position, size, mode and index change; colour,
// alpha and age do not. An index of 4 or more is stored as 0.
TEST_P(MarkerLife, SecondSetKeepsColourAlphaAndAge) {
    Build();
    Set(8.0, 1, 3);
    ExpectSame("first set");
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kRed), 255u);
    // 17, 40 and 3.5 match neither 255 nor the settings' age and alpha, so a second Set that
    // started the marker afresh would be noticed.
    WriteBoth<uint32_t>(kMarker + mk::kRed, 17);
    WriteBoth<uint32_t>(kMarker + mk::kAge, 40);
    WriteBoth<float>(kMarker + mk::kAlphaFloat, 3.5f);
    // The first component is -2 times 0, which is -0.0, so the position also has to keep its sign
    // bit when copied.
    for (uint32_t k = 0; k < 4; ++k) WriteBoth<float>(kPosition + 4 * k, -2.0f * k);
    for (const uint32_t index : {4u, 0xFFFFFFFFu, 1u}) {
        Set(0.0, 9, index);
        ExpectSame("index " + std::to_string(index));
        EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kTextureIndex), index < 4 ? index : 0u);
    }
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kRed), 17u);
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kAge), 40u);
}

// The age: nothing while inactive; 0x7FFFFFFF becomes 0; a negative start
// becomes 0 on the first update and counts on.
TEST_P(MarkerLife, AgeCount) {
    Build();
    Update();
    ExpectSame("inactive");
    EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kAge), 0u);
    struct Case {
        int32_t start;
        int32_t after[3];
    };
    const Case cases[] = {{0x7FFFFFFF, {0, 1, 2}}, {-5, {0, 1, 2}}, {7, {8, 9, 10}}};
    for (const Case& c : cases) {
        Build();
        // The starting age is changed after Build and before Set, since Set is what reads it from
        // the settings while the marker is inactive.
        WriteBoth<int32_t>(kSettings + ms::kAge, c.start);
        Set(5.0, 0, 0);
        for (int tick = 0; tick < 3; ++tick) {
            Update();
            ExpectSame("start " + std::to_string(c.start));
            EXPECT_EQ(image_.Read<int32_t>(kMarker + mk::kAge), c.after[tick]) << "start " << c.start;
        }
    }
}

TEST_P(MarkerLife, ReferencePositionAndDestructor) {
    fakes_.BindBody(fn::kFree);
    Build();
    test_support::RunFrom(sub_8212CE18, image_, kMarker, kPosition);
    for (uint32_t k = 0; k < 16; k += 4)
        EXPECT_EQ(image_.Read<uint32_t>(kMarker + mk::kReference + k), image_.Read<uint32_t>(kPosition + k));
    // The same marker is destroyed twice, first with flags 0 and then with 1. Both calls return
    // the marker and leave the base class table in its first word, but a single free is expected,
    // from the second.
    for (const uint32_t flags : {0u, 1u}) {
        const PPCContext ctx = test_support::RunFrom(sub_8212D680, image_, kMarker, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMarker);
        EXPECT_EQ(image_.Read<uint32_t>(kMarker), fn::kOverlayBaseTable);
    }
    const auto frees = fakes_.CallsTo(fn::kFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.lr), ::trail_marker::sites::kMarkerDestructFree);
}

TEST_P(MarkerLife, MarkerAtTheTopOfTheWindow) {
    // The sum is 0xFFFFFED0 + 0x130, made in 64 bits because in 32 it would wrap to 0. The record
    // therefore ends exactly at the window's end, and an access past it would leave the window.
    static_assert(uint64_t{kTopMarker} + mk::kRecordSize == 0x100000000ull);
    Build(kTopMarker);
    // The calls cover the first Set, an update and a second Set in the other branch, so the
    // record's fields are written at these addresses along more than one path.
    Set(12.0, 3, 1, kTopMarker);
    Update(kTopMarker);
    Set(0.0, 4, 2, kTopMarker);
    ExpectSame("top", kTopMarker);
}

INSTANTIATE_TEST_SUITE_P(Sets, MarkerLife, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
