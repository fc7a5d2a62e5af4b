// ColorFilter::Record on the recording world (a render owner, one list with
// a patterned buffer, a draw queue whose Submit is logged): the whole
// sequence as one golden slot image from a host writer of the record's steps
// (the begin and end blocks and the resolve are fakes that take their slots
// one at a time and mark them; the constants, the booleans and the texel
// size go through the real helpers, so c37, c38 and c39 stand in the image),
// for a table of settings: the construction values, the factor above, below,
// at and between its bounds, NaN and both infinities, a zero component of
// the first colour (an infinite c37 component) and 0 / 0 (a NaN); its
// submission; and every shortfall of room submitting nothing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "post_effects/dropped_sequences.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/camera_recording.h"
#include "support/constant_set_name.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace rec = ::post_effects::recording;
namespace cf = ::post_effects::color_filter;
namespace cam = test_support::camera;
namespace cl = ::command_list;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

constexpr uint32_t kMiddle = 0x46000000u;
constexpr uint32_t kTop = 0u - cf::kSize;       // a filter whose last byte is the window's last
constexpr uint32_t kFrameCopy = 0x47400000u;    // the frame copy's render texture record
constexpr uint32_t kTexture = 0x47500000u;      // its +24
constexpr uint32_t kDeclaration = 0x47600000u;  // the table's word 15
constexpr uint32_t kQuad = 0x47700000u;         // what AddQuad answers
constexpr uint32_t kWidth = 1280, kHeight = 352;
constexpr uint32_t kFirstRecordWord = 0x77u;

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float F(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t VertexShader(uint32_t pair) { return 0x48000000u + pair; }
uint32_t PixelShader(uint32_t pair) { return 0x49000000u + pair; }
// A single quotient as the guest's division gives it: 0 / 0 (no NaN operand)
// is the processor's default NaN, the positive quiet one.
uint32_t Quotient(float a, float b) {
    if (a == 0 && b == 0) return 0x7FC00000u;
    return Bits(a / b);
}
uint32_t Marker(uint32_t helper, uint32_t i) { return 0xF0000000u | (helper & 0xFFFFu) << 8 | i; }

struct HelperSlots {
    uint32_t address, slots;
};
constexpr HelperSlots kHelpers[] = {
    {rec::kRecordBeginStates, 24}, {rec::kRecordEndStates, 13}, {rec::kRecordResolve, 6}};

// The filter's settings for one recording.
struct Settings {
    const char* name;
    float color0[3];
    uint32_t factor;  // +8112's bits
    float color1[3];
    float factor_z, factor_x;
    uint32_t bool0, bool1;
    std::optional<float> one;  // ONE written in place of the set's, for 0 / 0
};

class ColorFilterRecord : public testing::TestWithParam<ConstantSet> {
protected:
    ColorFilterRecord() : world_(GetParam()) {
        const auto& image = world_.image();
        Place(kMiddle);
        image.Write<uint32_t>(kFrameCopy + pe::render_texture::kHeader, kTexture);
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        for (const HelperSlots& h : kHelpers) {
            world_.fakes().BindBody(h.address, [this, h](PPCContext& ctx, uint8_t* base) {
                if (h.address == rec::kRecordResolve)
                    helper_args_.push_back(fmt::format("resolve {:08X} {:08X} {} {} {}", U(ctx.r3), U(ctx.r5),
                                                       U(ctx.r6), U(ctx.r7), U(ctx.r8) & 0xFF));
                const uint32_t list = U(ctx.r4), lr = U(ctx.lr);
                uint32_t last = 0;
                for (uint32_t i = 0; i < h.slots; ++i) {
                    last = cl::ReserveSlots(ctx, base, list, 1, lr);
                    if (last != 0) PPC_STORE_U32(last, Marker(h.address, i));
                }
                ctx.r3 = last;
            });
        }
        world_.fakes().BindBody(rec::kAddQuad, [this](PPCContext& ctx, uint8_t*) {
            helper_args_.push_back(fmt::format("quad {:08X} {} {} {} {:016X}", U(ctx.r3), U(ctx.r4), U(ctx.r5),
                                               U(ctx.r7) & 0xFF, std::bit_cast<uint64_t>(ctx.f1)));
            ctx.r3 = kQuad;
        });
        world_.fakes().BindBody(rec::kShaderFirst, [](PPCContext& ctx, uint8_t*) { ctx.r3 = VertexShader(U(ctx.r3)); });
        world_.fakes().BindBody(rec::kShaderSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = PixelShader(U(ctx.r3)); });
        cl::ResetRecorderReportsForTest();
        pe::ResetDroppedSequenceReportsForTest();
    }

    // The filter's base words at `effect`, which the record then reads.
    void Place(uint32_t effect) {
        effect_ = effect;
        const auto& image = world_.image();
        image.Write<uint32_t>(effect_ + fx::kTable, cf::kTable);
        image.Write<uint32_t>(effect_ + fx::kKeyA, 0x1234u);
        image.Write<uint32_t>(effect_ + fx::kKeyB, 0x5678u);
        image.Write<uint32_t>(effect_ + fx::kWidth, kWidth);
        image.Write<uint32_t>(effect_ + fx::kHeight, kHeight);
        image.Write<uint32_t>(effect_ + fx::kX, 0);
        image.Write<uint32_t>(effect_ + fx::kY, 368);
        image.Write<uint32_t>(effect_ + fx::kFirstRecord, kFirstRecordWord);
        image.Write<uint32_t>(effect_ + cf::kFrameCopy, kFrameCopy);
    }
    uint32_t K(uint32_t address) const { return TitleWordValue(address, GetParam()); }
    float One() const { return one_ ? *one_ : TitleK(cf::kOneWord, GetParam()); }

    void Write(const Settings& s) {
        const auto& image = world_.image();
        for (uint32_t i = 0; i < 3; ++i) {
            image.Write<float>(effect_ + cf::kColor0 + 4 * i, s.color0[i]);
            image.Write<float>(effect_ + cf::kColor1 + 4 * i, s.color1[i]);
        }
        image.Write<uint32_t>(effect_ + cf::kColor0W, 0x7F812345u);  // neither is recorded
        image.Write<uint32_t>(effect_ + cf::kColor1W, 0x7F854321u);
        image.Write<uint32_t>(effect_ + cf::kFactor, s.factor);
        image.Write<float>(effect_ + cf::kFactorZ, s.factor_z);
        image.Write<float>(effect_ + cf::kFactorX, s.factor_x);
        image.Write<uint32_t>(effect_ + cf::kBool0, s.bool0);
        image.Write<uint32_t>(effect_ + cf::kBool1, s.bool1);
        one_ = s.one;
        test_support::physics::WriteK(image, cf::kOneWord, One());  // the set's ONE back after a case of its own
    }

    // The host model of c38.y: the factor clamped to [lower, upper] (a NaN
    // passes), plus ONE, rounded, times t = tan(the angle) rounded to single.
    float FactorTerm(uint32_t factor_bits) const {
        const float upper = TitleK(cf::kUpperBound, GetParam()), lower = TitleK(cf::kLowerBound, GetParam());
        float f = F(factor_bits);
        if (f > upper) {
            f = upper;
        } else if (lower > f) {
            f = lower;
        }
        const uint64_t angle_bits = static_cast<uint64_t>(K(cf::kAngle)) << 32 | K(cf::kAngle + 4);
        double tangent = 0;
        EXPECT_TRUE(c_runtime::Tan(std::bit_cast<double>(angle_bits), &tangent));
        const float t = static_cast<float>(tangent);
        const volatile float sum = f + One();
        return sum * t;
    }

    static constexpr uint64_t kLeft = ~0ull;
    struct Slot {
        uint64_t w[4];
    };
    // The host writer: the sequence's slots by the record's steps.
    std::vector<Slot> Expected(uint32_t head, const Settings& s) const {
        std::vector<Slot> out;
        const uint32_t zero = K(cf::kZeroWord);
        const float one = One();
        out.push_back({{(cam::ListWordPattern(head) & 0xFFFF0000u) | rec::kHeadKind, 0, kLeft, kLeft}});
        auto helper = [&](uint32_t address, uint32_t slots) {
            for (uint32_t i = 0; i < slots; ++i) out.push_back({{Marker(address, i), kLeft, kLeft, kLeft}});
        };
        auto command = [&](uint32_t id, uint32_t w1, uint32_t w2) { out.push_back({{id, w1, w2, kLeft}}); };
        auto item = [&](uint32_t w0, uint32_t w1) { out.push_back({{w0, w1, kLeft, kLeft}}); };
        auto word = [&](uint32_t w0) { out.push_back({{w0, kLeft, kLeft, kLeft}}); };
        auto constants = [&](uint32_t reg, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
            command(7, 1, 0x01010000u | reg << 8 | 1u);
            out.push_back({{x, y, z, w}});
        };
        helper(rec::kRecordResolve, 6);
        command(10, 1, 0);
        word(kDeclaration);
        helper(rec::kRecordBeginStates, 24);
        command(4, 1, 0);
        item(0, kTexture);
        command(2, 3, 0);
        command(0, 20, 0);
        command(0, 16, 0);
        command(0, 24, 2);
        constants(32, Quotient(one, static_cast<float>(kWidth)), Quotient(one, static_cast<float>(kHeight)), zero,
                  zero);
        constants(37, Quotient(one, s.color0[0]), Quotient(one, s.color0[1]), Quotient(one, s.color0[2]), zero);
        constants(38, Bits(s.factor_x), Bits(FactorTerm(s.factor)), Bits(s.factor_z), zero);
        constants(39, Bits(s.color1[0]), Bits(s.color1[1]), Bits(s.color1[2]), zero);
        command(7, 1, 0x01020001u);
        word(s.bool0);
        command(7, 1, 0x01020101u);
        word(s.bool1);
        command(1, 1, 0);
        item(60, 0);
        command(3, 1, 0);
        item(0, 0x00010001u);
        command(8, 1, 0);
        word(VertexShader(31));
        command(9, 1, 0);
        word(PixelShader(31));
        command(19, 1, 0);
        item(8, (3u << 16) | 40u);
        out.back().w[2] = kQuad;
        helper(rec::kRecordEndStates, 13);
        command(36, 0, 0);
        return out;
    }

    void ExpectSequence(uint32_t head, const Settings& s) const {
        const auto& image = world_.image();
        const std::vector<Slot> want = Expected(head, s);
        for (uint32_t i = 0; i < want.size(); ++i) {
            for (uint32_t w = 0; w < 4; ++w) {
                const uint32_t at = head + 16 * i + 4 * w;
                const uint32_t expected = want[i].w[w] == kLeft ? cam::ListWordPattern(at) : U(want[i].w[w]);
                EXPECT_EQ(image.Read<uint32_t>(at), expected) << fmt::format("slot {} word {}", i, w);
            }
        }
        const uint32_t after = head + 16 * static_cast<uint32_t>(want.size());
        EXPECT_EQ(image.Read<uint32_t>(after), cam::ListWordPattern(after)) << "nothing past the end slot";
    }

    void Rewind(uint32_t head) {
        world_.SetUsed(0);
        world_.SetWriteBase(head);
        world_.image().Write<uint32_t>(effect_ + fx::kFirstRecord, kFirstRecordWord);
    }
    PPCContext Record() { return world_.Run(&__imp__sub_821351F0, world_.Context(effect_)); }
    uint32_t Used() const { return world_.image().Read<uint32_t>(world_.list() + cl::kUsed); }

    cam::RecordingWorld world_;
    uint32_t effect_ = kMiddle;  // the filter recorded
    std::optional<float> one_;
    std::vector<std::string> helper_args_;
};

std::vector<Settings> SettingsCases(ConstantSet set) {
    const float one = TitleK(cf::kOneWord, set), zero = TitleK(cf::kZeroWord, set);
    const float upper = TitleK(cf::kUpperBound, set), lower = TitleK(cf::kLowerBound, set);
    const uint32_t nan = 0x7FA00001u, inf = 0x7F800000u, minus_inf = 0xFF800000u;
    const float c1[3] = {0.25f, 0.5f, 0.75f};
    return {
        {"construction", {one, one, one}, Bits(zero), {zero, one, one}, zero, zero, 1, 0, {}},
        {"above the upper bound",
         {0.5f, 2.0f, 4.0f},
         Bits(upper + 0.5f),
         {c1[0], c1[1], c1[2]},
         -3.5f,
         7.25f,
         0,
         1,
         {}},
        {"at the upper bound", {0.5f, 2.0f, 4.0f}, Bits(upper), {c1[0], c1[1], c1[2]}, 1.5f, 2.5f, 1, 1, {}},
        {"below the lower bound", {3.0f, 0.1f, -2.0f}, Bits(lower - 3.0f), {c1[2], c1[1], c1[0]}, 0, 0, 0, 0, {}},
        {"at the lower bound", {3.0f, 0.1f, -2.0f}, Bits(lower), {c1[2], c1[1], c1[0]}, 0, 0, 2, 0xFFFFFFFFu, {}},
        {"between", {1.5f, 1.5f, 1.5f}, Bits(0.5f * (upper + lower) + 0.125f), {1, 1, 1}, 0.1f, 0.2f, 1, 0, {}},
        {"NaN passes", {1, 1, 1}, nan, {1, 1, 1}, 0, 0, 1, 0, {}},
        {"plus infinity", {1, 1, 1}, inf, {1, 1, 1}, 0, 0, 1, 0, {}},
        {"minus infinity", {1, 1, 1}, minus_inf, {1, 1, 1}, 0, 0, 1, 0, {}},
        {"a zero component", {0.0f, -0.0f, 2.0f}, Bits(zero), {1, 1, 1}, 0, 0, 1, 0, {}},
        {"zero over zero", {0.0f, 1.0f, -0.0f}, Bits(0.25f), {1, 1, 1}, 0, 0, 1, 0, 0.0f},
    };
}

TEST_P(ColorFilterRecord, OneSequenceAgainstTheHostWriterForEachSetting) {
    const uint32_t head = world_.SlotAt(0);
    for (const uint32_t effect : {kMiddle, kTop}) {
        Place(effect);
        for (const Settings& s : SettingsCases(GetParam())) {
            SCOPED_TRACE(fmt::format("{} filter {:08X}", s.name, effect));
            Rewind(head);
            Write(s);
            helper_args_.clear();
            const size_t from = world_.CallsSoFar();
            Record();
            ExpectSequence(head, s);
            EXPECT_EQ(Used(), Expected(head, s).size());
            EXPECT_EQ(helper_args_,
                      (std::vector<std::string>{fmt::format("resolve {:08X} {:08X} 0 0 1", effect_, kTexture),
                                                fmt::format("quad {:08X} {} {} 1 {:016X}", effect_, kWidth, kHeight,
                                                            std::bit_cast<uint64_t>(static_cast<double>(One())))}))
                << "the resolve over the area into the frame copy; the quad from the origin, coloured ONE";
            const auto submits = world_.SubmitsSince(from);
            ASSERT_EQ(submits.size(), 1u);
            EXPECT_EQ(submits[0].unit, head);
            EXPECT_EQ(submits[0].layer, 0x1234u) << "the first ordering key";
            EXPECT_EQ(submits[0].f1_bits,
                      std::bit_cast<uint64_t>(static_cast<double>(TitleK(cf::kZeroWord, GetParam()))));
            EXPECT_EQ(world_.image().Read<uint32_t>(effect_ + fx::kFirstRecord), 0u);
            EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        }
    }
}

// The special values the host model gives: a zero component an infinite c37
// component, 0 / 0 a NaN, a NaN factor a NaN c38.y, the infinities clamped.
TEST_P(ColorFilterRecord, TheSpecialValuesLandWhereTheyShould) {
    const uint32_t head = world_.SlotAt(0);
    const uint32_t c37 = head + 16 * 42, c38 = head + 16 * 44;
    for (const Settings& s : SettingsCases(GetParam())) {
        const std::string name = s.name;
        if (name != "a zero component" && name != "zero over zero" && name != "NaN passes" && name != "plus infinity" &&
            name != "minus infinity")
            continue;
        SCOPED_TRACE(name);
        Rewind(head);
        Write(s);
        Record();
        const auto& image = world_.image();
        if (name == "a zero component") {
            EXPECT_TRUE(std::isinf(image.Read<float>(c37)) && image.Read<float>(c37) > 0);
            EXPECT_TRUE(std::isinf(image.Read<float>(c37 + 4)) && image.Read<float>(c37 + 4) < 0);
        } else if (name == "zero over zero") {
            EXPECT_TRUE(std::isnan(image.Read<float>(c37)));
            EXPECT_EQ(image.Read<float>(c37 + 4), 0.0f);
            EXPECT_TRUE(std::isnan(image.Read<float>(c37 + 8)));
        } else if (name == "NaN passes") {
            EXPECT_TRUE(std::isnan(image.Read<float>(c38 + 4)));
        } else {
            const float bound = TitleK(name == "plus infinity" ? cf::kUpperBound : cf::kLowerBound, GetParam());
            EXPECT_EQ(image.Read<float>(c38 + 4), FactorTerm(Bits(bound)));
        }
    }
}

// With room for k slots, k below the sequence's length: nothing submitted,
// nothing at guest page 0, the chunk closed, +40 kept; exactly enough, the
// whole sequence. The constants' helpers are the real ones here.
TEST_P(ColorFilterRecord, EveryShortfallOfRoomSubmitsNothing) {
    const uint32_t head = world_.SlotAt(0);
    const Settings s = SettingsCases(GetParam())[1];
    Write(s);
    const uint32_t length = static_cast<uint32_t>(Expected(head, s).size());
    ASSERT_EQ(length, 75u);
    for (uint32_t room = 0; room <= length; ++room) {
        SCOPED_TRACE(fmt::format("room for {} slots", room));
        Rewind(head);
        world_.SetFreeSlots(room + 1);  // a slot is given while used + 1 is below the capacity
        const size_t from = world_.CallsSoFar();
        Record();
        const auto submits = world_.SubmitsSince(from);
        EXPECT_TRUE(world_.ZeroPageUntouched(world_.image()));
        EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        if (room < length) {
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(world_.image().Read<uint32_t>(effect_ + fx::kFirstRecord), kFirstRecordWord);
        } else {
            ASSERT_EQ(submits.size(), 1u);
            EXPECT_EQ(submits[0].unit, head);
            ExpectSequence(head, s);
            EXPECT_EQ(world_.image().Read<uint32_t>(effect_ + fx::kFirstRecord), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ColorFilterRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
