/*
 * Builds an action mapper in guest memory field by field and brings its state back to rest.
 * MapperConstruct writes the table pointers, lets ResetStages aim the mapper's internal pointers
 * at its own repeats and curves, then writes the lasting defaults over the first ones. ResetWords
 * and ResetAnalog finish the job and can also be called alone, but ResetWords follows the repeat
 * pointers, so ResetStages must have run on that mapper before. MapperConstructKnown tells a
 * caller whether these direct stores match the guest's virtual resets.
 */
#include "action_mappers/mapper_construct.h"

#include <array>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "input/input_processor.h"
#include "records/action_mapper.h"

namespace action_mappers {
namespace {

void Word(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
uint32_t Read(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// Partners of the indexes 2 to 23.
constexpr std::array<uint32_t, 22> kPartners{3,  2,  5,  4,  30, 30, 30, 30, 30, 30, 30,
                                             30, 30, 30, 17, 16, 19, 18, 21, 20, 23, 22};

// Indexes outside 2 to 23 and the middle ones, 6 to 15, have no partner. The rest form mutual
// pairs: 2 gives 3 and 3 gives 2. The range test comes first because i - 2 would wrap for 0 and 1.
uint32_t Partner(uint32_t i) { return (i >= 2 && i <= 23) ? kPartners[i - 2] : kNotMapped; }

// The repeats and curves pointed at their own objects, each reset, then given
// the first timing and shape; the stages cleared to Z.
void ResetStages(uint8_t* base, uint32_t m) {
    const uint32_t words = m + kWords;
    QEL_LOG_ONCE("sub_8210BB38 ActionMapper::InitRepeats");
    for (uint32_t i = 0; i < kActionCount; ++i) {
        const uint32_t repeat = RepeatOf(m, i);
        // The pointer has to be in place before ResetWords below, which reaches the counter
        // through it.
        Word(base, words + kWordsRepeatPointers + 4 * i, repeat);
        Word(base, repeat + kRepeatCounter, 0);
        Word(base, repeat + kRepeatDelay, 20);
        Word(base, repeat + kRepeatPeriod, 10);
    }
    ResetWords(base, words);
    QEL_LOG_ONCE("sub_8210BAB0 ActionMapper::InitCurves");
    const uint32_t analog = m + kAnalog;
    for (uint32_t i = 0; i < kActionCount; ++i) {
        const uint32_t curve = CurveOf(m, i);
        Word(base, analog + kAnalogBlockCurvePointers + 4 * i, curve);
        // Copied as a raw 32-bit word, so the constant's bits arrive without a float conversion.
        Word(base, curve + kCurveCentre, Read(base, kZeroConstant));
        Word(base, curve + kCurveDeadZone, Read(base, kZeroConstant));
        Word(base, curve + kCurveSaturation, Read(base, kOneConstant));
    }
    ResetAnalog(base, analog);
    for (uint32_t i = 0; i < kActionCount; ++i) {
        const uint32_t stage = StageOf(m, i);
        Word(base, stage + kStageOn, Read(base, kZeroConstant));
        Word(base, stage + kStageOff, Read(base, kZeroConstant));
        Word(base, stage + kStageLockout, 0);
        Word(base, stage + kStageCountdown, 0);
        guest::store_be<uint8_t>(base, stage + kStageState, 0);
    }
}

}  // namespace

bool MapperConstructKnown(uint8_t* base) {
    return Read(base, kRepeatTable) == kRepeatResetFunction && Read(base, kCurveTable) == kCurveResetFunction;
}

void MapperConstruct(uint8_t* base, uint32_t m, uint32_t pad) {
    QEL_LOG_ONCE("sub_8210C180 ActionMapper::ActionMapper");
    QEL_LOG_ONCE("sub_8210AE60 InputClient::InputClient");
    QEL_LOG_ONCE("sub_8259C6D0 ClientNode::ClientNode");
    Word(base, m + kClientKind, kMapperClientKind);
    Word(base, m + kClientNext, 0);
    // The three stores hit the same word, from base table to most derived; the last one is what
    // later virtual calls use.
    Word(base, m, kClientNodeTable);
    Word(base, m, kInputClientTable);
    Word(base, m, kMapperTable);
    for (uint32_t i = 0; i < kActionCount; ++i) Word(base, RepeatOf(m, i), kRepeatTable);
    for (uint32_t i = 0; i < kActionCount; ++i) Word(base, CurveOf(m, i), kCurveTable);
    input::InputProcessorConstruct(base, m + kProcessor);
    Word(base, m + kPad, pad);
    guest::store_be<uint8_t>(base, m + kBound, 0);
    QEL_LOG_ONCE("sub_8210C078 ActionMapper::ResetStages");
    ResetStages(base, m);

    for (uint32_t i = 0; i < kActionCount; ++i) {
        Word(base, m + kEnable + 4 * i, 1);
        // Indexes 0 to 23 get kind 1, a one-sided raw value; 24 to 29 get kind 2, a value around a
        // centre, as Analog in the update treats them.
        Word(base, m + kAnalogKind + 4 * i, i < 24 ? 1 : 2);
        Word(base, m + kPartner + 4 * i, Partner(i));
        const uint32_t repeat = RepeatOf(m, i);
        Word(base, repeat + kRepeatDelay, 20);
        // Replaces the period of 10 that ResetStages wrote; delay 20 and period 3 stay until a
        // setter or Configure changes them.
        Word(base, repeat + kRepeatPeriod, 3);
        const uint32_t curve = CurveOf(m, i);
        Word(base, curve + kCurveCentre, Read(base, kZeroConstant));
        Word(base, curve + kCurveDeadZone, Read(base, kZeroConstant));
        Word(base, curve + kCurveSaturation, Read(base, kOneConstant));
        const uint32_t stage = StageOf(m, i);
        Word(base, stage + kStageOn, Read(base, kDefaultOnConstant));
        Word(base, stage + kStageOff, Read(base, kDefaultOffConstant));
        Word(base, stage + kStageLockout, 0);
        Word(base, stage + kStageCountdown, 0);
        guest::store_be<uint8_t>(base, stage + kStageState, 0);
    }
    // Absolute guest addresses into this same mapper, so a byte copy elsewhere would still use
    // these tables. Both partner pointers name one table.
    Word(base, m + kEnablePointer, m + kEnable);
    Word(base, m + kLockoutPartnerPointer, m + kPartner);
    Word(base, m + kAnalogKindPointer, m + kAnalogKind);
    Word(base, m + kAnalogPartnerPointer, m + kPartner);
    ResetWords(base, m + kWords);
    ResetAnalog(base, m + kAnalog);
}

void ResetWords(uint8_t* base, uint32_t words) {
    QEL_LOG_ONCE("sub_8210B8A8 ActionMapper::ResetWords");
    for (uint32_t i = 0; i < kActionCount; ++i)
        Word(base, Read(base, words + kWordsRepeatPointers + 4 * i) + kRepeatCounter, 0);
    for (uint32_t offset = 0; offset < 24; offset += 4) Word(base, words + offset, 0);
}

void ResetAnalog(uint8_t* base, uint32_t analog) {
    QEL_LOG_ONCE("sub_8210B438 ActionMapper::ResetAnalog");
    for (uint32_t i = 0; i < kActionCount; ++i) {
        guest::store_be<uint16_t>(base, analog + 2 * i, 0);
        Word(base, analog + kAnalogBlockValues + 4 * i, Read(base, kZeroConstant));
    }
}

}  // namespace action_mappers
