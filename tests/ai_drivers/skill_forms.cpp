// The skill suites' shared world and the two forms of each skill function.
#include "skill_forms.h"

#include <bit>

#include "ai_drivers_guest.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

// Arranges guest memory for a test and wraps the two forms of each skill function in adapters of
// one signature, so that a comparison can run either from the same registers and image. A test
// builds a SkillWorld, applies situations that write into its image, then takes a Context and
// fills in the address registers. Translated adapters pass the context straight on; native ones
// unpack the registers into arguments and put the answer back in r3 or f1. The frame masks at the
// end cover stack words on which the two forms may differ.
PPC_FUNC(__imp__sub_8213FCF8);

namespace ai_drivers_skill_test {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace {

constexpr uint32_t kParamsItem = 1;

kivo::cvar::BoolValue& Switch() { return FLAGS_native_ai_drivers_storage_(); }

}  // namespace

SkillWorld::SkillWorld(phys::ConstantSet set) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
}

// The driver number in `values` is overwritten with kDriverNumber, so that entries placed by Entry
// match; a test that needs another number must write it after this call.
uint32_t SkillWorld::BindParams(const ai::ParamsValues& values) const {
    ai::ParamsValues p = values;
    p.driver_number = kDriverNumber;
    const uint32_t item = ai_.PlaceParams(kParamsItem, p);
    image().Write<uint32_t>(driver_ + dr::kParams, item);
    return item + ai_drivers::params::kSkillTable;
}

void SkillWorld::SetBlock(uint32_t source, uint32_t enabled, float bonus) const {
    image().Write<uint32_t>(skill() + sk::kSource, source);
    image().Write<uint32_t>(skill() + sk::kEnabled, enabled);
    image().Write<float>(skill() + sk::kBonus, bonus);
}

void SkillWorld::ScrambleBlock() const {
    // The step 7 is odd, so the bytes cannot repeat within 256 of them; the sum wraps, giving 0xF9
    // at k = 8 and 0x00 at k = 9.
    for (uint32_t k = 0; k < 40; ++k) image().Write<uint8_t>(skill() + k, static_cast<uint8_t>(0xC1 + 7 * k));
}

void SkillWorld::Gap(float gap) const { image().Write<float>(driver_ + dr::kGapToPlayer, gap); }
// Takes raw bits so that a signalling NaN or a denormal reaches memory without passing through a
// float.
void SkillWorld::GapBits(uint32_t bits) const { image().Write<uint32_t>(driver_ + dr::kGapToPlayer, bits); }
void SkillWorld::Clock(uint32_t ticks) const { ai_.PlaceRaceRules({.clock = ticks}); }

void SkillWorld::Entry(int32_t value, float word) const {
    // A record already bound stays, with its skill table. A test that wants no record must
    // therefore clear the pointer after Entry, not before.
    if (image().Read<uint32_t>(driver_ + dr::kParams) == 0) BindParams();
    ai_.PlaceRaceRules({.entries = {{{.driver = kDriverNumber, .value = value, .word = word}}}, .used = 1});
}

void SkillWorld::EntryWordBits(uint32_t bits) const {
    // Must come first: Entry writes 0.0f to the same word and would wipe out the bits.
    Entry(0, 0.0f);
    image().Write<uint32_t>(ai::kRaceRules + rr::kEntries + rr::kEntryWord, bits);
}

void SkillWorld::TargetInCorner(uint32_t word) const { image().Write<uint32_t>(driver_ + dr::kTargetInCorner, word); }

void SkillWorld::Vehicle(bool present, uint32_t flags6152) const {
    if (!present) {
        image().Write<uint32_t>(driver_ + dr::kVehicle, 0);
        return;
    }
    const uint32_t car = ai_.PlaceCar(kSlot, {.flag_word_6152 = flags6152});
    image().Write<uint32_t>(driver_ + dr::kVehicle, car);
}

void SkillWorld::PassedByPlayer(int16_t n) const { image().Write<int16_t>(driver_ + dr::kPassedByPlayer, n); }
void SkillWorld::PassedPlayer(int16_t n) const { image().Write<int16_t>(driver_ + dr::kPassedPlayer, n); }

void SkillWorld::FirstInputWord(uint32_t word) const {
    ai_.PlaceCarInputs();
    // Input 0 is written although the driver sits in slot 2.
    image().Write<uint32_t>(ai::AiImage::CarInput(0), word);
}

PPCContext SkillWorld::Context() {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.fp_control = kFlushOnEntry;
    // The bit cast keeps the NaN's exact pattern; tests compare f1 as bits because a NaN never
    // equals itself.
    ctx.f1 = std::bit_cast<double>(kF1Sentinel);
    return ctx;
}

void TranslatedEntryWord(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch off(Switch(), false);
    ai_guest::AiSkill_EntryWord(c, base);
}
void NativeEntryWord(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(Switch(), true);
    guest::ClearFlushMode(c);
    // The cast to unsigned keeps a negative word from being sign-extended into r3's upper half:
    // -17 is left as 0xFFFFFFEF. f1 is not touched and keeps the sentinel.
    c.r3 = static_cast<uint32_t>(ai_drivers::SkillEntryWord(base, Low(c.r3)));
}
void TranslatedEntryValue(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch off(Switch(), false);
    ai_guest::AiSkill_EntryValue(c, base);
}
void NativeEntryValue(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(Switch(), true);
    guest::ClearFlushMode(c);
    c.f1 = ai_drivers::SkillEntryValue(base, Low(c.r3));
}
void TranslatedStarts(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch off(Switch(), false);
    ai_guest::AiSkill_TriggerStarts(c, base);
}
void NativeStarts(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(Switch(), true);
    guest::ClearFlushMode(c);
    double value = 0.0;
    bool value_set = false;
    // The start test needs only the driver and the trigger, so the state address in r3 is not
    // passed on and is simply replaced by the answer.
    c.r3 = ai_drivers::TriggerStarts(base, Low(c.r4), Low(c.r5), &value, &value_set);
    // Without this guard the 0.0 placeholder would replace the caller's f1 for kinds that compute
    // no entry value.
    if (value_set) c.f1 = value;
}
void TranslatedEnds(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch off(Switch(), false);
    ai_guest::AiSkill_TriggerEnds(c, base);
}
void NativeEnds(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(Switch(), true);
    guest::ClearFlushMode(c);
    double value = 0.0;
    bool value_set = false;
    // Here r3 is passed too, since the end test counts down in the state; it is read before the
    // answer overwrites it.
    c.r3 = ai_drivers::TriggerEnds(base, Low(c.r3), Low(c.r4), Low(c.r5), &value, &value_set) ? 1 : 0;
    if (value_set) c.f1 = value;
}
void TranslatedUpdate(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch off(Switch(), false);
    __imp__sub_8213FCF8(c, base);
}
void NativeUpdate(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(Switch(), true);
    guest::ClearFlushMode(c);
    double value = 0.0;
    bool value_set = false;
    c.r3 = ai_drivers::UpdateSkill(base, Low(c.r3), Low(c.r4), &value, &value_set);
    if (value_set) c.f1 = value;
}

test_support::ScratchMask TriggerFrames() {
    return phys::FrameWords(kEntryR1, {{.depth = 0,
                                        .size = ai_drivers::skill_frames::kTrigger,
                                        .saved_bytes = ai_drivers::skill_frames::kTriggerSaved}});
}

test_support::ScratchMask UpdateFrames() {
    namespace f = ai_drivers::skill_frames;
    // The trigger test runs beneath the update's own frame, so its frame starts kUpdate bytes
    // deeper rather than at depth 0 as in TriggerFrames.
    return phys::FrameWords(kEntryR1, {{.depth = 0, .size = f::kUpdate, .saved_bytes = f::kUpdateSaved},
                                       {.depth = f::kUpdate, .size = f::kTrigger, .saved_bytes = f::kTriggerSaved}});
}

}  // namespace ai_drivers_skill_test
