/*
 * Builds the guest memory the stage suites start from and enters the stage functions on it.
 * FillList lays out a list whose stages can be told apart, DistinctStage and WriteStage prepare a
 * stage for CallPut to pass by value, and ReadStage fetches one back for comparison. The StageList
 * constructor fakes two callees, so the functions under test run without them. The helpers write
 * to the image they are given, except InitialisedRankTable, which works on a clone.
 */
#include "stages_fixture.h"

#include <cstring>

#include "support/differential.h"
#include "support/stand_in.h"

// RaceSetup::Fill, which FillSetup calls, is faked whether it is built or not.
QEL_TEST_STAND_IN(82101A10)

namespace stages_test {

uint32_t RacerIdOf(uint32_t stage, uint32_t slot) { return 0x1000u * (stage + 1) + slot; }
uint32_t RacerWordOf(uint32_t stage, uint32_t slot) { return 0x2000u * (stage + 1) + slot; }
uint32_t RacersIn(uint32_t stage) { return stage < 3 ? stage + 1 : 0; }
uint32_t TypeOf(uint32_t stage) { return stage < 3 ? 2 + stage % 2 : stage + 3; }

void FillList(const GuestImage& image, uint32_t count, uint32_t current) {
    // The loop ignores `count`, so a count no list could have, such as -1, is merely stored in the
    // count word.
    for (uint32_t k = 0; k < rd::stages::kRecordCount; ++k) {
        // The pattern goes in first and covers the whole record; type, slots and racer count then
        // replace their words. Stage 9 holds 0x5A090008 at +8, for example, unless one of those
        // lies there.
        for (uint32_t offset = 0; offset < rd::stages::kRecordSize; offset += 4)
            image.Write<uint32_t>(StageAt(k) + offset, 0x5A000000u | k << 16 | offset);
        image.Write<uint32_t>(StageAt(k) + rd::stage::kType, TypeOf(k));
        for (uint32_t slot = 0; slot < rd::stage::kSlotCount; ++slot) {
            const bool used = slot < RacersIn(k);
            image.Write<uint32_t>(SlotAt(k, slot), used ? RacerIdOf(k, slot) : rd::stage::kEmptyId);
            image.Write<uint32_t>(SlotAt(k, slot) + rd::stage::kSlotWord,
                                  used ? RacerWordOf(k, slot) : rd::stage::kEmptyWord);
        }
        image.Write<uint32_t>(StageAt(k) + rd::stage::kRacerCount, RacersIn(k));
    }
    image.Write<uint32_t>(kCountWord, count);
    image.Write<uint32_t>(kCurrentWord, current);
}

StageBytes DistinctStage(uint8_t seed) {
    StageBytes stage{};
    // Since 7 is odd, the products differ modulo 256 and no two of the 80 bytes are equal, even
    // after wrapping: seed 0x40 gives 0xFD at byte 27 and 0x04 at byte 28.
    for (uint32_t b = 0; b < stage.size(); ++b) stage[b] = static_cast<uint8_t>(seed + 7 * b);
    return stage;
}

void WriteStage(const GuestImage& image, uint32_t address, const StageBytes& stage) {
    image.WriteBytes(address, stage);
}

StageBytes ReadStage(const GuestImage& image, uint32_t address) {
    StageBytes stage{};
    for (uint32_t b = 0; b < stage.size(); ++b) stage[b] = image.Read<uint8_t>(address + b);
    return stage;
}

PPCContext CallPut(const GuestImage& image, uint32_t list, uint32_t stored, uint32_t index, PPCContext ctx) {
    // The pattern below covers r1 + 16 to r1 + 111, the stage's stack part and the index slot
    // included, so it must be written before them.
    const auto caller_r1 = static_cast<uint32_t>(ctx.r1);
    // Whatever the caller's frame held before: Put must not read it as stage.
    for (uint32_t at = 16; at < kPutSlotsEnd; at += 4) image.Write<uint32_t>(caller_r1 + at, 0xA5A50000u | at);
    ctx.r3 = list;
    for (uint32_t k = 0; k < kPutRegisterBytes / 8; ++k) ctx.gpr(4 + k) = image.Read<uint64_t>(stored + 8 * k);  // ld
    for (uint32_t b = kPutRegisterBytes; b < rd::stages::kRecordSize; b += 8)
        image.Write<uint64_t>(caller_r1 + kPutStackPart + (b - kPutRegisterBytes), image.Read<uint64_t>(stored + b));
    // The cast to int32_t is what extends the sign: -1 becomes 0xFFFFFFFFFFFFFFFF, where widening
    // the unsigned value would give 0x00000000FFFFFFFF.
    const auto sign_extended = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(index)));
    image.Write<uint64_t>(caller_r1 + kPutIndexSlot, sign_extended);
    ctx.lr = kReturnAddress;
    sub_820FFB60(ctx, image.base());
    return ctx;
}

std::array<uint8_t, 408> InitialisedRankTable(const GuestImage& image) {
    const GuestImage scratch = image.Clone();
    // Clear of the stage kept at kStoredStage, 0x1000 bytes lower.
    const uint32_t table = kOut + 0x2000;
    for (uint32_t b = 0; b < 408; ++b) scratch.Write<uint8_t>(table + b, 0);
    Call(scratch, &sub_82105C90, {table});
    std::array<uint8_t, 408> bytes{};
    for (uint32_t b = 0; b < bytes.size(); ++b) bytes[b] = scratch.Read<uint8_t>(table + b);
    return bytes;
}

StageList::StageList() {
    // Entry76::Clear is not in this suite's area: RankTable::Init's call of it
    // is answered and recorded.
    fakes_.Bind(fn::kEntry76Clear);
    // The fake set-up fill leaves its key and type at the record's first two
    // words, so that where it was called shows in memory.
    fakes_.BindBody(fn::kSetupFill, [](PPCContext& ctx, uint8_t* base) {
        // Guest memory is big-endian, hence store_be. Writing through the base it is handed puts
        // the marks in the image that made the call, even a clone.
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, static_cast<uint32_t>(ctx.r5));
    });
}

}  // namespace stages_test
