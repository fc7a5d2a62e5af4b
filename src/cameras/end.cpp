/*
 * Records what closes a camera pass: a unit that resolves the pass's picture into a render-target
 * texture and, for passes 10 to 18 and 20, a second unit that sets the shader constant to 0.
 * RecordEnd reads the pass number from guest memory, finds the pass's row, checks the room, and
 * only then opens the list, writes the units and closes it. It submits nothing itself, but returns
 * the units with their layers. EndRoute supplies the return addresses for the same pass number
 * from a parallel table, so the two tables must keep the same order.
 */
#include "cameras/end.h"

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

// What one pass's end records: the render-target index whose texture the
// resolve copies into, the resolve flags, the cube face, the layer of the
// resolve unit and whether a constants unit (value 0, layer 603) follows.
struct EndEntry {
    uint32_t index;
    uint32_t flags;
    uint32_t face;
    uint32_t layer;
    bool constants;
};

// Both tables start at pass 3, so a row's index is the pass number less 3: pass 20 is row 17, the
// last of 18.
constexpr uint32_t kFirstPass = 3;
constexpr uint32_t kLastPass = 20;

// Passes 3 to 20 in order.
constexpr std::array<EndEntry, kLastPass - kFirstPass + 1> kEnds = {{
    {0, 0x300, 0, 54, false},   // 3
    {1, 0x300, 0, 60, false},   // 4: the cube's faces from here to pass 9
    {1, 0x300, 1, 66, false},   // 5
    {1, 0x300, 2, 72, false},   // 6
    {1, 0x300, 3, 78, false},   // 7
    {1, 0x300, 4, 84, false},   // 8
    {1, 0x300, 5, 90, false},   // 9
    {2, 0x204, 0, 20, true},    // 10
    {3, 0, 0, 12, true},        // 11
    {4, 0, 0, 15, true},        // 12
    {5, 0x204, 0, 20, true},    // 13
    {6, 0, 0, 12, true},        // 14
    {7, 0, 0, 15, true},        // 15
    {8, 0x204, 0, 45, true},    // 16
    {9, 0, 0, 37, true},        // 17
    {10, 0, 0, 40, true},       // 18
    {11, 0x300, 0, 105, false}, // 19
    {12, 4, 0, 24, true},       // 20
}};

constexpr Route kNoRoute{{{0, 0}, {0, 0}}, {0, 0}, 0};

// Unit 1 of the off-screen passes: the constants unit's queue and submit.
constexpr uint32_t kConstantsQueue[2] = {0x820A2648u, 0x820A2658u};
// The first unit's submit for passes 10 to 18. Pass 20 has its own addresses for this submit and
// for the constants queue, so its route is written out in full.
constexpr uint32_t kOffScreenSubmit = 0x820A2634u;
// Every end's last submit.
constexpr uint32_t kLastSubmit = 0x820A2D24u;

// With a single unit, its submit is also the last one, and the second unit's places stay 0.
constexpr Route OnScreen(uint32_t queue0, uint32_t queue1, uint32_t lookup) {
    return Route{{{queue0, queue1}, {0, 0}}, {kLastSubmit, 0}, lookup};
}
constexpr Route OffScreen(uint32_t queue0, uint32_t queue1, uint32_t lookup) {
    return Route{{{queue0, queue1}, {kConstantsQueue[0], kConstantsQueue[1]}}, {kOffScreenSubmit, kLastSubmit},
                 lookup};
}

// Passes 13 to 15 repeat the routes of 10 to 12 exactly. Passes 16 to 18 share only their lookups
// and differ in the first unit's queue fetches.
constexpr std::array<Route, kLastPass - kFirstPass + 1> kRoutes = {{
    OnScreen(0x820A1DA8u, 0x820A1DB8u, 0x820A1D1Cu),   // 3
    OnScreen(0x820A1EC4u, 0x820A1ED4u, 0x820A1E38u),   // 4
    OnScreen(0x820A1FDCu, 0x820A1FECu, 0x820A1F50u),   // 5
    OnScreen(0x820A20F8u, 0x820A2108u, 0x820A206Cu),   // 6
    OnScreen(0x820A2214u, 0x820A2224u, 0x820A2184u),   // 7
    OnScreen(0x820A2330u, 0x820A2340u, 0x820A22A0u),   // 8
    OnScreen(0x820A2448u, 0x820A2458u, 0x820A23BCu),   // 9
    OffScreen(0x820A2664u, 0x820A2674u, 0x820A2500u),  // 10
    OffScreen(0x820A283Cu, 0x820A284Cu, 0x820A2718u),  // 11
    OffScreen(0x820A2A14u, 0x820A2A24u, 0x820A28F0u),  // 12
    OffScreen(0x820A2664u, 0x820A2674u, 0x820A2500u),  // 13
    OffScreen(0x820A283Cu, 0x820A284Cu, 0x820A2718u),  // 14
    OffScreen(0x820A2A14u, 0x820A2A24u, 0x820A28F0u),  // 15
    OffScreen(0x820A2608u, 0x820A2618u, 0x820A2500u),  // 16
    OffScreen(0x820A2820u, 0x820A2830u, 0x820A2718u),  // 17
    OffScreen(0x820A29F8u, 0x820A2A08u, 0x820A28F0u),  // 18
    OnScreen(0x820A2B2Cu, 0x820A2B3Cu, 0x820A2AA0u),   // 19
    Route{{{0x820A2CB8u, 0x820A2CC8u}, {0x820A2CF8u, 0x820A2D08u}}, {0x820A2CE4u, kLastSubmit}, 0x820A2BB8u},  // 20
}};

// The resolve unit's slots, and the constants unit's after it.
constexpr uint32_t kResolveUnitSlots = 1 + 1 + rec::kResolveSlots + 1;
// Header, command and end take one slot each and the resolve block five, which makes 8. A pass
// with a constants unit needs 8 + 4 = 12.
static_assert(kResolveUnitSlots == 8);

// The end of pass number `n` (3 to 20); nullptr for a pass without one.
const EndEntry* EndOf(uint32_t n) {
    // The range test has to come before the subtraction: the number is unsigned, so pass 2 would
    // wrap round to a huge index.
    if (n < kFirstPass || n > kLastPass) return nullptr;
    return &kEnds[n - kFirstPass];
}

}  // namespace

const Route& EndRoute(uint32_t n) {
    if (n < kFirstPass || n > kLastPass) return kNoRoute;
    return kRoutes[n - kFirstPass];
}

std::optional<Submissions> RecordEnd(uint8_t* base, uint32_t list, uint32_t pass, RenderTargetLookup render_target) {
    QEL_LOG_ONCE("sub_820A1C30 CameraPass::RecordEnd");
    const EndEntry* end = EndOf(load_be<uint32_t>(base, pass + camera_pass::kNumber));
    if (end == nullptr) return Submissions{};
    const uint32_t slots = kResolveUnitSlots + (end->constants ? kConstantsChunkSlots : 0);
    // Past this check there is no early return, so a list that has been opened is also closed. The
    // render-target lookup is not made for a pass without an end or for a list without room.
    if (!RecordingFits(base, list, slots)) return std::nullopt;
    OpenRecording(base, list);

    Submissions out;
    out.count = 1;
    out.units[0] = PutUnitHeader(base, list);
    out.layers[0] = end->layer;
    PutCommand(base, list, rec::kResolveCommand, 1, 0);
    // The block's slots are taken in one piece and its fields stored by offset, so the order of
    // the stores does not matter to the layout. The zero words are stored explicitly, whatever the
    // list memory held there before.
    const uint32_t block = TakeBlock(base, list, rec::kResolveSlots);
    store_be<uint32_t>(base, block + rec::kResolveKind, rec::kResolveKindValue);
    store_be<uint32_t>(base, block + rec::kResolveFlags, end->flags);
    // The lookup runs while the recording is open. Pass 6, for example, asks for index 1 and
    // stores face 2 below, with its unit on layer 72.
    store_be<uint32_t>(base, block + rec::kResolveDestination, render_target(end->index));
    store_be<uint32_t>(base, block + rec::kResolveWord36, 0);
    store_be<uint32_t>(base, block + rec::kResolveFace, end->face);
    store_be<uint32_t>(base, block + rec::kResolveWord52, 0);
    // The same guest word that the off-screen begins clear the depth to, copied without
    // conversion.
    store_be<uint32_t>(base, block + rec::kResolveDepth, load_be<uint32_t>(base, rec::kNearDepthWord));
    store_be<uint32_t>(base, block + rec::kResolveMask, rec::kResolveMaskValue);
    store_be<uint32_t>(base, block + rec::kResolveColourFormat, rec::kColourFormat);
    store_be<uint32_t>(base, block + rec::kResolveWord60, 0);
    store_be<uint32_t>(base, block + rec::kResolveDepthFormat, rec::kDepthFormat);
    PutUnitEnd(base, list);

    // The rows with constants set are the passes whose begin set the constant to 1, so this unit
    // pairs with that one.
    if (end->constants) {
        out.count = 2;
        out.units[1] = ConstantsChunk(base, list, 0);
        out.layers[1] = rec::kEndConstantsLayer;
    }
    CloseRecording(base, list);
    return out;
}

}  // namespace cameras
