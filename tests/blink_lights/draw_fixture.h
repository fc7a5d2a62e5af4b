// A small world for the blink lights' draws: the shared title words, a
// scene record, the camera passes and one blink lights record written by
// hand as the reset leaves it (every group's word +0 and the block's word
// +0 at the record's modes, the scene recorded), its lamps bound to
// distinct model words and node indexes, and a car draw block of distinct
// finite floats. The draws' callees are recording fakes where a test binds
// them; the others run as built.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "records/camera_pass.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace blink_draw_fixture {

using test_support::physics::ConstantSet;
namespace bl = blink_lights;
namespace bg = blink_group;
namespace bm = blink_modes;
namespace fn = blink_lights_fn;

inline constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
inline constexpr uint32_t kRecord = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kDrawBlock = test_support::kScratch + 0x20000u;  // S, the car's draw block
inline constexpr uint32_t kView = test_support::kScratch + 0x30000u;       // a view handed to a dispatcher
inline constexpr uint32_t kModels = test_support::kScratch + 0x100000u;    // lamp (g, k)'s model word
inline constexpr uint32_t kBlinkPass = 6;

// The model word and node index the fixture binds lamp k of group g to.
constexpr uint32_t LampModel(uint32_t g, uint32_t k) { return kModels + 0x1000u * g + 0x40u * k; }
constexpr uint32_t LampNode(uint32_t g, uint32_t k) { return 0x70000000u + 0x100u * g + k; }

inline uint32_t Lo(uint64_t reg) { return static_cast<uint32_t>(reg); }
inline uint32_t Bits(double f) { return std::bit_cast<uint32_t>(static_cast<float>(f)); }

class DrawWorld {
public:
    explicit DrawWorld(ConstantSet set, uint32_t record = kRecord, uint32_t mode = 1) : set_(set), record_(record) {
        test_support::physics::WriteTitleConstants(image, set);
        Put(blink_lights_k::kSceneGlobal, kScene);
        Put(kScene + blink_scene::kMode, mode);
        Put(kScene + blink_scene::kTimersStopped, 0);
        Put(kScene + blink_scene::kPass, kBlinkPass);
        Put(kScene + blink_scene::kDrawFlags, 0xF7u | blink_scene::kDrawBlinkLights);
        for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
            const uint32_t pass = camera_pass::Pass(n);
            for (uint32_t e = 0; e < 16; ++e)
                image.Write<float>(pass + camera_pass::kViewProjection + 4 * e, 0.5f * (n + 1) + 0.03125f * e);
            Put(pass + camera_pass::kEnabled, 1);
        }
        WriteRecord();
        for (uint32_t o = 0; o < car_draw_block::kSize; o += 4)
            image.Write<float>(kDrawBlock + o, 1.0f + 0.0078125f * static_cast<float>(o / 4));
    }

    uint32_t Record() const { return record_; }
    uint32_t Group(uint32_t g) const { return record_ + bl::Group(g); }
    uint32_t Modes() const { return record_ + bl::kModes; }
    uint32_t Lamp(uint32_t g, uint32_t k) const { return Group(g) + bg::Part(k); }

    // Entry e's mode and floats.
    void SetEntry(uint32_t e, int32_t mode, float a = 0.25f, float b = 0.5f, float c = 1.5f) const {
        Put(Modes() + bm::Mode(e), static_cast<uint32_t>(mode));
        image.Write<float>(Modes() + bm::A(e), a);
        image.Write<float>(Modes() + bm::B(e), b);
        image.Write<float>(Modes() + bm::C(e), c);
    }
    void SetTimer(uint32_t e, uint64_t value) const { image.Write<uint64_t>(record_ + bl::Timer(e), value); }
    uint64_t Timer(uint32_t e) const { return image.Read<uint64_t>(record_ + bl::Timer(e)); }

    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }
    ConstantSet set() const { return set_; }

    // A recording fake, in the log, then `then`.
    void Fake(uint32_t address, test_support::FakeCallees::Behaviour then = {}) {
        fakes.BindBody(address, log.Recording(address, std::move(then)));
    }
    // A stand-in's function recorded, then run as built.
    void Trace(uint32_t address, PPCFunc* built) {
        Fake(address, [built](PPCContext& ctx, uint8_t* base) { built(ctx, base); });
    }

    // Runs `function` with r3 onward; the context it leaves.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint64_t> arguments, uint32_t lr = 0x82F00010u) const {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        size_t i = 0;
        for (const uint64_t a : arguments) *regs[i++] = a;
        ctx.lr = lr;
        function(ctx, image.base());
        return ctx;
    }

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::CallLog log;

private:
    void WriteRecord() const {
        Put(record_ + bl::kBlockModes, Modes());
        for (uint32_t g = 0; g < blink_block::kGroupCount; ++g) {
            Put(Group(g) + bg::kModes, Modes());
            for (uint32_t k = 0; k < bg::kPartCount; ++k) {
                Put(Lamp(g, k) + model_part::kModel, LampModel(g, k));
                Put(Lamp(g, k) + model_part::kPartIndex, LampNode(g, k));
            }
        }
        Put(Modes() + bm::kEntryWord, 0x5EED0000u);
        for (uint32_t e = 0; e < bm::kEntryCount; ++e) SetEntry(e, bm::kOff);
        for (uint32_t e = 0; e < blink_block::kTimerCount; ++e)
            SetTimer(e, 0x0000000100000000ull * (e + 1) + 0x10u * (e + 1));
        Put(record_ + bl::kScene, kScene);
    }

    ConstantSet set_;
    uint32_t record_;
};

inline constexpr ConstantSet kBothSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

}  // namespace blink_draw_fixture
