// What the racer-group drivers' tests share: the five drivers with their
// translated bodies, frames and natives; a context that enters one from the
// message pump; and recording fakes of the three callees (the control
// primitives and the player update) in one ordered list.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/group_drivers.h"
#include "records/race_flow.h"
#include "support/fake_callees.h"
#include "support/race_flow_image.h"

namespace drivers_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::race_flow::Racer;

// The callees' addresses.
inline constexpr uint32_t kDriveByAi = 0x8215F968u;
inline constexpr uint32_t kDriveByAiWithPad = 0x8215F7E8u;
inline constexpr uint32_t kPlayerUpdate = 0x821604C8u;

// A native driver in one shape: AllByAi takes no queue.
using NativeDriver = uint32_t (*)(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1,
                                  const racer_controllers::Calls& calls);

enum class Driver { kAllByAi, kAllByAiRacing, kPlayersAndHeldAi, kPlayersAndAi, kPlayersAndAiNoPause };

struct DriverInfo {
    const char* name;  // the title's name, as the error lines give it
    uint32_t address;
    PPCFunc* translated;
    uint32_t frame;
    NativeDriver native;  // null: translated only
};

inline uint32_t NativeAllByAi(uint8_t* base, uint32_t module, uint32_t, uint32_t r1,
                              const racer_controllers::Calls& calls) {
    return racer_controllers::AllByAi(base, module, r1, calls);
}

inline DriverInfo Info(Driver driver) {
    namespace rf = ::race_flow::frame;
    switch (driver) {
        case Driver::kAllByAi:
            return {"RaceFlow::AllByAi", 0x8215FA68u, __imp__sub_8215FA68, rf::kGroupDriver, NativeAllByAi};
        case Driver::kAllByAiRacing:
            return {"RaceFlow::AllByAiRacing", 0x8215FB08u, __imp__sub_8215FB08, rf::kAllByAiRacing, nullptr};
        case Driver::kPlayersAndHeldAi:
            return {"RaceFlow::PlayersAndHeldAi", 0x821606D0u, __imp__sub_821606D0, rf::kGroupDriver,
                    racer_controllers::PlayersAndHeldAi};
        case Driver::kPlayersAndAi:
            return {"RaceFlow::PlayersAndAi", 0x821607A0u, __imp__sub_821607A0, rf::kGroupDriver,
                    racer_controllers::PlayersAndAi};
        case Driver::kPlayersAndAiNoPause:
            return {"RaceFlow::PlayersAndAiNoPause", 0x82160880u, __imp__sub_82160880, rf::kGroupDriver,
                    racer_controllers::PlayersAndAiNoPause};
    }
    return {};
}

// The context the message pump hands a handler, which hands its module and
// queue on: r3 = the module, r4 = the queue, r1 on the test stack.
inline PPCContext DriverContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = test_support::race_flow::kModule;
    ctx.r4 = test_support::race_flow::kQueue;
    return ctx;
}

// Runs a driver's native as its native caller would, on the context's r3
// (module), r4 (queue) and r1, through a Calls record over the context;
// the result goes into r3 as the handlers' adapters leave it.
inline void RunNative(Driver driver, PPCContext& ctx, uint8_t* base) {
    guest::GuestEnv env{&ctx, base};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    ctx.r3 = Info(driver).native(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                 static_cast<uint32_t>(ctx.r1), calls);
}

// One call of a callee as it arrived: its argument registers (DriveByAi: r3
// vehicle, r4 hold; DriveByAiWithPad: r3 ignored, r4 vehicle, r5 hold, r6
// player; PlayerControl::Update: r3 car entry, r4 vehicle, r5 player, r6
// queue, r7 permission) and its r1.
struct CalleeCall {
    uint32_t callee;
    std::vector<uint32_t> args;
    uint32_t r1 = 0;

    bool operator==(const CalleeCall& other) const { return callee == other.callee && args == other.args; }
};

inline CalleeCall AiCall(uint32_t vehicle, uint32_t hold) { return {kDriveByAi, {vehicle, hold}}; }
inline CalleeCall PadCall(uint32_t queue, uint32_t vehicle, uint32_t player) {
    return {kDriveByAiWithPad, {queue, vehicle, 1, player}};
}
inline CalleeCall PlayerCall(uint32_t car_entry, uint32_t vehicle, uint32_t player, uint32_t queue,
                             uint32_t may_pause) {
    return {kPlayerUpdate, {car_entry, vehicle, player, queue, may_pause}};
}

inline std::ostream& operator<<(std::ostream& out, const CalleeCall& call) {
    out << (call.callee == kDriveByAi ? "DriveByAi(" : call.callee == kDriveByAiWithPad ? "DriveByAiWithPad(" : "PlayerControl::Update(");
    for (size_t k = 0; k < call.args.size(); ++k) out << (k ? ", " : "") << call.args[k];
    return out << ") at r1 " << std::hex << call.r1 << std::dec;
}

// Recording fakes of the three callees, bound as their bodies (the suite's
// stand-ins). The player update answers r3 from `update_results` in order
// (0 once they run out); `after_each` runs after every call.
class RecordedCallees {
public:
    explicit RecordedCallees(FakeCallees& fakes) {
        fakes.BindBody(kDriveByAi, Recorder(kDriveByAi, 2));
        fakes.BindBody(kDriveByAiWithPad, Recorder(kDriveByAiWithPad, 4));
        fakes.BindBody(kPlayerUpdate, Recorder(kPlayerUpdate, 5));
    }

    std::vector<CalleeCall> calls;
    std::vector<uint64_t> update_results;
    std::function<void(uint8_t* base)> after_each;

private:
    FakeCallees::Behaviour Recorder(uint32_t callee, unsigned argument_count) {
        return [this, callee, argument_count](PPCContext& ctx, uint8_t* base) {
            CalleeCall call{callee, {}, static_cast<uint32_t>(ctx.r1)};
            for (unsigned k = 0; k < argument_count; ++k) call.args.push_back(static_cast<uint32_t>(ctx.gpr(3 + k)));
            calls.push_back(call);
            if (callee == kPlayerUpdate) {
                ctx.r3 = next_result_ < update_results.size() ? update_results[next_result_] : 0;
                ++next_result_;
            }
            if (after_each) after_each(base);
        };
    }

    size_t next_result_ = 0;
};

}  // namespace drivers_test
