// PlayerInput::Read, translated against native on copies of one image: each
// kind's slot asked once with the mapper and the action, from the read's
// call site and on its 96-byte frame, and the kind's value stored; an
// inactive pad asks nothing and stores 0 or K34; kinds 5 and above store
// nothing. The analog float is rounded to single over the shared edge
// doubles, and the translated read clears the flush bits on entry, so a
// denormal single survives.
#include <string>
#include <vector>

#include "input_fixture.h"
#include "support/edge_values.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

struct KindCase {
    uint32_t kind;
    bool inactive;
};

std::string KindCaseName(const KindCase& c) {
    constexpr const char* kNames[] = {"Held", "Pressed", "Fired", "AnalogRaw", "AnalogFloat", "Kind5", "Kind6"};
    return std::string(c.inactive ? "AnInactivePadsRead" : "AnActivePadsRead") + "As" + kNames[c.kind];
}
void PrintTo(const KindCase& c, std::ostream* os) { *os << KindCaseName(c); }

constexpr uint32_t kAction = 157;

class ReadKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ReadKinds, StoreTheKindsValueAndAskTheKindsSlotInBothForms) {
    const KindCase& c = GetParam();
    for (const ConstantSet set : kBothSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible constants" : "scrambled constants");
        const GuestImage image = MakeImage(set);
        test_support::FakeCallees fakes(image);
        FakePads pads(fakes, image, Words(), Floats(set));
        pads.SetInactive(kPad, c.inactive);
        const PPCContext ctx = CallContext(kPlayer, kAction, c.kind, kOut);
        const auto entry_r1 = static_cast<uint32_t>(ctx.r1);
        const ReadForms run = RunReadForms(image, ctx, pads, sub_82102350, NativeRead, ReadFrameMask(entry_r1));
        const auto& [outcome, outs, reads] = run;
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        const bool asks = !c.inactive && c.kind < rf::read_kind::kCount;
        uint32_t out = kSentinel;
        if (asks) out = StoredWord(kAction, c.kind, set);
        else if (c.kind == rf::read_kind::kAnalogFloat) out = ph::TitleWordValue(rf::kK34, set);
        else if (c.kind < rf::read_kind::kCount) out = 0;
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(form == 0 ? "translated" : "native");
            EXPECT_EQ(outs[form], out) << std::hex << outs[form];
            ASSERT_EQ(reads[form].size(), asks ? 1u : 0u);
            if (!asks) continue;
            EXPECT_EQ(reads[form][0].pad, kPad);
            EXPECT_EQ(reads[form][0].action, kAction);
            EXPECT_EQ(reads[form][0].slot_offset, SlotOfKind(c.kind));
            EXPECT_EQ(reads[form][0].return_address, ReturnOfKind(c.kind));
            EXPECT_EQ(reads[form][0].r1, entry_r1 - rf::frame::kRead);
        }
        // The slot's whole result stays in r3; the inactive raw read leaves 0.
        if (asks && c.kind <= rf::read_kind::kAnalogRaw) {
            EXPECT_EQ(outcome.native.r3, uint64_t{WordAnswer(kAction, SlotOfKind(c.kind))});
        }
        if (c.inactive && c.kind == rf::read_kind::kAnalogRaw) {
            EXPECT_EQ(outcome.native.r3, 0u);
        }
        if (asks && c.kind == rf::read_kind::kAnalogFloat) {
            EXPECT_EQ(outcome.native.f1, FloatAnswer(kAction, set));
        }
    }
}

std::vector<KindCase> KindCases() {
    std::vector<KindCase> cases;
    for (const bool inactive : {false, true})
        for (uint32_t kind = 0; kind <= 6; ++kind) cases.push_back({kind, inactive});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadKinds, testing::ValuesIn(KindCases()),
                         [](const auto& info) { return KindCaseName(info.param); });

// The single a few edge doubles round to; the rest are compared between the
// forms only.
struct Rounded {
    std::string_view name;
    uint32_t single;
};
constexpr Rounded kRounded[] = {
    {"BetweenTwoFloats", 0x3F800000u},     // to nearest: 1
    {"DoubleDenormal", 0x00000000u},       // far below the least single
    {"BeyondFloatRange", 0x7F800000u},     // overflows to +infinity
    {"MinusZero", 0x80000000u},
    {"QuietNaNWithPayload", 0x7FC00000u},  // the payload's low bits do not reach a single
    {"MinusQuietNaN", 0xFFC00000u},
};

class FloatRounding : public testing::TestWithParam<test_support::EdgeDouble> {};

TEST_P(FloatRounding, StoresTheAnalogFloatRoundedToSingleInBothForms) {
    const test_support::EdgeDouble& edge = GetParam();
    const GuestImage image = MakeImage(ConstantSet::kScrambled);
    test_support::FakeCallees fakes(image);
    FakePads pads(fakes, image, Words(), [&](uint32_t, uint32_t) { return edge.value(); });
    const PPCContext ctx = CallContext(kPlayer, kAction, rf::read_kind::kAnalogFloat, kOut);
    const ReadForms run =
        RunReadForms(image, ctx, pads, sub_82102350, NativeRead, ReadFrameMask(static_cast<uint32_t>(ctx.r1)));
    const auto& [outcome, outs, reads] = run;
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), edge.bits);  // f1 as the slot left it
    for (const Rounded& rounded : kRounded) {
        if (rounded.name == edge.name) {
            EXPECT_EQ(outs[0], rounded.single) << std::hex << outs[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeDoubles, FloatRounding, testing::ValuesIn(test_support::kEdgeDoubles),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller in vector code leaves the flush bits set: the translated read
// clears them before it rounds, so a result in the singles' denormal range
// is stored as that denormal, not flushed to 0.
TEST(ReadFlushBits, TheTranslatedReadClearsThemOnEntryAndKeepsADenormalSingle) {
    const GuestImage image = MakeImage(ConstantSet::kPlausible);
    test_support::FakeCallees fakes(image);
    const double tiny = 0x1p-140;  // the single 2^-140: denormal, fraction 2^9
    FakePads pads(fakes, image, Words(), [&](uint32_t, uint32_t) { return tiny; });
    PPCContext ctx = CallContext(kPlayer, kAction, rf::read_kind::kAnalogFloat, kOut);
    ctx.fp_control |= guest::kFlushBits;
    const unsigned host = _mm_getcsr();
    _mm_setcsr(ctx.fp_control);
    sub_82102350(ctx, image.base());
    _mm_setcsr(host);
    EXPECT_EQ(image.Read<uint32_t>(kOut), 0x00000200u);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test
