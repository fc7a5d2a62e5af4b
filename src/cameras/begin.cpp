// The camera passes' begin natively (see begin.h).
#include "cameras/begin.h"

#include <array>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace cameras {

namespace rec = camera_recording;

using guest::load_be;
using guest::store_be;

namespace {

// The kind decides how many units RecordBegin returns (0, 1 or 2) and where the clear's colour and
// depth come from, so a pass given another kind needs a route of the matching shape too.
enum class BeginKind : uint8_t {
    kNone,        // nothing recorded
    kScreen,      // one unit: targets with colour, the pass's own clear
    kOffScreen,   // two units: targets, the near-depth clear, the constants unit
};

struct Begin {
    BeginKind kind;
    bool colour;               // the render-target items carry the colour surface
    uint32_t layer;            // the first unit's layer
    uint32_t constants_layer;  // the constants unit's layer (off-screen passes)
};

constexpr Begin kNoBegin = {BeginKind::kNone, false, 0, 0};

// By pass number 0 to 20; above 20 nothing is recorded.
constexpr std::array<Begin, 21> kBegins = {{
    kNoBegin, kNoBegin, kNoBegin,
    {BeginKind::kScreen, true, 49, 0},     // 3
    {BeginKind::kScreen, true, 55, 0},     // 4
    kNoBegin, kNoBegin, kNoBegin, kNoBegin, kNoBegin,
    {BeginKind::kOffScreen, false, 16, 161},  // 10
    {BeginKind::kOffScreen, true, 4, 161},    // 11
    {BeginKind::kOffScreen, true, 13, 161},   // 12
    {BeginKind::kOffScreen, false, 16, 161},  // 13
    {BeginKind::kOffScreen, true, 4, 161},    // 14
    {BeginKind::kOffScreen, true, 13, 161},   // 15
    {BeginKind::kOffScreen, false, 41, 382},  // 16
    {BeginKind::kOffScreen, true, 29, 382},   // 17
    {BeginKind::kOffScreen, true, 38, 382},   // 18
    {BeginKind::kScreen, true, 103, 0},    // 19
    {BeginKind::kOffScreen, false, 22, 161},  // 20
}};

// Each route holds a pair of queue-fetch return addresses per unit, then one submit per unit, then
// 0, as a begin looks up no render target. An on-screen pass leaves the second unit's places 0.
// The last submit is 0x820A1C20 in every route that has units.
constexpr Route kNoRoute = {};
constexpr Route kPass3 = {{{0x820A0ED8, 0x820A0EE8}, {0, 0}}, {0x820A1C20, 0}, 0};
constexpr Route kPass4 = {{{0x820A109C, 0x820A10AC}, {0, 0}}, {0x820A1C20, 0}, 0};
constexpr Route kPasses10And13 = {{{0x820A1318, 0x820A1328}, {0x820A1358, 0x820A1368}}, {0x820A1344, 0x820A1C20}, 0};
constexpr Route kPasses11And14 = {{{0x820A159C, 0x820A15AC}, {0x820A1358, 0x820A1368}}, {0x820A1344, 0x820A1C20}, 0};
constexpr Route kPasses12And15 = {{{0x820A17E0, 0x820A17F0}, {0x820A1358, 0x820A1368}}, {0x820A1344, 0x820A1C20}, 0};
constexpr Route kPass16 = {{{0x820A12B8, 0x820A12C8}, {0x820A12F8, 0x820A1308}}, {0x820A12E4, 0x820A1C20}, 0};
constexpr Route kPass17 = {{{0x820A1580, 0x820A1590}, {0x820A12F8, 0x820A1308}}, {0x820A12E4, 0x820A1C20}, 0};
constexpr Route kPass18 = {{{0x820A17C4, 0x820A17D4}, {0x820A12F8, 0x820A1308}}, {0x820A12E4, 0x820A1C20}, 0};
constexpr Route kPass19 = {{{0x820A1998, 0x820A19A8}, {0, 0}}, {0x820A1C20, 0}, 0};
constexpr Route kPass20 = {{{0x820A1BB4, 0x820A1BC4}, {0x820A1BF4, 0x820A1C04}}, {0x820A1BE0, 0x820A1C20}, 0};

// Indexed by pass number in step with kBegins: a pass that records units there needs its route at
// the same index here. Passes 13 to 15 reuse the routes of 10 to 12.
constexpr std::array<const Route*, 21> kRoutes = {
    &kNoRoute,       &kNoRoute,       &kNoRoute,       &kPass3,  &kPass4,  &kNoRoute, &kNoRoute,
    &kNoRoute,       &kNoRoute,       &kNoRoute,       &kPasses10And13,    &kPasses11And14,
    &kPasses12And15, &kPasses10And13, &kPasses11And14, &kPasses12And15,    &kPass16,  &kPass17,
    &kPass18,        &kPass19,        &kPass20};

// Command 23 with four items, all the colour surface or all 0, and command
// 24 with the depth-stencil surface: 7 slots.
void Targets(uint8_t* base, uint32_t list, uint32_t pass, bool with_colour) {
    PutCommand(base, list, rec::kRenderTargetCommand, rec::kTargetItems, 0);
    // Without colour the pass's surface word is not read, but the four items are still written,
    // with surface 0, so the slot count is the same either way.
    const uint32_t colour = with_colour ? load_be<uint32_t>(base, pass + camera_pass::kColourSurface) : 0;
    for (uint32_t i = 0; i < rec::kTargetItems; ++i) {
        const uint32_t item = TakeSlot(base, list);
        store_be<uint32_t>(base, item + 0, i);
        store_be<uint32_t>(base, item + 4, colour);
    }
    PutCommand(base, list, rec::kDepthStencilCommand, 1, 0);
    store_be<uint32_t>(base, TakeSlot(base, list), load_be<uint32_t>(base, pass + camera_pass::kDepthSurface));
}
// Command 23 and its four items, then command 24 and its one surface: 1 + 4 + 1 + 1 = 7. The room
// check rests on this sum, so a slot added to Targets must be added here.
constexpr uint32_t kTargetsSlots = 7;

// Header, targets, the clear when asked, end.
uint32_t TargetsUnit(uint8_t* base, uint32_t list, uint32_t pass, bool with_colour, const uint32_t* clear) {
    const uint32_t header = PutUnitHeader(base, list);
    Targets(base, list, pass, with_colour);
    // The three words are flags, colour and depth, in that order. A null clear writes no command
    // at all, and the caller must then have asked for kClearSlots fewer slots.
    if (clear) PutClear(base, list, clear[0], clear[1], clear[2]);
    PutUnitEnd(base, list);
    return header;
}

// Header 1, targets 7, clear 19 and end 1 make 28; the constants chunk's 4 make 32, and 13 remain
// without the clear. The assertions stop the build if a part changes size.
constexpr uint32_t kScreenSlots = 1 + kTargetsSlots + kClearSlots + 1;
static_assert(kScreenSlots == 28);
constexpr uint32_t kOffScreenSlots = kScreenSlots + kConstantsChunkSlots;
static_assert(kOffScreenSlots == 32);
static_assert(kOffScreenSlots - kClearSlots == 13);

}  // namespace

const Route& BeginRoute(uint32_t n) { return n < kRoutes.size() ? *kRoutes[n] : kNoRoute; }

std::optional<Submissions> RecordBegin(uint8_t* base, uint32_t list, uint32_t pass) {
    QEL_LOG_ONCE("sub_820A0CC0 CameraPass::RecordBegin");
    const uint32_t n = load_be<uint32_t>(base, pass + camera_pass::kNumber);
    const Begin& begin = n < kBegins.size() ? kBegins[n] : kNoBegin;
    if (begin.kind == BeginKind::kNone) return Submissions{};

    if (begin.kind == BeginKind::kScreen) {
        // Room for the whole recording is checked before the list is opened, so a refusal leaves
        // no half-written unit and nothing to close.
        if (!RecordingFits(base, list, kScreenSlots)) return std::nullopt;
        OpenRecording(base, list);
        // On screen the clear values are the pass's own, and the depth goes through
        // DepthFromInteger; the off-screen branch hands its depth word on unchanged.
        const uint32_t clear[3] = {rec::kClearWithColour, load_be<uint32_t>(base, pass + camera_pass::kClearColour),
                                   DepthFromInteger(load_be<uint32_t>(base, pass + camera_pass::kClearDepth))};
        const uint32_t header = TargetsUnit(base, list, pass, true, clear);
        CloseRecording(base, list);
        return Submissions{1, {header, 0}, {begin.layer, 0}};
    }

    // Only pass 20 can go without its clear, when the word at kPass10Enabled is non-zero; it then
    // needs 32 - 19 = 13 slots. The same flag picks the slot count and the null clear below, which
    // keeps the room asked for equal to the slots written.
    const bool cleared = n != 20 || load_be<uint32_t>(base, rec::kPass10Enabled) == 0;
    const uint32_t slots = cleared ? kOffScreenSlots : kOffScreenSlots - kClearSlots;
    if (!RecordingFits(base, list, slots)) return std::nullopt;
    OpenRecording(base, list);
    // The colour flag also chooses the surfaces in Targets, so a pass that binds no colour
    // surface, such as 10, clears without colour too.
    const uint32_t clear[3] = {begin.colour ? rec::kClearWithColour : rec::kClearWithoutColour, 0,
                               load_be<uint32_t>(base, rec::kNearDepthWord)};
    const uint32_t header = TargetsUnit(base, list, pass, begin.colour, cleared ? clear : nullptr);
    // The second unit lies in the same recording but goes out on its own layer: pass 11 returns
    // layers 4 and 161.
    const uint32_t constants = ConstantsChunk(base, list, 1);
    CloseRecording(base, list);
    return Submissions{2, {header, constants}, {begin.layer, begin.constants_layer}};
}

}  // namespace cameras
