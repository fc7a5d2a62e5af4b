// Translated functions: the camera updater's smaller steps: choosing and
// appending controllers, the list's queries, the refresh, the external
// controller, the reset on an event, the three callbacks' forwards and the
// engine library's slot-2 forward. Calls go through the class tables by slot.
#include "qel_pch.h"
#include "records/camera_updater.h"
#include "records/guest_call.h"

namespace cu = camera_updater;

using game_core::CallSlot;
using game_core::PopSaved;
using game_core::PushSaved;
using game_core::SlotTarget;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// A tail call through the object's slot: lwz r11,0(r3); lwz r11,4n(r11);
// mtctr r11; bctr (the link register stays the caller's).
void TailSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
    const uint32_t target = SlotTarget(base, object, slot);
    ctx.r3 = object;
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
}

}  // namespace

// CameraUpdater::SelectController (0x820A8340): r4 kind. 1 when the current
// controller has that kind; otherwise the updater's slot 12 with the kind.
PPC_FUNC_IMPL(__imp__sub_820A8340) {
    const auto saved = PushSaved(ctx, base, 112);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t kind = Low32(ctx.r4);
    CallSlot(ctx, base, self, cu::slot::kCurrent, 0x820A8368);
    const uint32_t current = Low32(ctx.r3);
    if (current != 0) {
        CallSlot(ctx, base, current, cu::controller::slot::kKind, 0x820A8380);
        if (Low32(ctx.r3) == kind) {
            ctx.r3 = 1;
            PopSaved(ctx, saved);
            return;
        }
    }
    ctx.r4 = kind;
    CallSlot(ctx, base, self, cu::slot::kChoose, 0x820A83A4);
    PopSaved(ctx, saved);
}

// CameraUpdater::UpdateCurrent (0x820A86B0): ctrl = slot 15(); when non-zero
// slot 43(ctrl).
PPC_FUNC_IMPL(__imp__sub_820A86B0) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    CallSlot(ctx, base, self, cu::slot::kCurrent, 0x820A86CC);
    const uint32_t current = Low32(ctx.r3);
    if (current != 0) {
        ctx.r4 = current;
        CallSlot(ctx, base, self, cu::slot::kRunUpdate, 0x820A86EC);
    }
    PopSaved(ctx, saved);
}

// CameraUpdater::AddController (0x820A82E8): ctrl = slot 40(); the list's
// slot 1(ctrl); returns 1.
PPC_FUNC_IMPL(__imp__sub_820A82E8) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    CallSlot(ctx, base, self, cu::slot::kNextController, 0x820A8304);
    ctx.r4 = Low32(ctx.r3);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kList), cu::list::slot::kAppend, 0x820A831C);
    ctx.r3 = 1;
    PopSaved(ctx, saved);
}

// CameraUpdater::HasControllers (0x820A83C8): 1 when the list's slot 2
// answers non-zero.
PPC_FUNC_IMPL(__imp__sub_820A83C8) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kList), cu::list::slot::kCount, 0x820A83E4);
    ctx.r3 = Low32(ctx.r3) != 0 ? 1 : 0;
    PopSaved(ctx, saved);
}

// CameraUpdater::StepList (0x820A8408): the list's slot 3 as a tail call.
PPC_FUNC_IMPL(__imp__sub_820A8408) { TailSlot(ctx, base, PPC_LOAD_U32(Low32(ctx.r3) + cu::kList), cu::list::slot::kRemoveFirst); }

// CameraUpdater::Refresh (0x820A80A8): the camera's slot 11, then the
// updater's slot 8.
PPC_FUNC_IMPL(__imp__sub_820A80A8) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kRefresh, 0x820A80C4);
    CallSlot(ctx, base, self, cu::slot::kRefresh, 0x820A80D4);
    PopSaved(ctx, saved);
}

// CameraUpdater::SetExternalController (0x820A84E8): r4 non-zero is stored
// at +20 and answers 1; 0 stores nothing and answers 0.
PPC_FUNC_IMPL(__imp__sub_820A84E8) {
    if (Low32(ctx.r4) == 0) {
        ctx.r3 = 0;
        return;
    }
    PPC_STORE_U32(Low32(ctx.r3) + cu::kExternal, Low32(ctx.r4));
    ctx.r3 = 1;
}

// CameraUpdater::RunExternalController (0x820A8108): with an external
// controller: the camera's +536 := the zero word, +540 and +544 := 0; the
// controller's slot 1 with (controller, camera); v = slot 42(); slot 43(v).
PPC_FUNC_IMPL(__imp__sub_820A8108) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t external = PPC_LOAD_U32(self + cu::kExternal);
    if (external != 0) {
        const uint32_t camera = PPC_LOAD_U32(self + cu::kCamera);
        PPC_STORE_U32(camera + cu::game_camera::kExternal536, PPC_LOAD_U32(cu::words::kZero));
        PPC_STORE_U32(camera + cu::game_camera::kExternal540, 0);
        PPC_STORE_U32(camera + cu::game_camera::kExternal544, 0);
        ctx.r4 = camera;
        CallSlot(ctx, base, external, cu::controller::slot::kExternalStart, 0x820A8150);
        CallSlot(ctx, base, self, cu::slot::kUpdateArgument, 0x820A8164);
        ctx.r4 = Low32(ctx.r3);
        CallSlot(ctx, base, self, cu::slot::kRunUpdate, 0x820A8178);
    }
    PopSaved(ctx, saved);
}

// CameraUpdater::ForwardToExternal (0x820A8690): the external controller's
// slot 8 with (controller, camera), as a tail call.
PPC_FUNC_IMPL(__imp__sub_820A8690) {
    const uint32_t self = Low32(ctx.r3);
    ctx.r4 = PPC_LOAD_U32(self + cu::kCamera);
    TailSlot(ctx, base, PPC_LOAD_U32(self + cu::kExternal), cu::controller::slot::kExternalForward);
}

// CameraUpdater::ResetOnEvent (0x820A8708): r4 object, r5 event. For event 6
// a zero word w at r1 + 80; the object's slots 8, 7 and 5 with (object, &w).
PPC_FUNC_IMPL(__imp__sub_820A8708) {
    const auto saved = PushSaved(ctx, base, 112);
    const uint32_t object = Low32(ctx.r4);
    if (PPC_LOAD_U32(Low32(ctx.r5)) == 6) {
        const uint32_t w = Low32(ctx.r1) + 80;
        PPC_STORE_U32(w, 0);
        ctx.r4 = w;
        CallSlot(ctx, base, object, 8, 0x820A8744);
        ctx.r4 = w;
        CallSlot(ctx, base, object, 7, 0x820A875C);
        ctx.r4 = w;
        CallSlot(ctx, base, object, 5, 0x820A8774);
    }
    PopSaved(ctx, saved);
}

// CameraUpdater::OnCallbackA / B / C (0x820A8860 / 0x820A8840 / 0x820A8850):
// tail calls of the updater's slots 45, 46 and 47 with the arguments as they
// came.
PPC_FUNC_IMPL(__imp__sub_820A8860) { TailSlot(ctx, base, Low32(ctx.r3), cu::slot::kCallbackA); }
PPC_FUNC_IMPL(__imp__sub_820A8840) { TailSlot(ctx, base, Low32(ctx.r3), cu::slot::kCallbackB); }
PPC_FUNC_IMPL(__imp__sub_820A8850) { TailSlot(ctx, base, Low32(ctx.r3), cu::slot::kCallbackC); }

// CallVirtual8 (0x820A7BD0): the object's slot 2 as a tail call.
PPC_FUNC_IMPL(__imp__sub_820A7BD0) { TailSlot(ctx, base, Low32(ctx.r3), 2); }
