// The line-up's tick on the line-up's small race: the module and its queue in
// scratch memory, the title's fade lengths from the shared constant set, the
// stage of type 2 as the current stage, and recording fakes for what the tick
// calls beyond the race's own readers: the AI drivers' settle test and clear,
// the fades, the placing for the start and the restart, the racers' update
// and the online layer's two senders. Every call lands in one trace.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lineup_fixture.h"
#include "race_wait_warning.h"
#include "records/message_tables.h"
#include "support/queued_messages.h"
#include "records/online_racers.h"
#include "records/overlay_quads.h"
#include "records/race_progress.h"
#include "support/fake_callees.h"
#include "support/title_constants.h"

PPC_FUNC(sub_821692C8);  // RaceRules::UpdateLineUp

namespace lineup_test {

namespace rm = ::race_rules_module;
namespace online = ::online_racers;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kLineUpModule = kScratch + 0x500000;
inline constexpr uint32_t kLineUpQueue = kScratch + 0x540000;
inline constexpr uint32_t kReadyWord = 0x826C6B04u;
// The controls' interruption machine's state and reason words.
inline constexpr uint32_t kInterruptionState = 0x826BAB3Cu;
inline constexpr uint32_t kInterruptionReason = 0x826BAB5Cu;
inline constexpr uint32_t kBystanderFlags = 0x40000800u;  // race flags the line-up never touches

namespace callee {
inline constexpr uint32_t kClearAll = 0x8213A140u;
inline constexpr uint32_t kAllSettled = 0x8213ADF8u;
inline constexpr uint32_t kFadeIn = 0x8209D038u;      // OverlayQuads::Set
inline constexpr uint32_t kFadeToBlack = 0x8209D0C8u; // OverlayQuads::SetToColor
inline constexpr uint32_t kPlaceForStart = 0x82171978u;
inline constexpr uint32_t kPlaceForRestart = 0x82171E50u;
inline constexpr uint32_t kUpdateRacers = 0x82165E20u;
inline constexpr uint32_t kSendToPeer = 0x8214AB48u;
inline constexpr uint32_t kSendTo = 0x8214AA70u;
}  // namespace callee

// One call the tick made: the callee's name and its r3 to r5 (for a send,
// r3 is the message's type byte and r4 the address).
struct Call {
    std::string name;
    uint32_t r3 = 0, r4 = 0, r5 = 0;
    bool operator==(const Call&) const = default;
};
inline void PrintTo(const Call& c, std::ostream* os) { *os << c.name << "(" << c.r3 << ", " << c.r4 << ", " << c.r5 << ")"; }

struct LineUp : Race {
    test_support::FakeCallees fakes{image};
    std::vector<Call> calls;
    uint32_t ai_settled = 1;        // what AiDrivers::AllSettled answers
    bool fade_keeps_running = false;  // a started fade leaves slot 0's counter set

    explicit LineUp(ConstantSet constants = ConstantSet::kScrambled) {
        test_support::physics::WriteTitleConstants(image, constants);
        race_wait_warning::g_waits.Clear();
        Record(callee::kClearAll, "ClearAll", 0);
        fakes.BindBody(callee::kAllSettled, [this](PPCContext& ctx, uint8_t*) {
            calls.push_back({"AllSettled"});
            ctx.r3 = ai_settled;
        });
        const auto fade = [this](const char* name) {
            return [this, name](PPCContext& ctx, uint8_t*) {
                calls.push_back({name, uint32_t(ctx.r3), uint32_t(ctx.r7)});
                if (fade_keeps_running) image.Write<uint32_t>(overlay_quads::kFallCounter, 7);
            };
        };
        fakes.BindBody(callee::kFadeIn, fade("FadeIn"));
        fakes.BindBody(callee::kFadeToBlack, fade("FadeToBlack"));
        Record(callee::kPlaceForStart, "PlaceForStart", 1);
        Record(callee::kPlaceForRestart, "PlaceForRestart", 1);
        Record(callee::kUpdateRacers, "UpdateRacers", 3);
        const auto send = [this](const char* name) {
            return [this, name](PPCContext& ctx, uint8_t*) {
                calls.push_back({name, image.Read<uint8_t>(uint32_t(ctx.r3) + online::message::kType), uint32_t(ctx.r4)});
            };
        };
        fakes.BindBody(callee::kSendToPeer, send("SendToPeer"));
        fakes.BindBody(callee::kSendTo, send("SendTo"));

        for (const uint32_t word : {rm::kPhase, rm::kStateTicks, rm::kWord9620, rm::kSettleCounter, rm::kWord9632,
                                    rm::kLineUpFlag, rm::kLineUpCounter})
            image.Write<uint32_t>(kLineUpModule + word, 0);
        image.Write<uint32_t>(kRaceData + rd::kRaceFlags, kBystanderFlags | 0x1u);
        image.Write<uint32_t>(kRaceData + rd::kSetupOrigin, 0);
        SetStageType(2);
        image.Write<uint32_t>(overlay_quads::kFallCounter, 0);
        image.Write<uint32_t>(overlay_quads::kRiseCounter, 0);
    }

    // Records the callee's name and its first `arguments` of r3 to r5.
    void Record(uint32_t address, const char* name, int arguments) {
        fakes.BindBody(address, [this, name, arguments](PPCContext& ctx, uint8_t*) {
            calls.push_back({name, arguments > 0 ? uint32_t(ctx.r3) : 0, arguments > 1 ? uint32_t(ctx.r4) : 0,
                             arguments > 2 ? uint32_t(ctx.r5) : 0});
        });
    }
    void SetStageType(uint32_t type) const {
        image.Write<uint32_t>(kRaceData + rd::kStages + rd::stages::kRecords + rd::stage::kType, type);
    }
    void Online(uint32_t stage_type = 2) const {
        image.Write<uint32_t>(kRaceData + rd::kSetupOrigin, 6);
        SetStageType(stage_type);
    }
    // A racer whose collision object reports a contact: it has not settled.
    void Moving(uint32_t racer, bool moving) const {
        image.Write<uint32_t>(kCollisions + 0x400 * racer + 240, moving ? 1u : 0u);
    }

    void Tick() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kLineUpModule;
        ctx.r4 = kLineUpQueue;
        sub_821692C8(ctx, image.base());
    }
    std::vector<uint32_t> Posted() const { return test_support::QueuedIds(image, kLineUpQueue); }
    uint32_t Word(uint32_t offset) const { return image.Read<uint32_t>(kLineUpModule + offset); }
    void SetWord(uint32_t offset, uint32_t value) const { image.Write<uint32_t>(kLineUpModule + offset, value); }
    uint32_t RaceFlags() const { return image.Read<uint32_t>(kRaceData + rd::kRaceFlags); }
    std::vector<Call> TakeCalls() { return std::exchange(calls, {}); }
};

}  // namespace lineup_test
