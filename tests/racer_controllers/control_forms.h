// What the control primitives' tests share: the caller's stack with stale
// words in it, the contexts that enter the primitives, the natives run
// through a Calls record over the context, and the AI drives as the AI
// driver saw them. The translated frames' words a native does not write are
// flow_frame_masks.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/racer_control.h"
#include "records/race_flow.h"
#include "flow_frame_masks.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/race_flow_image.h"

namespace control_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::race_flow::Racer;

namespace rf = ::race_flow;

// The r1 the primitives are entered with, and the return address in the
// link register.
inline constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x800;
inline constexpr uint32_t kCallerReturn = 0x8215FC34u;
// How far below kCallerR1 the stack holds stale words.
inline constexpr uint32_t kStaleDepth = 0x1000;

// The stale byte the stack holds at an address before a primitive runs:
// never 0, so that a word read where nothing was written shows.
inline uint8_t StaleByte(uint32_t address) { return static_cast<uint8_t>(0x5B ^ (address * 7) ^ (address >> 8)) | 1; }

inline void FillStack(const GuestImage& image) {
    for (uint32_t address = kCallerR1 - kStaleDepth; address < kCallerR1; ++address)
        image.Write<uint8_t>(address, StaleByte(address));
}

// A context at kCallerR1 whose kept registers hold patterns.
inline PPCContext EntryContext() {
    PPCContext ctx = test_support::MakeContext(kCallerR1);
    ctx.lr = kCallerReturn;
    for (unsigned n = 14; n < 32; ++n) ctx.gpr(n) = 0xC0DE000000000000ull | (uint64_t{n} << 8);
    return ctx;
}

// A native run as its native caller runs it: a Calls record over the
// context and image it is given.
template <class Native>
void WithCalls(PPCContext& ctx, uint8_t* base, Native&& native) {
    guest::GuestEnv env{&ctx, base};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    native(calls);
}

// One AI drive as AiDriver::Update met it, with the return address
// AiDriver::DriveCar was entered with (its saved link register word).
struct SeenDrive {
    uint32_t vehicle;
    uint32_t hold;
    uint32_t output;
    uint32_t r1;  // AiDriver::DriveCar's frame
    uint32_t return_address;
    bool operator==(const SeenDrive&) const = default;
};

// The drives FakeAi answers, each with the return address read off the
// drive's frame as it ran; `after_each` runs after every drive.
class SeenDrives {
public:
    explicit SeenDrives(test_support::race_flow::FakeAi& ai) {
        ai.OnDrive([this](uint8_t* base, const test_support::race_flow::FakeAi::Drive& drive) {
            const uint32_t entry_r1 = drive.r1 + rf::frame::kDriveCar;
            drives.push_back({drive.vehicle, drive.hold, drive.output, drive.r1,
                              guest::load_be<uint32_t>(base, entry_r1 - 8)});
            if (after_each) after_each(base, drives.size());
        });
    }

    std::vector<SeenDrive> drives;
    std::function<void(uint8_t* base, size_t drives_so_far)> after_each;
};

// The drive a primitive asks for when its own frame lies `frame` below the
// r1 it was handed (`caller_r1`): the AI output at `output_offset` of that
// frame, AiDriver::DriveCar's frame below it.
inline SeenDrive DriveFrom(uint32_t caller_r1, uint32_t frame, uint32_t output_offset, uint32_t vehicle, uint32_t hold,
                           uint32_t return_address) {
    const uint32_t own = caller_r1 - frame;
    return {vehicle, hold, own + output_offset, own - rf::frame::kDriveCar, return_address};
}

inline std::ostream& operator<<(std::ostream& out, const SeenDrive& d) {
    return out << "drive(vehicle " << d.vehicle << ", hold " << d.hold << ", output 0x" << std::hex << d.output
               << ", r1 0x" << d.r1 << ", return 0x" << d.return_address << std::dec << ")";
}

}  // namespace control_test
