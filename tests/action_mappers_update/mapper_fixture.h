// A mapper in guest memory the way construction leaves it, over a values
// block and a processor held word the tests set, in an engine client list;
// the title's constants written with values of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "action_mappers/flags.h"
#include "debug/flags.h"
#include "frame_pacing/flags.h"
#include "input_hooks/flags.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace action_mappers_test {

using test_support::GuestImage;
using test_support::kScratch;

// The title's constants as these tests set them.
constexpr float kZero = 0.0f;
constexpr float kOne = 1.0f;
constexpr float kNeg = -1.0f;
constexpr float kRawScale = 32000.0f;
constexpr float kPairScale = 0.5f;
constexpr float kPairBias = 0.5f;
constexpr float kUnsignedScale = 1.0f / 32000.0f;
constexpr float kCentre = 16000.0f;
constexpr float kCentredScale = 1.0f / 16000.0f;

constexpr uint32_t kList = kScratch + 0x100;
constexpr uint32_t kRepeatTable = kScratch + 0x200;  // {reset, ActionRepeat::Update}
constexpr uint32_t kCurveTable = kScratch + 0x210;   // {reset, ActionCurve::Apply}
constexpr uint32_t kValues = kScratch + 0x400;       // 40 floats per pad, 0x100 apart
constexpr uint32_t kFirstMapper = kScratch + 0x10000;
constexpr uint32_t kMapperStride = 0x1000;

inline uint32_t MapperAt(uint32_t n) { return kFirstMapper + kMapperStride * n; }
inline uint32_t ValuesOf(uint32_t n) { return kValues + 0x100 * n; }
inline uint32_t ProcessorHeld(uint32_t mapper) { return mapper + action_mappers::kProcessor + 272; }

// The stack scratch of the translated forms (frames below the test's r1).
inline test_support::ScratchMask StackScratch() {
    return test_support::ScratchMask{{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}}};
}

// The functions the tests reach through tables of virtual operations, as the
// program's function table places them at start-up.
inline void PlaceTableFunctions(const GuestImage& image) {
    image.PlaceInLookupTable(0x8210B568, &sub_8210B568);
    image.PlaceInLookupTable(0x8210B5B8, &sub_8210B5B8);
    image.PlaceInLookupTable(0x8210B6E8, &sub_8210B6E8);
    image.PlaceInLookupTable(0x8210BE70, &sub_8210BE70);
}

inline void WriteConstants(const GuestImage& image) {
    PlaceTableFunctions(image);
    image.Write<float>(0x82000A34, kZero);
    image.Write<float>(0x82000A30, kOne);
    image.Write<float>(0x82001BE0, kNeg);
    image.Write<float>(0x82007F58, kRawScale);
    image.Write<float>(0x82007F5C, kPairScale);
    image.Write<float>(0x82001BE4, kPairBias);
    image.Write<float>(0x82002BD4, kUnsignedScale);
    image.Write<float>(0x82007F64, kCentre);
    image.Write<float>(0x82007F60, kCentredScale);
    image.Write<uint32_t>(kRepeatTable, 0x8243DC88);
    image.Write<uint32_t>(kRepeatTable + 4, 0x8210B568);
    image.Write<uint32_t>(kCurveTable, 0x82106540);
    image.Write<uint32_t>(kCurveTable + 4, 0x8210B5B8);
}

// One mapper with every action enabled, the partner pairs, every action of
// kind 1, thresholds on 0.5 / off 0.25, no lockout, repeats of delay 20 and
// period 3, curves of dead zone 0.1 around 0 saturating at 1.
inline void WriteMapper(const GuestImage& image, uint32_t n) {
    using namespace action_mappers;
    const uint32_t m = MapperAt(n);
    image.Write<uint32_t>(m + kClientKind, kMapperClientKind);
    image.Write<uint32_t>(m + kEnablePointer, m + kEnable);
    image.Write<uint32_t>(m + kLockoutPartnerPointer, m + kPartner);
    image.Write<uint32_t>(m + kAnalogKindPointer, m + kAnalogKind);
    image.Write<uint32_t>(m + kAnalogPartnerPointer, m + kPartner);
    for (uint32_t i = 0; i < kActionCount; ++i) {
        image.Write<uint32_t>(m + kEnable + 4 * i, 1);
        image.Write<uint32_t>(m + kAnalogKind + 4 * i, 1);
        image.Write<uint32_t>(m + kPartner + 4 * i, PartnerOf(i));
        image.Write<uint32_t>(m + kRepeatPointers + 4 * i, RepeatOf(m, i));
        image.Write<uint32_t>(RepeatOf(m, i), kRepeatTable);
        image.Write<uint32_t>(RepeatOf(m, i) + kRepeatDelay, 20);
        image.Write<uint32_t>(RepeatOf(m, i) + kRepeatPeriod, 3);
        image.Write<uint32_t>(m + kCurvePointers + 4 * i, CurveOf(m, i));
        image.Write<uint32_t>(CurveOf(m, i), kCurveTable);
        image.Write<float>(CurveOf(m, i) + kCurveCentre, 0.0f);
        image.Write<float>(CurveOf(m, i) + kCurveDeadZone, 0.1f);
        image.Write<float>(CurveOf(m, i) + kCurveSaturation, 1.0f);
        image.Write<float>(StageOf(m, i) + kStageOn, 0.5f);
        image.Write<float>(StageOf(m, i) + kStageOff, 0.25f);
    }
    image.Write<uint32_t>(m + kPadValues, ValuesOf(n));
}

// The engine's client list holding `count` mappers, all bound.
inline void WriteList(const GuestImage& image, uint32_t count) {
    using namespace action_mappers;
    image.Write<uint32_t>(kEngineClientList, kList);
    image.Write<uint32_t>(kList, kClientListTable);
    for (uint32_t n = 0; n < count; ++n) {
        WriteMapper(image, n);
        if (n == 0) image.Write<uint32_t>(kList + kListFirstClient, MapperAt(0));
        else image.Write<uint32_t>(MapperAt(n - 1) + kClientNext, MapperAt(n));
    }
    if (count != 0) image.Write<uint32_t>(kList + kListLastClient, MapperAt(count - 1));
    image.Write<uint32_t>(kList + kListAdded + 8, count);
    image.Write<uint32_t>(kList + kListBound + 8, count);
}

// Saves and restores the switches the tests touch.
class SwitchGuard {
public:
    SwitchGuard()
        : native_(FLAGS_native_action_mappers_storage_().get()),
          by_tick_(FLAGS_input_mappers_by_tick_storage_().get()),
          pause_(FLAGS_log_pause_menu_storage_().get()),
          reads_(FLAGS_log_input_reads_storage_().get()) {}
    ~SwitchGuard() {
        FLAGS_native_action_mappers_storage_().set(native_);
        FLAGS_input_mappers_by_tick_storage_().set(by_tick_);
        FLAGS_log_pause_menu_storage_().set(pause_);
        FLAGS_log_input_reads_storage_().set(reads_);
    }

private:
    bool native_, by_tick_, pause_, reads_;
};

// Runs the override once on the image itself.
inline PPCContext RunOnce(const GuestImage& image, PPCFunc* function, uint32_t r3, bool native) {
    FLAGS_native_action_mappers_storage_().set(native);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.lr = 0x82107A00;
    function(ctx, image.base());
    return ctx;
}

}  // namespace action_mappers_test
