// One car's cockpit dials in a guest image: the needle set with both
// needles' pivots and curve table, the dial set with all seven dials bound
// (their pivots, indicator models, entry words and curves; the set's kind
// word chooses whether dial 1 takes the kind-5 formula), the parameter block
// and the car's draw block with its world matrix and six gauge values, on one
// of the shared title-word sets. ModelPart::Draw is a recording fake that
// reads the image it runs on (so it records each of RunBothForms' copies),
// notes the live pose in force and leaves r3 and f1 as a real draw might.
// The pass facts and the draw state's blend amount are the scene's to set.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cockpit_dials/cockpit_dials.h"
#include "cockpit_dials/flags.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/cockpit_panel.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace cockpit_dials_test {

namespace ph = test_support::physics;
using Words = std::array<uint32_t, 16>;
using Floats = std::array<float, 16>;

inline constexpr uint32_t kTwoNeedles = 0x820E42E8u, kSevenDials = 0x820E45A8u;
inline constexpr uint32_t kPartDraw = 0x820D06F0u;
inline constexpr uint32_t kTwoNeedlesFrame = 736, kSevenDialsFrame = 1680, kPoseSlot = 160;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
inline constexpr uint32_t kPass = 0x826BAC00u + 592u * 3;
inline constexpr uint32_t kModelEntryWord = 48;
inline constexpr uint32_t kGaugeOffsets[6] = {696, 700, 704, 712, 716, 720};

inline float F(uint32_t word) { return std::bit_cast<float>(word); }
inline uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }

struct Places {
    uint32_t needles = test_support::kScratch + 0x20000u;
    uint32_t dials = test_support::kScratch + 0x30000u;
    uint32_t params = test_support::kScratch + 0x40000u;
    uint32_t table = test_support::kScratch + 0x41000u;
    uint32_t curves = test_support::kScratch + 0x42000u;  // dial k's at + 16 k
    uint32_t models = test_support::kScratch + 0x50000u;  // indicator model k at + 256 k
    uint32_t block = test_support::kScratch + 0x60000u;
};

// What one ModelPart::Draw saw.
struct DrawSeen {
    PPCContext ctx;
    Words pose;                       // the 64 bytes at r5
    uint32_t back_chain;              // the word at r1
    std::array<uint32_t, 7> entries;  // the indicator models' +48
    bool live_set;
    Floats live;
};

// A rotation about an axis (unit x, y, z), scaled by s, at a position:
// a world matrix that decomposes.
inline Floats WorldMatrix(float angle, int axis, float s, float px, float py, float pz) {
    const float c = std::cos(angle) * s, n = std::sin(angle) * s;
    Floats m{};
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m[4 * axis + axis] = s;
    m[4 * a + a] = c;
    m[4 * a + b] = n;
    m[4 * b + a] = -n;
    m[4 * b + b] = c;
    m[12] = px;
    m[13] = py;
    m[14] = pz;
    m[15] = 1.0f;
    return m;
}

class DialsScene {
public:
    explicit DialsScene(ph::ConstantSet constants, const Places& places = {}) : set(constants), at(places) {
        ph::WriteTitleConstants(image, set);
        Put(at.needles + cockpit_needle_set::kParams, at.params);
        Put(at.needles + cockpit_needle_set::kCurveTable, at.table);
        Put(at.dials + cockpit_dial_set::kParams, at.params);
        Put(at.dials + cockpit_dial_set::kKind, 5);  // dial 1 by the kind-5 formula
        Put(at.dials + cockpit_dial_set::kSpecialEntry, 0xE00000FFu);
        for (uint32_t k = 0; k < 7; ++k) {
            Put(at.dials + cockpit_dial_set::IndicatorModel(k), Model(k));
            Put(Model(k) + kModelEntryWord, 0xC0DE0100u + k);
            Put(at.dials + cockpit_dial_set::Entry(k), 0xE0000010u + k);
            Put(at.dials + cockpit_dial_set::Curve(k), CurveAt(k));
            Put(at.params + cockpit_panel_params::DialPresent(k), 1u + k);
            Put(at.params + cockpit_panel_params::DialKind(k), k < 4 ? k : (k == 6 ? 9u : k - 4));
        }
        const std::array<float, 12> table = {1000.0f, 8000.0f, 1500.0f, 9000.0f, 0.5f,   4.25f,
                                             10.0f,   -0.375f, 100.0f,  1.125f,  300.0f, 2.875f};
        SetTable(table);
        for (uint32_t k = 0; k < 7; ++k) SetCurve(k, {0.125f + 0.01f * k, 0.875f - 0.02f * k, -0.5f + 0.1f * k, 1.75f});
        for (uint32_t i = 0; i < 9; ++i) SetPivot(i, Pattern(0.75f + 0.0625f * i, 0.125f, 1.5f),
                                                 Pattern(-1.0f, 0.3125f - 0.015625f * i, -0.6f));
        SetWorld(WorldMatrix(0.3f, 1, 1.0f, 12.5f, -3.0f, 40.25f));
        SetGauges({4321.5f, 150.25f, 0.4375f, 0.5f, 0.625f, 0.75f});
        fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t* base) {
            DrawSeen d{};
            d.ctx = ctx;
            const uint32_t r5 = static_cast<uint32_t>(ctx.r5);
            for (uint32_t i = 0; i < 16; ++i) d.pose[i] = guest::load_be<uint32_t>(base, r5 + 4 * i);
            d.back_chain = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1));
            for (uint32_t k = 0; k < 7; ++k) d.entries[k] = guest::load_be<uint32_t>(base, Model(k) + kModelEntryWord);
            const auto& live = interpolation::TheLivePose();
            d.live_set = live.livePoseSet;
            for (uint32_t i = 0; i < 16; ++i) d.live[i] = live.livePose[i];
            draws.push_back(d);
            if (on_draw) on_draw(ctx, base);
            // A real draw leaves its own r3 and f1 (here from the part it drew).
            ctx.r3 = 0xD4A30000u ^ static_cast<uint32_t>(ctx.r3);
            ctx.f1 = 0.5 + static_cast<double>(ctx.r3 & 0xFFFFu);
        });
    }

    static Floats Pattern(float first, float step, float bend) {
        Floats m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = first + step * static_cast<float>(k) - (k % 3 == 1 ? bend : 0.0f);
        return m;
    }

    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    uint32_t Model(uint32_t k) const { return at.models + 256u * k; }
    uint32_t CurveAt(uint32_t k) const { return at.curves + 16u * k; }
    void PutMatrix(uint32_t address, const Floats& m) const {
        for (uint32_t i = 0; i < 16; ++i) image.Write<float>(address + 4 * i, m[i]);
    }
    // Pivot i: needles 0 and 1, then dials 0 to 6 (i = 2 + k).
    uint32_t PivotPart(uint32_t i) const {
        return i < 2 ? at.needles + cockpit_needle_set::Part(i) : at.dials + cockpit_dial_set::Part(i - 2);
    }
    void SetPivot(uint32_t i, const Floats& a, const Floats& b) const {
        PutMatrix(PivotPart(i) + 16, a);
        PutMatrix(PivotPart(i) + 80, b);
    }
    void SetTable(const std::array<float, 12>& t) const {
        for (uint32_t j = 0; j < 12; ++j) image.Write<float>(at.table + 4 * j, t[j]);
    }
    void SetCurve(uint32_t k, const std::array<float, 4>& c) const {
        for (uint32_t j = 0; j < 4; ++j) image.Write<float>(CurveAt(k) + 4 * j, c[j]);
    }
    void SetWorld(const Floats& m) const { PutMatrix(at.block + 16, m); }
    void SetGauges(const std::array<float, 6>& g) const {
        for (uint32_t i = 0; i < 6; ++i) image.Write<float>(at.block + kGaugeOffsets[i], g[i]);
    }
    float K(uint32_t word) const { return ph::TitleK(word, set); }

    // Calls of the two functions from a fresh context at kEntryR1.
    PPCContext Context(uint32_t set_address, uint32_t pass = kPass) const {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = set_address;
        ctx.r4 = at.block;
        ctx.r5 = pass;
        ctx.lr = 0x82F00010u;
        return ctx;
    }
    PPCContext NeedlesContext(uint32_t pass = kPass) const { return Context(at.needles, pass); }
    PPCContext DialsContext(uint32_t pass = kPass) const { return Context(at.dials, pass); }
    PPCContext Run(PPCFunc* function, const PPCContext& from) const {
        PPCContext ctx = from;
        function(ctx, image.base());
        return ctx;
    }

    ph::ConstantSet set;
    Places at;
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    std::vector<DrawSeen> draws;
    std::function<void(PPCContext&, uint8_t*)> on_draw;  // runs inside each draw when set
};

// The pass facts at a given logic pass (render-only passes on top when
// asked), the per-car map and the check emptied, the blend amount and the
// interpolation switch as given.
class PassClock {
public:
    PassClock() { Reset(); }
    ~PassClock() { Reset(); }
    static void Reset() {
        frame_pacing::ResetPassFactsForTesting();
        cockpit_dials::ResetForTesting();
        interpolation::DrawState::Get().blendAmount = 0.0f;
        interpolation::BlendState_SetLivePose(nullptr);
    }
    // Begins a logic pass (the first is 1) or a render-only one.
    static void LogicPass() { frame_pacing::GameMessages_SetRenderOnlyPass(false); }
    static void RenderOnlyPass() { frame_pacing::GameMessages_SetRenderOnlyPass(true); }
    static void SetAmount(float amount) { interpolation::DrawState::Get().blendAmount = amount; }
};

// Every byte below the entry r1 that the translated function and its callees
// use as scratch, but the back-chain word of the function's frame.
inline test_support::ScratchMask FrameScratch(uint32_t entry_r1, uint32_t frame_size) {
    const uint32_t frame = entry_r1 - frame_size;
    const uint32_t low = entry_r1 - 0x1000u;
    return {{{low, frame - low}, {frame + 4, entry_r1 - frame - 4}}};
}

}  // namespace cockpit_dials_test
