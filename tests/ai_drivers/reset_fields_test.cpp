// Every field a full reset owns, each against the constant word or the
// literal it must hold, on the scrambled constants (where the zero, the one,
// the speed caps, a cleared gap and a cleared contact time are five
// different words), through each form; every other byte of the record kept,
// and in each of the six other records the AiOther record about the reset
// driver cleared and nothing else changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "ai_drivers/guest_globals.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/scoped_switch.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

// The constant words a reset stores.
constexpr uint32_t kZero = 0x82000A34u;
// Goes into the fourth component of the plan vectors and the position, and into the factors and
// scales that rest at one.
constexpr uint32_t kOne = 0x82000A30u;
// Shared by the fixed target speed and both speed caps.
constexpr uint32_t kFar = 0x82001FC0u;
// Used only for the gap of a cleared AiOther record; the driver's own gapToPlayer is cleared to
// kZero instead.
constexpr uint32_t kGap = 0x820027A4u;
constexpr uint32_t kContact = 0x82001BE0u;

// One owned field: `bytes` (1, 2 or 4) at `offset`, holding the constant
// word at `k` when `k` is not 0, else `literal`.
struct Field {
    uint32_t offset;
    uint32_t bytes;
    // An address of 0 can mark a literal because none of the constant words above lies there.
    uint32_t k;
    uint32_t literal;
    std::string name;
};

// Names the constant by its address and not by its value, so the expectation follows whatever
// constant set the image was built with. The other three builders leave `k` at 0 and so select the
// literal.
Field K(uint32_t offset, uint32_t k, std::string name) { return {offset, 4, k, 0, std::move(name)}; }
Field Word(uint32_t offset, uint32_t value, std::string name) { return {offset, 4, 0, value, std::move(name)}; }
Field Half(uint32_t offset, uint16_t value, std::string name) { return {offset, 2, 0, value, std::move(name)}; }
Field Byte(uint32_t offset, uint8_t value, std::string name) { return {offset, 1, 0, value, std::move(name)}; }

// A cleared AiOther record at `at`.
void ClearedOther(std::vector<Field>& fields, uint32_t at, const std::string& who) {
    // These fields cover bytes 0 to 37 of the record without a hole. The records lie 40 bytes
    // apart, so the last two bytes are not the reset's and must be kept.
    const std::vector<Field> other = {
        K(0, kGap, "gap"),          K(4, kZero, "closingRate"),      K(8, kZero, "gapStep"),
        K(12, kOne, "reactionScale"), K(16, kZero, "otherSpeed"),    K(20, kContact, "contactTime"),
        Half(24, 0, "relation"),    Half(26, 0xFFFF, "meetEntry"),   Half(28, 0, "reactionFlags"),
        Half(30, 0, "passTimer"),   Byte(32, 0, "bothMarked"),       Byte(33, 0, "u8 +33"),
        Half(34, 0, "relationFlags"), Half(36, 0, "u16 +36"),
    };
    for (const Field& f : other) fields.push_back({at + f.offset, f.bytes, f.k, f.literal, who + "." + f.name});
}

// The fields of driver `d`'s record a reset owns, offsets from the record;
// `d` is the owner word the path must hold.
std::vector<Field> OwnedFields(uint32_t d) {
    // Gaps between these offsets matter as much as the entries, since each byte not listed must
    // survive the reset. The lane ends at byte 9 and the flags start at 12, so bytes 10 and 11 are
    // kept. planPair is a word at 42, not aligned to four, and leaves 46 and 47 alone.
    std::vector<Field> f = {
        // Follow state.
        K(12, kFar, "fixedTargetSpeed"), Half(8, 0xFFFF, "lane"), Word(16, 0, "flags"),
        Word(4, 0xFFFFFFFFu, "route position"), Word(32, 0, "state"), Word(36, 0, "previousState"),
        Half(40, 0, "targetMask"), Word(42, 0xFFFFFFFFu, "planPair"),
        K(48, kZero, "planVectorA.x"), K(52, kZero, "planVectorA.y"), K(56, kZero, "planVectorA.z"),
        K(60, kOne, "planVectorA.w"), K(64, kZero, "planVectorB.x"), K(68, kZero, "planVectorB.y"),
        K(72, kZero, "planVectorB.z"), K(76, kOne, "planVectorB.w"),
        // Car state.
        K(80, kZero, "position.x"), K(84, kZero, "position.y"), K(88, kZero, "position.z"),
        K(92, kOne, "position.w"), Word(480, 0, "targetIndex"), K(96, kZero, "heading"),
        K(100, kZero, "speedKmh"), K(104, kZero, "+104"), K(164, kFar, "speedCapA"), K(168, kFar, "speedCapB"),
        // The others.
        K(488, kZero, "gapToPlayer"), Half(484, 0, "passedByPlayer"), Half(486, 0, "passedPlayer"),
        Half(492, 0, "stuckCount"), Word(496, 0, "targetInCorner"),
        // After the path.
        K(6088, kZero, "targetSpeed"), K(6096, kZero, "+6096"), K(6100, kZero, "+6100"),
        K(6104, kZero, "+6104"), K(6108, kOne, "+6108"), Byte(6132, 0, "u8 +6132"), K(6112, kZero, "+6112"),
        Word(6148, ai_drivers::kObserveFirst, "updateEntry"),
    };
    // The bound is inclusive: 13 words from +108 to +156. The word at +160 is left out and so must
    // be kept, although the speed caps at +164 and +168 are reset.
    for (uint32_t at = 108; at <= 156; at += 4) f.push_back(K(at, kZero, "+" + std::to_string(at)));
    // The list steps over +6132, which is a single owned byte in the table above; the three bytes
    // after it are not the reset's.
    for (const uint32_t at : {6116u, 6120u, 6124u, 6128u, 6136u, 6140u, 6144u})
        f.push_back(K(at, kZero, "+" + std::to_string(at)));
    // All seven records are cleared, the one at the driver's own index too. The last starts at 172
    // + 40 * 6 = 412 and ends at 452, where the reaction list begins; its seven words run up to
    // targetIndex at 480.
    for (uint32_t k = 0; k < 7; ++k) {
        ClearedOther(f, 172 + 40 * k, "other[" + std::to_string(k) + "]");
        f.push_back(Word(452 + 4 * k, 0xFFFFFFFFu, "reactionList[" + std::to_string(k) + "]"));
    }
    // The path block at +512.
    constexpr uint32_t p = 512;
    // Offsets here count from the path block, so stepTime at 5516 is byte 6028 of the record. Mode
    // 1 comes with the lane normalizer, the same pair that SetMode leaves for mode 1. The target
    // entry rests at 1 even though the entry count is 0.
    const std::vector<Field> path = {
        Word(0, d, "owner"), K(5516, kZero, "stepTime"), Word(5532, ai_drivers::kNormalizeByLane, "normalizer"),
        Word(5524, 0xFFFFFFFFu, "groupBranchKind"), Word(5520, 1, "planMode"),
        Word(5528, 0xFFFFFFFFu, "leaderBranchKind"), Half(5142, 1, "targetEntry"), Half(5136, 0, "entryCount"),
        Half(5138, 0, "headIndex"), Half(5140, 0, "lineCount"), Half(5162, 0, "cornerCount"),
        Half(5144, 0, "sectionCount"),
    };
    for (const Field& x : path) f.push_back({p + x.offset, x.bytes, x.k, x.literal, "path." + x.name});
    // Eight halves from 5146 up to 5161, directly before cornerCount at 5162.
    for (uint32_t s = 0; s < 8; ++s) f.push_back(Half(p + 5146 + 2 * s, 0xFFFF, "path.sections[" + std::to_string(s) + "]"));
    // The first 56 bytes of a ring entry are owned. Entries lie 64 bytes apart, so the last eight
    // bytes of each are kept.
    const std::vector<Field> entry = {
        K(0, kZero, "point.x"), K(4, kZero, "point.y"), K(8, kZero, "point.z"), K(12, kOne, "entryFactor"),
        Word(16, 0xFFFFFFFFu, "section, slice"), Word(20, 0xFFFFFFFFu, "entryLane"), K(24, kZero, "lineOffset"),
        K(28, kZero, "frameShift"), K(32, kZero, "lowLimit"), K(36, kZero, "highLimit"), K(40, kZero, "lowBound"),
        K(44, kZero, "highBound"), K(48, kZero, "laneOffset"), Word(52, 0, "sliceRecord"),
    };
    // The ring is reset in full, whatever the entry count was. It runs from 16 to 16 + 64 * 80 =
    // 5136, where entryCount begins, so a changed size or number of entries must still meet that
    // offset.
    for (uint32_t k = 0; k < 80; ++k)
        for (const Field& x : entry)
            f.push_back({p + 16 + 64 * k + x.offset, x.bytes, x.k, x.literal,
                         "path.ring[" + std::to_string(k) + "]." + x.name});
    const std::vector<Field> corner = {
        Word(0, 0, "profile"), Word(4, 0, "points"), Half(8, 0, "cornerId"), Half(10, 0, "startIndex"),
        Half(12, 0, "endIndex"), Half(14, 0, "nextPoint"), K(16, kOne, "turnSign"), K(20, kZero, "cornerRoom"),
        Word(24, 0, "+24"), K(28, kZero, "entrySlope"), K(32, kZero, "exitSlope"), Byte(36, 0, "entryJoined"),
        Byte(37, 0, "exitJoined"), Word(40, 0, "cornerKind"),
    };
    // Eight corners of 44 bytes from 5164 end at 5516, where stepTime begins. Bytes 38 and 39 of
    // each lie between the two flags and cornerKind and are not owned.
    for (uint32_t c = 0; c < 8; ++c)
        for (const Field& x : corner)
            f.push_back({p + 5164 + 44 * c + x.offset, x.bytes, x.k, x.literal,
                         "path.corner[" + std::to_string(c) + "]." + x.name});
    return f;
}

// Reads narrow fields as unsigned, so they widen with zeros and match the literals: a half of
// 0xFFFF compares as 65535, where a signed read would give 0xFFFFFFFF.
uint32_t Read(const test_support::GuestImage& image, uint32_t at, uint32_t bytes) {
    switch (bytes) {
        case 1: return image.Read<uint8_t>(at);
        case 2: return image.Read<uint16_t>(at);
        default: return image.Read<uint32_t>(at);
    }
}

// Copies a raw stretch of guest memory, zero bytes included, so that one comparison covers a whole
// range.
std::string Bytes(const test_support::GuestImage& image, uint32_t at, uint32_t size) {
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), image.base() + at, size);
    return bytes;
}

// The parameters are the form, native when true, and the slot of the driver that is reset.
class ResetFields : public ::testing::TestWithParam<std::tuple<bool, uint32_t>> {};

TEST_P(ResetFields, EveryOwnedFieldHoldsItsValueAndNothingElseChanges) {
    const auto [native, slot] = GetParam();
    // The seed changes with the slot, so each slot starts from other scrambled contents.
    const ResetWorld world(phys::ConstantSet::kScrambled, slot + 11);
    const auto& image = world.image();
    // The five constants must be five words, or a swapped one would not show.
    const std::vector<uint32_t> constants = {Read(image, kZero, 4), Read(image, kOne, 4), Read(image, kFar, 4),
                                             Read(image, kGap, 4), Read(image, kContact, 4)};
    for (size_t i = 0; i < constants.size(); ++i)
        for (size_t j = i + 1; j < constants.size(); ++j) ASSERT_NE(constants[i], constants[j]);

    const test_support::GuestImage before = image.Clone();
    PPCContext ctx = world.Context(Call::kReset, slot);
    {
        // The same entry point serves both forms and this switch picks the one that runs. Its
        // scope ends before the checks.
        test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        sub_8213AAA8(ctx, world.base());
    }

    const uint32_t d = world.Driver(slot);
    // Marks each byte a field covers. The loop after it demands that the unmarked bytes equal the
    // snapshot, so a field the reset gains has to be added to OwnedFields as well.
    std::vector<bool> owned(ai_drivers::kDriverSize, false);
    for (const Field& f : OwnedFields(d)) {
        const uint32_t expected = f.k != 0 ? Read(image, f.k, 4) : f.literal;
        EXPECT_EQ(Read(image, d + f.offset, f.bytes), expected) << f.name << " (+" << f.offset << ")";
        for (uint32_t b = 0; b < f.bytes; ++b) owned[f.offset + b] = true;
    }
    for (uint32_t at = 0; at < ai_drivers::kDriverSize; ++at)
        if (!owned[at]) {
            EXPECT_EQ(image.Read<uint8_t>(d + at), before.Read<uint8_t>(d + at))
                << "byte +" << at << " of the reset record is not the reset's";
        }

    // The six other records: the record each keeps about the reset driver is
    // cleared, every other byte of theirs kept.
    const uint32_t about = dr::kOthers + ai_drivers::other::kSize * slot;
    // Each driver keeps its record about the reset driver at the same index, the reset slot.
    // Taking the 172 and 40 used in OwnedFields, slot 2 gives byte 252: bytes 252 to 289 are
    // cleared, while 0 to 251 and everything from 290 on stay.
    for (uint32_t b = 0; b < ai_drivers::kDriverCount; ++b) {
        // The reset driver's own record was checked byte by byte above.
        if (b == slot) continue;
        const uint32_t o = world.Driver(b);
        std::vector<Field> cleared;
        ClearedOther(cleared, about, "driver " + std::to_string(b) + "'s other[" + std::to_string(slot) + "]");
        for (const Field& f : cleared)
            EXPECT_EQ(Read(image, o + f.offset, f.bytes), f.k != 0 ? Read(image, f.k, 4) : f.literal) << f.name;
        EXPECT_EQ(Bytes(image, o, about), Bytes(before, o, about)) << "driver " << b << " below the cleared record";
        EXPECT_EQ(Bytes(image, o + about + 38, ai_drivers::kDriverSize - about - 38),
                  Bytes(before, o + about + 38, ai_drivers::kDriverSize - about - 38))
            << "driver " << b << " from the cleared record's last two bytes on";
    }
}

// Two forms times seven slots give 14 tests, with names such as NativeSlot3.
INSTANTIATE_TEST_SUITE_P(FormsAndSlots, ResetFields,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0u, 7u)), [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Native" : "Translated") + "Slot" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
