// The pools image (car_specs/pools_fixture.h) with the car body's own
// handlers bound where the pools call kind 0's set-up and release, pool A's
// kind-0 objects taking their parameter data as the title's set-up does
// (the 3,696-byte copy to the object's +32), ModelDraw::BuildData faked so
// that a body's data says which parameter block it was built from, and the
// built callees the body's steps name recorded while they run. A test
// compares the recorded steps with the ones it expects through Steps().
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_specs/pools_fixture.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "support/fake_callees.h"
#include "support/title_constants.h"

// The built callees as the stand-ins wrap them (stand_ins.cpp).
extern "C" void __real_sub_82594050(PPCContext& __restrict ctx, uint8_t* base);  // ListNode::ListNode
extern "C" void __real_sub_825940B0(PPCContext& __restrict ctx, uint8_t* base);  // ListNode::~ListNode
extern "C" void __real_sub_820D45B0(PPCContext& __restrict ctx, uint8_t* base);  // ModelDraw::ComputeParamFloats
extern "C" void __real_sub_820D0A98(PPCContext& __restrict ctx, uint8_t* base);  // ModelDraw::InitFloatTables
extern "C" void __real_sub_820C42C8(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::ClaimA
extern "C" void __real_sub_820C4338(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::CallClaimedA
extern "C" void __real_sub_820C4488(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::CallA

namespace car_body_fixture {

namespace cb = car_body;
namespace fn = car_model_fn;
namespace pf = pools_fixture;
namespace sc = car_specs::scene;

// The scene record the pools work on (the word at 0x826C2E44 holds it).
inline constexpr uint32_t kScene = pf::kScene;

// Pool A's kind-0 set-up and release handlers.
inline constexpr uint32_t kSetUpA0 = pf::kSetUpA[0];
inline constexpr uint32_t kReleaseA0 = pf::kReleaseA[0];

// The bodies, 8 KiB apart, and two car models' parameter blocks (a car
// model's +48).
inline constexpr uint32_t kBodies = 0x40800000u;
inline constexpr uint32_t kBodyStride = 0x2000u;
inline constexpr uint32_t kSourceA = 0x40A00000u;
inline constexpr uint32_t kSourceB = 0x40A02000u;

// The test's context: r1 on entry, and the return address Pools::Call hands.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
inline constexpr uint32_t kCallerLr = 0x82100004u;

// What the BuildData fake writes at offset o of a body's data built from
// `source`: a word no other source or offset gives.
inline uint32_t BuiltWord(uint32_t source, uint32_t o) { return (source ^ 0x5A5A0000u) + o * 0x01000193u; }

// One step a body's function takes: the callee and the registers it is
// entered with; a register left at kAny is not compared.
inline constexpr uint64_t kAny = 0xA11A11A11A11A11Aull;
struct Step {
    uint32_t callee;
    uint64_t r3 = kAny, r4 = kAny, r5 = kAny, r6 = kAny;
    uint64_t lr = kAny, r1 = kAny;
};

class CarBodies : public pf::Pools {
protected:
    CarBodies() {
        test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kPlausible);
        // The pools reach kind 0's handlers through the lookup table: the
        // built ones, recorded.
        fakes_.Bind(fn::kClaimAWithData, [](PPCContext& ctx, uint8_t* base) { sub_820DB818(ctx, base); });
        fakes_.Bind(fn::kOnClaimedB0, [](PPCContext& ctx, uint8_t* base) { sub_820DB6C0(ctx, base); });
        // r3 = the object, r4 = the body's data: copied to the object's +32.
        fakes_.Bind(kSetUpA0, [](PPCContext& ctx, uint8_t* base) { sub_820D3C70(ctx, base); });
        fakes_.Bind(kReleaseA0);
        fakes_.BindBody(fn::kBuildData, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t to = static_cast<uint32_t>(ctx.r3), from = static_cast<uint32_t>(ctx.r4);
            for (uint32_t o = 0; o < ::model_params::kSize; o += 4)
                guest::store_be<uint32_t>(base, to + o, BuiltWord(from, o));
        });
        fakes_.BindBody(fn::kListNode, &__real_sub_82594050);
        fakes_.BindBody(fn::kListNodeDestruct, &__real_sub_825940B0);
        fakes_.BindBody(fn::kComputeParamFloats, &__real_sub_820D45B0);
        fakes_.BindBody(fn::kInitFloatTables, &__real_sub_820D0A98);
        fakes_.BindBody(fn::kClaimA, &__real_sub_820C42C8);
        fakes_.BindBody(fn::kCallClaimedA, &__real_sub_820C4338);
        fakes_.BindBody(fn::kCallA, &__real_sub_820C4488);
    }

    static uint32_t Body(uint32_t n) { return kBodies + kBodyStride * n; }

    // Constructs `count` bodies into the scene's kind-0 list and numbers
    // them as the scene's set-up does; answers their addresses.
    std::vector<uint32_t> ConstructBodies(uint32_t count) {
        std::vector<uint32_t> bodies;
        for (uint32_t n = 0; n < count; ++n) {
            Call(&sub_820DB770, Body(n), ListB(0));
            image_.Write<uint32_t>(Body(n) + cb::kIndex, n);
            bodies.push_back(Body(n));
        }
        return bodies;
    }

    // The kind-0 claim of pool B as a car model makes it, then the set-up
    // with the parameter block `source`; answers the claimed index.
    uint32_t ClaimAndSetUp(uint32_t source) {
        const auto claimed = static_cast<uint32_t>(Call(&sub_820C5AB0, kScene, 0).r3);
        const PPCContext after = Call(&sub_820C5B28, kScene, 0, claimed, source);
        EXPECT_NE(static_cast<uint32_t>(after.r3), 0u) << "a claimed body is set up";
        return claimed;
    }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // The number of calls recorded so far: where a later Steps() starts.
    size_t Mark() const { return fakes_.Calls().size(); }

    // "" when the calls recorded from `from` on are the expected steps,
    // else the first step that differs, by its number and field.
    std::string Steps(size_t from, const std::vector<Step>& expected) const {
        const auto calls = fakes_.Calls();
        const size_t got = calls.size() - from;
        for (size_t i = 0; i < expected.size() || i < got; ++i) {
            if (i >= got) return fmt::format("step {}: 0x{:08X} expected, no more calls", i, expected[i].callee);
            const auto& call = calls[from + i];
            if (i >= expected.size()) return fmt::format("step {}: an extra call of 0x{:08X}", i, call.address);
            const Step& e = expected[i];
            if (call.address != e.callee)
                return fmt::format("step {}: 0x{:08X} called, 0x{:08X} expected", i, call.address, e.callee);
            const PPCContext& c = call.at_entry;
            const std::pair<const char*, std::pair<uint64_t, uint64_t>> fields[] = {
                {"r3", {c.r3, e.r3}}, {"r4", {c.r4, e.r4}}, {"r5", {c.r5, e.r5}},
                {"r6", {c.r6, e.r6}}, {"lr", {c.lr, e.lr}}, {"r1", {c.r1, e.r1}}};
            for (const auto& [name, values] : fields) {
                if (values.second == kAny) continue;
                if (static_cast<uint32_t>(values.first) != static_cast<uint32_t>(values.second))
                    return fmt::format("step {} (0x{:08X}): {} = 0x{:08X}, 0x{:08X} expected", i, e.callee, name,
                                       static_cast<uint32_t>(values.first), static_cast<uint32_t>(values.second));
            }
        }
        return "";
    }
};

}  // namespace car_body_fixture
