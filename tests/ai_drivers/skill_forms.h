// The skill suites' shared pieces: a driver with a parameter record and a
// skill table in the AI image, the race situations the trigger conditions
// read, and each skill function run in its translated and native forms from
// one register context.
#pragma once

#include <cstdint>

#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/skill.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/physics_fixture.h"

namespace ai_drivers_skill_test {

namespace ai = test_support::ai;
namespace phys = test_support::physics;
namespace sk = ai_drivers::skill;
namespace dr = ai_drivers::driver;
namespace rr = ai_drivers::race_rules;

inline constexpr uint32_t kEntryScaleWord = 0x8200805Cu;  // K(0x8200805C), the entry value's scale
inline constexpr uint32_t kStartingBonusWord = 0x82002A0Cu;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
inline constexpr uint64_t kUpperGarbage = 0xA5A5A5A500000000ull;  // not read: the addresses are words
inline constexpr uint64_t kF1Sentinel = 0x7FF4000000000123ull;    // a signalling NaN no skill step makes
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kSlot = 2;
inline constexpr int16_t kDriverNumber = 5;

uint32_t Low(uint64_t reg);

// A driver record in slot 2 of a placed driver table; its parameter record
// (data-table item 1, driver number 5) and its skill table when asked for.
class SkillWorld {
public:
    explicit SkillWorld(phys::ConstantSet set = phys::ConstantSet::kScrambled);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t driver() const { return driver_; }
    uint32_t skill() const { return driver_ + dr::kSkill; }
    uint32_t State(uint32_t k) const { return skill() + sk::kTriggers + 4 * k; }

    // The parameter record with the given skill table, bound at driver + 500;
    // answers the skill table's address.
    uint32_t BindParams(const ai::ParamsValues& values = {}) const;
    // The skill block's source, enabled word and bonus.
    void SetBlock(uint32_t source, uint32_t enabled, float bonus) const;
    // Every byte of the skill block a different value, so that a field left
    // unwritten or written wrongly shows.
    void ScrambleBlock() const;

    // The situations the conditions read.
    void Gap(float gap) const;
    void GapBits(uint32_t bits) const;
    void Clock(uint32_t ticks) const;  // a race rules record of no entries but the clock
    // One race rules entry for the driver's number: its value word (+784)
    // and its f32 (+824); binds a parameter record when none is bound.
    void Entry(int32_t value, float word) const;
    void EntryWordBits(uint32_t bits) const;
    void TargetInCorner(uint32_t word) const;
    void Vehicle(bool present, uint32_t flags6152) const;
    void PassedByPlayer(int16_t n) const;
    void PassedPlayer(int16_t n) const;
    void FirstInputWord(uint32_t word) const;

    // A context on the test stack with the flush bits set, f1 the sentinel.
    static PPCContext Context();

private:
    ai::AiImage ai_;
    uint32_t driver_;
};

// The forms: the translated ones with the switch off, the natives with it
// on, each from the same context. The natives clear the flush bits first, as
// every entry into native AI code does.
void TranslatedEntryWord(PPCContext& c, uint8_t* base);
void NativeEntryWord(PPCContext& c, uint8_t* base);
void TranslatedEntryValue(PPCContext& c, uint8_t* base);
void NativeEntryValue(PPCContext& c, uint8_t* base);
void TranslatedStarts(PPCContext& c, uint8_t* base);
void NativeStarts(PPCContext& c, uint8_t* base);
void TranslatedEnds(PPCContext& c, uint8_t* base);
void NativeEnds(PPCContext& c, uint8_t* base);
void TranslatedUpdate(PPCContext& c, uint8_t* base);
// UpdateSkill as its callers hand it over: r3 the result, f1 the value only
// when a trigger of kind 6 or 7 set it.
void NativeUpdate(PPCContext& c, uint8_t* base);

// The frame words a translated trigger test and the update may leave
// different: back chains, saved LR and saved registers.
test_support::ScratchMask TriggerFrames();
test_support::ScratchMask UpdateFrames();

}  // namespace ai_drivers_skill_test
