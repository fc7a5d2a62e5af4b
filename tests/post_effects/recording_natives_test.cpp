// The recording helpers' natives on a list whose buffer is filled with a
// pattern, against golden slot images written out from the commands the
// render thread replays: every word a helper must not touch keeps the
// pattern. The room check, the slot diagnostics' decline, the resolve
// block's words, the texel size and the quads on both title-word sets, and
// the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "pattern_list.h"
#include "interpolation/flags.h"
#include "post_effects/recording.h"
#include "records/post_effects.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = post_effects;
namespace cl = command_list;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleWordValue;

constexpr uint32_t kOneWord = test_support::physics::post_effects_words::kOne;
constexpr uint32_t kZeroWord = test_support::physics::kZeroWord;
constexpr uint32_t kEffect = 0x46400000u;
constexpr uint32_t kData = 0x46300010u;

using post_effects_recording::kBuffer;
using post_effects_recording::kList;
using post_effects_recording::Pattern;

struct ListImage {
    GuestImage image;
    uint32_t list;
    uint32_t buffer;
    uint32_t slots;
};

// The pattern list in an image of its own with the title words of `set`.
ListImage MakeList(ConstantSet set, uint32_t capacity, uint32_t used, uint32_t buffer = kBuffer,
                   uint32_t list = kList) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    const auto l = post_effects_recording::WritePatternList(image, capacity, used, buffer, list);
    return {std::move(image), l.list, l.buffer, l.slots};
}

// One slot of a golden image: a word the helper writes, or nothing (the
// pattern stays).
using Word = std::optional<uint32_t>;
struct Slot {
    Word w[4];
};

// Every slot from the list's buffer start against `golden`, then the
// pattern after it; the used count and write pointer advanced by its length.
void ExpectSlots(const ListImage& l, uint32_t used_before, const std::vector<Slot>& golden) {
    for (uint32_t s = 0; s < l.slots; ++s) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t at = l.buffer + 16 * s + 4 * k;
            const uint32_t want = s < golden.size() && golden[s].w[k] ? *golden[s].w[k] : Pattern(at);
            EXPECT_EQ(l.image.Read<uint32_t>(at), want) << "slot " << s << " word " << k;
        }
    }
    const uint32_t n = static_cast<uint32_t>(golden.size());
    EXPECT_EQ(l.image.Read<uint32_t>(l.list + cl::kUsed), used_before + n);
    EXPECT_EQ(l.image.Read<uint32_t>(l.list + cl::kWritePointer), l.buffer + 16 * n);
}

Slot S(uint32_t w0, uint32_t w1) { return Slot{{w0, w1, std::nullopt, std::nullopt}}; }
Slot S(uint32_t w0, uint32_t w1, uint32_t w2) { return Slot{{w0, w1, w2, std::nullopt}}; }
Slot Untouched() { return Slot{}; }

// The commands as the render thread reads them back.
std::vector<Slot> BeginGolden() {
    return {S(34, 1, 0), Untouched(),                                          // save targets
            S(2, 10, 0), S(0, 0, 2), S(0, 4, 2), S(1, 0, 2), S(1, 4, 2),       // sampler states
            S(2, 0, 2), S(2, 4, 2), S(3, 0, 2), S(3, 4, 2), S(4, 0, 2), S(4, 4, 2),
            S(1, 8, 0), S(96, 0), S(40, 0), S(304, 0), S(324, 1),              // render states
            S(308, 0), S(312, 0), S(316, 0), S(320, 0),
            S(3, 1, 0), S(0, 0x00010001u)};                                    // blend control
}
std::vector<Slot> EndGolden() {
    return {S(35, 1, 0), Untouched(),
            S(1, 8, 0), S(60, 0), S(40, 1), S(304, 1), S(324, 0), S(308, 1), S(312, 1), S(316, 1), S(320, 1),
            S(3, 1, 0), S(0, 0x00010001u)};
}
std::vector<Slot> TargetsGolden(uint32_t surface, uint32_t depth) {
    return {S(23, 4, 0), S(0, surface), S(1, surface), S(2, surface), S(3, surface), S(24, 1, 0),
            Slot{{depth, std::nullopt, std::nullopt, std::nullopt}}};
}
constexpr uint32_t kData0 = 0x3F8CCCCDu, kData1 = 0xFFC00001u, kData2 = 0x00000001u, kData3 = 0x7F7FFFFFu;
std::vector<Slot> ConstantsGolden(uint32_t first, uint32_t count) {
    return {S(7, count, 0x01010000u | first << 8 | count), Slot{{kData0, kData1, kData2, kData3}}};
}

struct Helper {
    const char* name;
    uint32_t slots;
    std::function<std::optional<uint32_t>(uint8_t*, uint32_t)> run;
    std::vector<Slot> golden;
    uint32_t result_slot;  // the slot whose address is the answer
};

std::vector<Helper> Helpers() {
    return {
        {"begin states", 24, [](uint8_t* b, uint32_t l) { return pe::RecordBeginStates(b, l); }, BeginGolden(), 23},
        {"end states", 13, [](uint8_t* b, uint32_t l) { return pe::RecordEndStates(b, l); }, EndGolden(), 12},
        {"targets", 7, [](uint8_t* b, uint32_t l) { return pe::RecordTargets(b, l, 0x4A001000u, 0x4A002000u); },
         TargetsGolden(0x4A001000u, 0x4A002000u), 6},
        {"targets without depth", 7, [](uint8_t* b, uint32_t l) { return pe::RecordTargets(b, l, 0xFFFFFFF0u, 0); },
         TargetsGolden(0xFFFFFFF0u, 0), 6},
        {"pixel constants", 2, [](uint8_t* b, uint32_t l) { return pe::RecordPixelConstants(b, l, kData, 5, 1); },
         ConstantsGolden(5, 1), 1},
        // One data slot whatever the count; the count shares the low byte.
        {"pixel constants, three", 2,
         [](uint8_t* b, uint32_t l) { return pe::RecordPixelConstants(b, l, kData, 0xFF, 3); },
         ConstantsGolden(0xFF, 3), 1},
        {"pixel bool", 2, [](uint8_t* b, uint32_t l) { return pe::RecordPixelBool(b, l, 0x80000001u, 9); },
         {S(7, 1, 0x01020901u), Slot{{0x80000001u, std::nullopt, std::nullopt, std::nullopt}}}, 1},
    };
}

void WriteData(const GuestImage& image) {
    const uint32_t words[4] = {kData0, kData1, kData2, kData3};
    for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(kData + 4 * i, words[i]);
}

class Sets : public testing::TestWithParam<ConstantSet> {};

TEST_P(Sets, EachHelperWritesItsGoldenSlotsAndNothingElse) {
    for (const Helper& h : Helpers()) {
        SCOPED_TRACE(h.name);
        const uint32_t used = 3;
        ListImage l = MakeList(GetParam(), 64, used);
        WriteData(l.image);
        const GuestImage before = l.image.Clone();
        const std::optional<uint32_t> at = h.run(l.image.base(), l.list);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(*at, l.buffer + 16 * h.result_slot);
        ExpectSlots(l, used, h.golden);
        // Nothing outside the slots and the list's two words.
        for (uint32_t a : test_support::ChangedAddresses(before, l.image, 4096)) {
            const bool in_slots = a >= l.buffer && a < l.buffer + 16 * h.golden.size();
            const bool in_list = (a >= l.list + cl::kUsed && a < l.list + cl::kUsed + 4) ||
                                 (a >= l.list + cl::kWritePointer && a < l.list + cl::kWritePointer + 4);
            EXPECT_TRUE(in_slots || in_list) << std::hex << "0x" << a;
        }
    }
}

// Room for one slot fewer than a helper needs (used + slots = capacity: the
// allocator refuses that too), a used count that would wrap, and the slot
// diagnostics on: nothing written, nothing answered. Exactly enough: all.
TEST_P(Sets, NoRoomOrDiagnosticsOnDeclinesBeforeWritingAnything) {
    for (Helper h : Helpers()) {
        SCOPED_TRACE(h.name);
        struct Room {
            const char* name;
            uint32_t capacity, used;
            bool fits;
            uint32_t buffer = kBuffer;
        };
        const Room rooms[] = {
            {"one slot short", 40, 40 - h.slots, false},
            {"empty list, capacity = slots", h.slots, 0, false},
            {"used wraps past 2^32", 0xFFFFFFF0u, 0xFFFFFFFFu, false},
            {"exactly enough", 41, 40 - h.slots, true},
            // Room, but a slot would lie at guest 0, which the allocator
            // answers as refused: no storage, or slots running past 2^32.
            {"write pointer 0", 64, 0, false, 0},
            {"slots past 2^32", 64, 0, false, 0u - 16 * (h.slots - 1)},
            {"last slot ending at 2^32", 64, 0, true, 0u - 16 * h.slots},
        };
        for (const Room& r : rooms) {
            SCOPED_TRACE(r.name);
            ListImage l = MakeList(GetParam(), r.capacity, r.used, r.buffer);
            WriteData(l.image);
            const GuestImage before = l.image.Clone();
            const std::optional<uint32_t> at = h.run(l.image.base(), l.list);
            EXPECT_EQ(at.has_value(), r.fits);
            if (r.fits) {
                ExpectSlots(l, r.used, h.golden);
            } else {
                EXPECT_TRUE(test_support::ChangedAddresses(before, l.image).empty());
            }
        }
        for (auto* flag : {&FLAGS_log_slot_callers_storage_, &FLAGS_log_overlay_uploads_storage_,
                           &FLAGS_log_recording_by_pass_storage_}) {
            test_support::ScopedSwitch on((*flag)(), true);
            ListImage l = MakeList(GetParam(), 64, 0);
            WriteData(l.image);
            const GuestImage before = l.image.Clone();
            EXPECT_FALSE(h.run(l.image.base(), l.list).has_value());
            EXPECT_TRUE(test_support::ChangedAddresses(before, l.image).empty());
        }
    }
}

void PlaceEffectArea(const GuestImage& image, uint32_t effect, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    image.Write<uint32_t>(effect + pe::effect::kX, x);
    image.Write<uint32_t>(effect + pe::effect::kY, y);
    image.Write<uint32_t>(effect + pe::effect::kWidth, w);
    image.Write<uint32_t>(effect + pe::effect::kHeight, h);
}

struct ResolveCase {
    uint32_t flags;
    int32_t exponent;
    bool use_area;
    uint32_t word4;  // flags | exponent << 26 on unsigned words
};

TEST_P(Sets, ResolveBlockHoldsTheCopyWordsAndLeavesItsGapsAlone) {
    const ResolveCase cases[] = {
        {0, 0, false, 0x00000000u},   {16, 0, true, 0x00000010u},    {20, -3, false, 0xF4000014u},
        {256, -3, true, 0xF4000100u}, {0, -3, true, 0xF4000000u},    {16, -3, false, 0xF4000010u},
    };
    const uint32_t zero = TitleWordValue(kZeroWord, GetParam());
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " exponent " << c.exponent << " area " << c.use_area);
        ListImage l = MakeList(GetParam(), 32, 1);
        // The sums wrap as the guest's: right = 0xFFFFFFF0 + 0x20.
        PlaceEffectArea(l.image, kEffect, 0xFFFFFFF0u, 100, 0x20, 620);
        const std::optional<uint32_t> block = pe::RecordResolve(l.image.base(), kEffect, l.list, 0x4B000000u, c.flags,
                                                                static_cast<uint32_t>(c.exponent), c.use_area);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(*block, l.buffer + 16);
        const Word n = std::nullopt;
        const auto area = [&](uint32_t v) { return c.use_area ? Word(v) : n; };
        ExpectSlots(l, 1,
                    {S(25, 1, 0),
                     Slot{{c.use_area ? 3u : 2u, c.word4, area(0xFFFFFFF0u), area(100)}},
                     Slot{{area(0x10), area(720), 0x4B000000u, n}},
                     Slot{{n, 0, 0, 0x000000FFu}},
                     Slot{{zero, 0, 0x18280186u, static_cast<uint32_t>(c.exponent)}},
                     Slot{{0x1A220197u, n, n, n}}});
    }
}

TEST_P(Sets, TexelSizeIsOneOverEachSideRoundedToSingle) {
    const float one = std::bit_cast<float>(TitleWordValue(kOneWord, GetParam()));
    const uint32_t zero = TitleWordValue(kZeroWord, GetParam());
    for (auto [w, h] : {std::pair{1280.0, 720.0}, std::pair{1.0, 1.0}, std::pair{639.0, 3.0}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        ListImage l = MakeList(GetParam(), 16, 0);
        const std::optional<uint32_t> at = pe::RecordTexelSize(l.image.base(), l.list, w, h);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(*at, l.buffer + 16);
        // A single-precision quotient of two singles is the correctly rounded one.
        ExpectSlots(l, 0,
                    {S(7, 1, 0x01012001u),
                     Slot{{std::bit_cast<uint32_t>(one / static_cast<float>(w)),
                           std::bit_cast<uint32_t>(one / static_cast<float>(h)), zero, zero}}});
    }
}

// The three vertices' ten words each, from the rules of a screen rectangle.
std::vector<uint32_t> QuadWords(ConstantSet set, float x0, float y0, float x1, float y1, float value) {
    const uint32_t one = TitleWordValue(kOneWord, set), zero = TitleWordValue(kZeroWord, set);
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    return {f(x0), f(y0), one, one, f(value), f(value), f(value), one, zero, zero,
            f(x1), f(y0), one, one, f(value), f(value), f(value), one, one,  zero,
            f(x0), f(y1), one, one, f(value), f(value), f(value), one, zero, one};
}

uint32_t VertexAt(uint32_t effect, uint32_t bank, uint32_t n) {
    return effect + pe::effect::kVertices + (bank * pe::effect::kBankVertices + n) * pe::effect::kVertexSize;
}

struct QuadCase {
    const char* name;
    uint32_t x, y;
    bool use_origin;
    uint32_t width, height;
    float x0, y0, x1, y1;
};

TEST_P(Sets, AddQuadWritesOneRectangleFromTheOriginOrFromZero) {
    const QuadCase cases[] = {
        {"origin off", 0x80000000u, 0xFFFFFFFFu, false, 1280, 720, 0.0f, 0.0f, 1280.0f, 720.0f},
        {"origin 0x80000000 unsigned", 0x80000000u, 16, true, 64, 0xFFFFFFFFu, 2147483648.0f, 16.0f,
         2147483648.0f, 4294967296.0f},
        {"origin 0xFFFFFFFF unsigned", 0xFFFFFFFFu, 0x80000000u, true, 3, 1, 4294967296.0f, 2147483648.0f,
         4294967296.0f, 2147483648.0f},
        {"origin small", 320, 180, true, 640, 360, 320.0f, 180.0f, 960.0f, 540.0f},
    };
    for (const QuadCase& c : cases) {
        for (uint32_t bank : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", bank " << bank);
            GuestImage image;
            test_support::physics::WriteTitleConstants(image, GetParam());
            PlaceEffectArea(image, kEffect, c.x, c.y, 7, 9);
            image.Write<uint32_t>(kEffect + pe::effect::kBank, bank);
            image.Write<uint32_t>(kEffect + pe::effect::kVerticesUsed, 0);
            const GuestImage before = image.Clone();
            const uint32_t first = pe::AddQuad(image.base(), kEffect, c.width, c.height, 0.625, c.use_origin);
            EXPECT_EQ(first, VertexAt(kEffect, bank, 0));
            const std::vector<uint32_t> want = QuadWords(GetParam(), c.x0, c.y0, c.x1, c.y1, 0.625f);
            for (uint32_t i = 0; i < want.size(); ++i) EXPECT_EQ(image.Read<uint32_t>(first + 4 * i), want[i]) << i;
            EXPECT_EQ(image.Read<uint32_t>(kEffect + pe::effect::kVerticesUsed), 3u);
            // A second quad in the frame starts at vertex 3.
            EXPECT_EQ(pe::AddQuad(image.base(), kEffect, 2, 2, 1.0, false), VertexAt(kEffect, bank, 3));
            EXPECT_EQ(image.Read<uint32_t>(kEffect + pe::effect::kVerticesUsed), 6u);
            for (uint32_t a : test_support::ChangedAddresses(before, image, 4096)) {
                EXPECT_TRUE((a >= first && a < first + 6 * 40) ||
                            (a >= kEffect + pe::effect::kVerticesUsed && a < kEffect + pe::effect::kVerticesUsed + 4))
                    << std::hex << "0x" << a;
            }
        }
    }
}

// Past 33 quads the bank's last three vertices take the quad; the other
// bank, the count's neighbours and the effect's fields keep their words.
TEST_P(Sets, AddQuadPastTheBankStaysInsideIt) {
    for (uint32_t n : {97u, 98u, 100u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, GetParam());
        image.Write<uint32_t>(kEffect + pe::effect::kVerticesUsed, n);
        image.Write<uint32_t>(kEffect + pe::effect::kBank, 0);
        const GuestImage before = image.Clone();
        const uint32_t first = pe::AddQuad(image.base(), kEffect, 8, 8, 0.5, false);
        EXPECT_EQ(first, VertexAt(kEffect, 0, 97));
        EXPECT_EQ(image.Read<uint32_t>(kEffect + pe::effect::kVerticesUsed), 100u);
        for (uint32_t a : test_support::ChangedAddresses(before, image, 4096)) {
            EXPECT_TRUE((a >= first && a < VertexAt(kEffect, 1, 0)) ||
                        (a >= kEffect + pe::effect::kVerticesUsed && a < kEffect + pe::effect::kVerticesUsed + 4))
                << std::hex << "0x" << a;
        }
    }
}

// A buffer whose last slot ends at 2^32, and a vertex store that crosses
// it: every word where 32-bit addresses put it, nothing past the window.
TEST_P(Sets, TopOfTheWindowWrapsAsTheGuestDoes) {
    {
        const uint32_t buffer = 0u - 6 * 16;  // the resolve's six slots end at 2^32
        ListImage l = MakeList(GetParam(), 0x100, 0xF0, buffer, 0xFFFFFF00u);
        // The list's write pointer word sits below the buffer; the pattern
        // runs to the window's top only.
        PlaceEffectArea(l.image, kEffect, 1, 2, 3, 4);
        const std::optional<uint32_t> block = pe::RecordResolve(l.image.base(), kEffect, l.list, 0x4B000000u, 4, 1, true);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(*block, buffer + 16);
        EXPECT_EQ(l.image.Read<uint32_t>(buffer), 25u);
        EXPECT_EQ(l.image.Read<uint32_t>(0xFFFFFFF0u), 0x1A220197u);
        EXPECT_EQ(l.image.Read<uint32_t>(l.list + cl::kWritePointer), 0u);  // the pointer wraps to 0
    }
    {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, GetParam());
        // Bank 1 starts 40 bytes below 2^32: the quad's first vertex ends at
        // the top, the other two and the effect's count and bank lie at the
        // window's bottom.
        const uint32_t effect = 0xFFFFF000u;
        image.Write<uint32_t>(effect + pe::effect::kVerticesUsed, 0);
        image.Write<uint32_t>(effect + pe::effect::kBank, 1);
        const uint32_t first = pe::AddQuad(image.base(), effect, 4, 4, 1.0, false);
        EXPECT_EQ(first, 0xFFFFFFD8u);
        EXPECT_EQ(image.Read<uint32_t>(0xF78u), 3u);  // +8056
        const std::vector<uint32_t> want = QuadWords(GetParam(), 0, 0, 4, 4, 1.0f);
        for (uint32_t i = 0; i < want.size(); ++i) EXPECT_EQ(image.Read<uint32_t>(first + 4 * i), want[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Sets, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
