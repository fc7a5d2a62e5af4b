// The viewport and the clear recorders natively (see unit_recorders.h).
#include "cameras/unit_recorders.h"

#include "cameras/recording.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace cameras {

namespace cp = camera_pass;
namespace rec = camera_recording;

using guest::load_be;
using guest::store_be;

namespace {

// Writes a viewport unit or a clear unit into a list in one fixed sequence: room check, open,
// header, body, end, close. The room for the whole unit is tested before the first write, so a
// refusal needs no undoing. The header's address is kept from the start and returned after the
// close, for the caller that submits the unit.
uint16_t LowHalf(uint8_t* base, uint32_t address) { return static_cast<uint16_t>(load_be<uint32_t>(base, address)); }

}  // namespace

std::optional<uint32_t> RecordViewport(uint8_t* base, uint32_t list, uint32_t pass) {
    QEL_LOG_ONCE("sub_820A0978 CameraPass::RecordViewport");
    if (!RecordingFits(base, list, kViewportUnitSlots)) return std::nullopt;
    OpenRecording(base, list);
    const uint32_t header = PutUnitHeader(base, list);
    PutCommand(base, list, rec::kViewportCommand, 1, 0);
    const uint32_t slot = TakeSlot(base, list);
    // Keeps the value modulo 65536: a word of 0xFFFFFFF8 (-8) is stored as 0xFFF8, and 0x00010280
    // as 0x0280.
    store_be<uint16_t>(base, slot + rec::kViewportX, LowHalf(base, pass + cp::kViewportX));
    store_be<uint16_t>(base, slot + rec::kViewportY, LowHalf(base, pass + cp::kViewportY));
    store_be<uint16_t>(base, slot + rec::kViewportWidth, LowHalf(base, pass + cp::kViewportWidth));
    store_be<uint16_t>(base, slot + rec::kViewportHeight, LowHalf(base, pass + cp::kViewportHeight));
    // Both depths come from fixed guest words, not from the pass, and move as raw bits without a
    // float conversion.
    store_be<uint32_t>(base, slot + rec::kViewportMinDepth, load_be<uint32_t>(base, rec::kNearDepthWord));
    store_be<uint32_t>(base, slot + rec::kViewportMaxDepth, load_be<uint32_t>(base, rec::kFarDepthWord));
    PutUnitEnd(base, list);
    CloseRecording(base, list);
    return header;
}

std::optional<uint32_t> RecordClear(uint8_t* base, uint32_t list, uint32_t flags, uint32_t colour, uint32_t depth) {
    QEL_LOG_ONCE("sub_8209FA38 RecordClear");
    if (!RecordingFits(base, list, kClearUnitSlots)) return std::nullopt;
    OpenRecording(base, list);
    const uint32_t header = PutUnitHeader(base, list);
    PutClear(base, list, flags, colour, DepthFromInteger(depth));
    PutUnitEnd(base, list);
    CloseRecording(base, list);
    return header;
}

}  // namespace cameras
