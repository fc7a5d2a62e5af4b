// The colour filter's settings: every setter and getter reached through its
// class-table slot (the title's slot order), against a host model of the
// words each writes, with the switch off and on; the four native setters
// against their translations (every byte, r3, f1, the flush bits and the
// kept registers), some entered with the flush bits set, on a filter in
// the middle of the window and one ending at its top; and the natives'
// first-call lines.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "guest_frames.h"
#include "post_effects/color_filter.h"
#include "post_effects/effects_fixture.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pi = ::test_support::post_effects_image;
namespace cf = ::post_effects::color_filter;

constexpr uint32_t kFilter = 0x4C000000u;
constexpr uint32_t kTop = 0u - cf::kSize;          // the filter's last byte the window's last
constexpr uint32_t kOut = 0x4D000000u;             // the getters' three outputs, 16 bytes apart
constexpr uint32_t kFill = 0xC0DE0000u;
constexpr uint32_t kReturn = 0x82135FF0u;          // a caller's return address

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// The word stfs stores for a double: a NaN or infinity by its bits, any other
// value rounded to single.
uint32_t Single(double d) {
    const uint64_t b = std::bit_cast<uint64_t>(d);
    if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
        return static_cast<uint32_t>(b >> 32 & 0x80000000u) | 0x7F800000u | static_cast<uint32_t>(b >> 29 & 0x7FFFFFu);
    return Bits(static_cast<float>(d));
}
// The double lfs gives for a single's bits (exact for every non-NaN value).
double Widened(uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    if (std::isnan(f)) {
        const uint64_t sign = static_cast<uint64_t>(bits & 0x80000000u) << 32;
        return std::bit_cast<double>(sign | 0x7FF0000000000000ull | static_cast<uint64_t>(bits & 0x7FFFFFu) << 29);
    }
    return static_cast<double>(f);
}

const double kNaN = std::bit_cast<double>(0x7FF4000012345678ull);  // signalling, with a payload
const double kInf = std::numeric_limits<double>::infinity();
// 1e-40 is a denormal single: a store under flush-to-zero would write 0.
constexpr double kDenormal = 1e-40;

class ColorFilterSettings : public EffectsTest {
protected:
    ColorFilterSettings() { pi::WriteColorFilterClassTable(image_); }

    void Fill(uint32_t filter) const {
        for (uint32_t i = 0; i < cf::kSize; i += 4) image_.Write<uint32_t>(filter + i, kFill + i);
        image_.Write<uint32_t>(filter, cf::kTable);
    }
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

    PPCContext Context(uint32_t filter, bool flush) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xFFFFFFFF00000000ull | filter;  // high bits a 64-bit register may hold
        ctx.lr = kReturn;
        if (flush) ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }
};

// One call through the class table: its slot, its arguments, the words it
// writes (offsets from the filter, or absolute for the getters' outputs) and
// the single f1 a getter answers.
struct SlotCase {
    const char* name;
    uint32_t slot;
    uint64_t r4;
    double f1, f2, f3;
    bool getter_outputs;
};

TEST_P(ColorFilterSettings, EverySlotOfTheClassTableSetsOrReadsItsField) {
    const SlotCase cases[] = {
        {"SetBool0", cf::kSlotSetBool0, 0xDEAD00000000BEEFull, 0, 0, 0, false},
        {"SetBool1", cf::kSlotSetBool1, 7, 0, 0, 0, false},
        {"SetColor0", cf::kSlotSetColor0, 0, 0.1, -2.5, 1e39, false},
        {"SetColor1", cf::kSlotSetColor1, 0, kNaN, -kInf, kDenormal, false},
        {"Set8112", cf::kSlotSet8112, 0, 0.3, 0, 0, false},
        {"Set8116", cf::kSlotSet8116, 0, -kInf, 0, 0, false},
        {"Set8120", cf::kSlotSet8120, 0, kNaN, 0, 0, false},
        {"GetColor0", cf::kSlotGetColor0, 0, 0, 0, 0, true},
        {"GetColor1", cf::kSlotGetColor1, 0, 0, 0, 0, true},
        {"Get8112", cf::kSlotGet8112, 0, 0, 0, 0, false},
        {"Get8116", cf::kSlotGet8116, 0, 0, 0, 0, false},
        {"Get8120", cf::kSlotGet8120, 0, 0, 0, 0, false},
    };
    for (const bool native : {false, true}) {
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), native);
        for (const uint32_t filter : {kFilter, kTop}) {
            for (const SlotCase& c : cases) {
                SCOPED_TRACE(fmt::format("{} native {} filter {:08X}", c.name, native, filter));
                Fill(filter);
                PPCContext ctx = Context(filter, true);
                ctx.r4 = c.getter_outputs ? kOut : c.r4;
                if (c.getter_outputs) {
                    ctx.r5 = kOut + 16;
                    ctx.r6 = kOut + 32;
                }
                ctx.f1 = c.f1;
                ctx.f2 = c.f2;
                ctx.f3 = c.f3;
                const test_support::GuestImage before = image_.Clone();
                guest_frames::CallSlot(ctx, image_.base(), c.slot, kReturn);

                WordChanges want;
                const auto field = [&](uint32_t offset, uint32_t value) { want[filter + offset] = value; };
                uint32_t answer_field = 0;
                switch (c.slot) {
                    case cf::kSlotSetBool0: field(8068, 0xBEEFu); break;
                    case cf::kSlotSetBool1: field(8072, 7); break;
                    case cf::kSlotSetColor0:
                        field(8080, Single(c.f1));
                        field(8084, Single(c.f2));
                        field(8088, Single(c.f3));
                        field(8092, K(0x82000A34u));
                        break;
                    case cf::kSlotSetColor1:
                        field(8096, Single(c.f1));
                        field(8100, Single(c.f2));
                        field(8104, Single(c.f3));
                        field(8108, K(0x82000A34u));
                        break;
                    case cf::kSlotSet8112: field(8112, Single(c.f1)); break;
                    case cf::kSlotSet8116: field(8116, Single(c.f1)); break;
                    case cf::kSlotSet8120: field(8120, Single(c.f1)); break;
                    case cf::kSlotGetColor0:
                    case cf::kSlotGetColor1: {
                        const uint32_t from = c.slot == cf::kSlotGetColor0 ? 8080 : 8096;
                        for (uint32_t i = 0; i < 3; ++i) want[kOut + 16 * i] = kFill + from + 4 * i;
                        break;
                    }
                    case cf::kSlotGet8112: answer_field = 8112; break;
                    case cf::kSlotGet8116: answer_field = 8116; break;
                    case cf::kSlotGet8120: answer_field = 8120; break;
                }
                EXPECT_TRUE(ChangedExactly(before, image_, want));
                if (answer_field != 0) {
                    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(Widened(kFill + answer_field)));
                }
                const bool floats = c.slot != cf::kSlotSetBool0 && c.slot != cf::kSlotSetBool1;
                EXPECT_EQ(ctx.fp_control & guest::kFlushBits, floats ? 0u : guest::kFlushBits)
                    << "the float setters and getters clear the flush bits, the word setters keep them";
            }
        }
    }
}

// SetColor0 overwrites +8092 whatever it held; GetColor0 hands back the
// three components only.
TEST_P(ColorFilterSettings, SetColor0OverwritesTheFourthComponentAndGetColor0LeavesItOut) {
    for (const uint32_t held : {0u, 0x3F800000u, K(0x82000A34u) ^ 1u}) {
        SCOPED_TRACE(fmt::format("+8092 held {:08X}", held));
        Fill(kFilter);
        image_.Write<uint32_t>(kFilter + 8092, held);
        PPCContext ctx = Context(kFilter, false);
        ctx.f1 = 0.25;
        ctx.f2 = 0.5;
        ctx.f3 = 0.75;
        guest_frames::CallSlot(ctx, image_.base(), cf::kSlotSetColor0, kReturn);
        EXPECT_EQ(image_.Read<uint32_t>(kFilter + 8092), K(0x82000A34u));
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kOut + 4 * i, 0xAAAA0000u + i);
        ctx.r3 = kFilter;
        ctx.r4 = kOut;
        ctx.r5 = kOut + 4;
        ctx.r6 = kOut + 8;
        guest_frames::CallSlot(ctx, image_.base(), cf::kSlotGetColor0, kReturn);
        EXPECT_EQ(image_.Read<float>(kOut), 0.25f);
        EXPECT_EQ(image_.Read<float>(kOut + 4), 0.5f);
        EXPECT_EQ(image_.Read<float>(kOut + 8), 0.75f);
        EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), 0xAAAA0003u) << "no fourth component";
    }
}

// The four overrides against their translations on two copies of one image.
TEST_P(ColorFilterSettings, NativeSettersWriteWhatTheTranslationsWrite) {
    struct Setter {
        const char* name;
        PPCFunc* function;
    };
    const Setter setters[] = {
        {"SetColor0", &sub_821350F8}, {"Set8112", &sub_82135138}, {"Set8116", &sub_82135140},
        {"Set8120", &sub_82135148},
    };
    const double values[][3] = {
        {0.1, -2.5, 3.0},  {kDenormal, -kDenormal, -0.0}, {kNaN, kInf, -kInf},
        {1e39, -1e39, 0x1.FFFFFFp127},  // beyond single's range, and the largest that rounds to it
    };
    for (const Setter& s : setters) {
        for (const uint32_t filter : {kFilter, kTop}) {
            for (const auto& v : values) {
                for (const bool flush : {false, true}) {
                    SCOPED_TRACE(fmt::format("{} filter {:08X} f1 {} flush {}", s.name, filter, v[0], flush));
                    Fill(filter);
                    PPCContext ctx = Context(filter, flush);
                    ctx.f1 = v[0];
                    ctx.f2 = v[1];
                    ctx.f3 = v[2];
                    const auto outcome =
                        test_support::RunBothForms(image_, ctx, s.function, FLAGS_native_post_effects_storage_());
                    EXPECT_TRUE(outcome.differences.empty()) << fmt::format("{}", fmt::join(outcome.differences, "\n"));
                }
            }
        }
    }
}

// ColorFilterSet stores at any offset it is given; only the three setters'
// offsets have first-call lines.
TEST_P(ColorFilterSettings, TheNativeSetStoresAtAnyOffset) {
    Fill(kFilter);
    const test_support::GuestImage before = image_.Clone();
    post_effects::ColorFilterSet(image_.base(), kFilter, 8064, 0.5);
    post_effects::ColorFilterSet(image_.base(), 0xFFFFFFF0u, 0x14, 2.0);  // wraps to guest 4
    EXPECT_TRUE(ChangedExactly(before, image_, WordChanges{{kFilter + 8064, Bits(0.5f)}, {4, Bits(2.0f)}}));
}

INSTANTIATE_TEST_SUITE_P(Sets, ColorFilterSettings, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// The first-call lines, in a child of their own (the once-flags are the
// process's): each of the four setters run twice, and with the switch on a
// store at another offset.
std::map<std::string, int> LabelsLogged(bool on) {
    const std::string text = test_support::LogOfAChild("QEL_COLOR_FILTER_ONCE_LOG", "qel-color-filter-once", [on] {
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
        test_support::GuestImage image = pi::MakeEffectsImage({ConstantSet::kScrambled});
        for (int round = 0; round < 2; ++round) {
            for (PPCFunc* f : {&sub_821350F8, &sub_82135138, &sub_82135140, &sub_82135148}) {
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = kFilter;
                ctx.f1 = 0.5;
                f(ctx, image.base());
            }
        }
        if (on) post_effects::ColorFilterSet(image.base(), kFilter, 8064, 0.5);
    });
    return test_support::NativeLabelCounts(text);
}

TEST(ColorFilterOnceLines, SwitchOnEachNativeSetterLogsItsLabelOnceAndOtherOffsetsNone) {
    const std::map<std::string, int> want = {{"sub_821350F8 ColorFilter::SetColor0", 1},
                                             {"sub_82135138 ColorFilter::Set8112", 1},
                                             {"sub_82135140 ColorFilter::Set8116", 1},
                                             {"sub_82135148 ColorFilter::Set8120", 1}};
    EXPECT_EQ(LabelsLogged(true), want);
}

// A separate test (a child each): a second child in one test body would log
// to a file named by its own process.
TEST(ColorFilterOnceLines, SwitchOffNoSetterLogs) { EXPECT_TRUE(LabelsLogged(false).empty()); }

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
