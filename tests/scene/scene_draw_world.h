// A scene ready for its draw step: the race image (the shared title words,
// race data) with a scene record, its car models in the kind-7 list, the 21
// camera passes, the view records of both modes, the viewports and the
// engine globals pre-filled with patterns, and recording fakes for what the
// step calls: CarModel::Draw, ResourcePackage::ResourceAt and
// CameraPasses::RenderTarget as bodies behind their wrapping overrides, the
// camera passes' disable, enable and recording and Stages::Copy in place of
// their overrides, and the cars' auxiliary passes and light slots through
// marks of their own (scene_draw_stand_ins.cpp). List::At and the matrix
// calls run as built.
//
// Model builds, from the same set-up, the calls and words the step should
// leave: written from the title's behaviour, the products taken by the
// title's own Matrix::Multiply on a clone of the image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace scene_draw_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kScene = 0x49010000u;
inline constexpr uint32_t kTopScene = 0xFFFFEA60u;  // the record's last word ends at 2^32
inline constexpr uint32_t kCars = 0x49100000u;      // car model j at + kCarStride j
inline constexpr uint32_t kCarStride = 0x2000u;
inline constexpr uint32_t kCarTable = 0x49F00000u;
inline constexpr uint32_t kCallerMatrix = 0x49020000u;
inline constexpr uint32_t kViewportTable = 0x4A300000u;
inline constexpr uint32_t kViewport1 = 0x4A301000u, kViewport2 = 0x4A302000u;
inline constexpr uint32_t kPackageTexture = 0x1A000100u, kRenderTexture = 0x1A000200u;
inline constexpr uint32_t kUnwritten = 0xEEEEEEEEu;  // a visibility word the step has not written

// The callees.
inline constexpr uint32_t kCarDraw = 0x820DAC68u;
inline constexpr uint32_t kResourceAt = 0x82597118u;
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;
inline constexpr uint32_t kDisable = 0x820A0958u;
inline constexpr uint32_t kEnable = 0x820AA1A8u;
inline constexpr uint32_t kBegins = 0x8209F8A0u;
inline constexpr uint32_t kEnds = 0x8209F900u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
// The marks the two host steps are recorded at (scene_draw_stand_ins.cpp).
inline constexpr uint32_t kCarPassesMark = 0x82FF0010u;
inline constexpr uint32_t kLightSlotsMark = 0x82FF0014u;

struct CarPlan {
    uint32_t state = 3;
    uint32_t kind0 = 0x4B000000u;  // 0: no kind-0 record
};
struct PassPlan {
    uint32_t enabled = 0;
    uint32_t kind = 7;
};
struct ViewPlan {
    uint32_t pass = 0;
    std::array<uint32_t, 3> keys{};  // the view's +20, +24, +28
    uint32_t flags = 0;              // +60
};

struct DrawSetup {
    ConstantSet set = ConstantSet::kScrambled;
    uint32_t scene = kScene;
    uint32_t state = 3;
    uint32_t mode = 1;  // +4: 0 the front end
    uint32_t load_slot = 3;   // +84
    uint32_t set_up_word = 0;  // +5044
    uint32_t lighting = 0;     // +5052
    std::vector<CarPlan> cars = std::vector<CarPlan>(7);
    bool empty_list = false;   // the count word says cars.size() but the list has no node
    std::array<PassPlan, 21> passes{};
    std::array<ViewPlan, 4> race_views{};
    ViewPlan front_view{}, front_alt{};
    uint32_t front_word = 0;   // 0x826032DC
    bool race_data = true;
    uint32_t race_mode = 1, players = 1, online = 0, stage_type = 1;
    int32_t gate = 0;
    bool viewports = true;
    uint32_t viewport1_mode = 0, viewport2_mode = 0;
    bool matrix = false;  // r4: the caller's matrix, else 0
    bool scribble_pass0 = false;  // the car passes' fake overwrites pass 0's camera matrix
};

// A setup with four race views on passes 1 to 4 of kinds 0 to 3, all
// enabled, and the front end's views on pass 0 (kind 0) and 5 (kind 1).
DrawSetup DefaultSetup(ConstantSet set = ConstantSet::kScrambled);

// What CarModel::Draw saw.
struct Draw {
    uint32_t car;
    std::array<uint32_t, 3> keys;  // 0x8296B90C, 0x8296B900, 0x8296B908
    uint32_t flags;                // scene +5132
    uint32_t view_pass;            // scene +5072
    std::array<uint32_t, 16> pass0;  // pass 0's camera matrix
    std::array<uint32_t, 7> visible;  // the cars' +4296
    bool operator==(const Draw&) const = default;
};

// One call of the log: callee, the argument registers that matter and LR.
struct Call {
    uint32_t callee;
    uint32_t r3, r4, r5;
    uint32_t lr;
    bool operator==(const Call&) const = default;
};

class DrawWorld {
public:
    explicit DrawWorld(const DrawSetup& setup);
    // Runs sub_820C5DE8 (the draw step's entry) on the scene.
    void Run();

    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    std::vector<Call> Calls() const;
    static uint32_t Car(uint32_t j) { return kCars + kCarStride * j; }
    uint32_t EntryR1() const { return entry_r1; }

    DrawSetup setup;
    GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::ScopedSwitch translated_cameras;
    std::vector<Draw> draws;
    std::vector<std::array<uint32_t, 4>> directions;  // D at each car-passes call
    std::vector<std::array<uint32_t, 16>> passes_pass0;  // pass 0 at each car-passes call
    uint32_t entry_r1 = 0;
    PPCContext after{};
};

// The title's model of the step.
struct Expected {
    std::vector<Call> calls;
    std::vector<Draw> draws;
    std::array<uint32_t, 4> direction{};    // D
    std::array<uint32_t, 16> pass0_during{};  // pass 0 while the step runs
    std::vector<std::pair<uint32_t, uint32_t>> words;  // (address, value) after the step
};
Expected Model(const DrawWorld& world);

// The patterns the fixture writes.
uint32_t PassWord(uint32_t pass, uint32_t offset);
uint32_t CarTag(uint32_t j);

}  // namespace scene_draw_test
