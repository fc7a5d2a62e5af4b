// Translated functions: the camera updater's creation, controller steps,
// callbacks, releases and destruction. The updater owns a game camera and a
// controller list; each update one controller runs its camera steps in a
// fixed slot order, or an external controller drives the camera instead.
// Calls go through the class tables (title data) by slot.
#include <fmt/format.h>

#include "base/title_end.h"
#include "qel_pch.h"
#include "records/camera_updater.h"
#include "records/controller_list.h"
#include "records/guest_call.h"

namespace cu = camera_updater;

using game_core::CallSlot;
using game_core::PopSaved;
using game_core::PushSaved;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// bl operator new with r3 = size.
uint32_t New(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t return_address) {
    ctx.r3 = size;
    ctx.lr = return_address;
    sub_825A6880(ctx, base);
    return Low32(ctx.r3);
}

// qel-fix: the title stores the 0 of a failed allocation of the camera or the
// list, and every later call goes through it. These are a few bytes at
// boot: the title ends with a line naming the record.
void RequireBlock(uint32_t block, const char* record, uint32_t size) {
    if (block != 0) return;
    base::EndTitle(1, fmt::format("camera updater: operator new({}) gave no {}; ending the program", size, record));
}

// One registration with interface A: a zeroed 8-byte cell at r1 + 80 and a
// member callback at r1 + 96 {0x8200833C, updater, function, 0}; A's slot
// with (A, &cell, &callback); then the callback's destructor leaves its base
// class table in the word.
void Register(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t slot, uint32_t self, uint32_t function,
              uint32_t return_address) {
    const uint32_t frame = Low32(ctx.r1);
    const uint32_t cell = frame + 80;
    const uint32_t callback = frame + 96;
    PPC_STORE_U32(cell, 0);
    PPC_STORE_U32(cell + 4, 0);
    PPC_STORE_U32(callback + 0, cu::kCallbackTable);
    PPC_STORE_U32(callback + 4, self);
    PPC_STORE_U32(callback + 8, function);
    PPC_STORE_U32(callback + 12, 0);
    ctx.r4 = cell;
    ctx.r5 = callback;
    CallSlot(ctx, base, a, slot, return_address);
    PPC_STORE_U32(callback + 0, cu::kCallbackBaseTable);
}

}  // namespace

// CameraUpdater::Create (0x820A8B88): r3 = the 368-byte block, r4 = the
// creation record {interface A, interface B}. Returns the block.
PPC_FUNC_IMPL(__imp__sub_820A8B88) {
    const auto saved = PushSaved(ctx, base, 160);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t record = Low32(ctx.r4);
    ctx.r31 = self;
    ctx.r30 = record;

    PPC_STORE_U32(self + cu::kOverrideBits, 0);
    PPC_STORE_U32(self + cu::kSecondTable, cu::kSecondBaseTable);
    PPC_STORE_U32(self + cu::kThirdTable, cu::kThirdBaseTable);
    PPC_STORE_U32(self + cu::kTable, cu::kPrimaryTable);
    PPC_STORE_U32(self + cu::kSecondTable, cu::kSecondFinalTable);
    PPC_STORE_U32(self + cu::kThirdTable, cu::kThirdFinalTable);
    PPC_STORE_U32(self + cu::kInterfaceB, PPC_LOAD_U32(record + cu::interface::kRecordB));
    ctx.r11 = PPC_LOAD_U32(cu::words::kOne);  // lwz r11,2608(r11)
    for (uint32_t w : cu::kCreateW) PPC_STORE_U32(self + w, Low32(ctx.r11));

    // The game camera.
    uint32_t camera = New(ctx, base, cu::game_camera::kSize, 0x820A8C1C);
    if (camera != 0) {
        ctx.r3 = camera;
        ctx.lr = 0x820A8C2C;
        sub_820A9E28(ctx, base);
        camera = Low32(ctx.r3);
    }
    PPC_STORE_U32(self + cu::kCamera, camera);
    RequireBlock(camera, "game camera", cu::game_camera::kSize);

    // The controller list: its constructor makes the vector record it points at.
    uint32_t list = New(ctx, base, cu::list::kSize, 0x820A8C44);
    if (list != 0) {
        ctx.r3 = list;
        ctx.lr = 0x820A8C54;
        controller_list::ControllerList_Construct(ctx, base);
        list = Low32(ctx.r3);
    }
    PPC_STORE_U32(self + cu::kList, list);
    RequireBlock(list, "controller list", cu::list::kSize);

    // The first still controller, appended (a failed allocation appends 0,
    // which the updater's steps take as no controller).
    uint32_t still = New(ctx, base, cu::controller::still::kSize, 0x820A8C78);
    if (still != 0) {
        ctx.r3 = still;
        ctx.lr = 0x820A8C88;
        sub_820A75E8(ctx, base);
        still = Low32(ctx.r3);
    }
    ctx.r4 = still;
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kList), cu::list::slot::kAppend, 0x820A8C9C);

    // The field of view, the flags and counts.
    ctx.f1 = ppc_ops::Lfs(base, cu::words::kFieldOfView);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kFieldOfView, 0x820A8CB8);
    PPC_STORE_U32(self + cu::kMode, 0);
    PPC_STORE_U32(self + cu::kFlag320, 0);
    PPC_STORE_U32(self + cu::kActive, 0);
    PPC_STORE_U32(self + cu::kFlag324, 1);
    PPC_STORE_U32(self + cu::kFlag328, 1);
    PPC_STORE_U32(self + cu::kCount332, 10);
    PPC_STORE_U32(self + cu::kCount336, 10);
    PPC_STORE_U32(self + cu::kWord344, 2);

    // The display record through interface B; the camera's eye, orientation
    // and viewport size, the field of view again.
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kInterfaceB), cu::interface::kBSlotDisplayOwner, 0x820A8CF8);
    CallSlot(ctx, base, Low32(ctx.r3), cu::interface::kDisplaySlot, 0x820A8D0C);
    const uint32_t display = Low32(ctx.r3);
    camera = PPC_LOAD_U32(self + cu::kCamera);
    const uint32_t zero = PPC_LOAD_U32(cu::words::kZero);
    const uint32_t one = PPC_LOAD_U32(cu::words::kOne);
    const uint32_t start = PPC_LOAD_U32(cu::words::kEyeStart);
    PPC_STORE_U32(camera + cu::game_camera::kEye + 0, zero);
    PPC_STORE_U32(camera + cu::game_camera::kEye + 4, start);
    PPC_STORE_U32(camera + cu::game_camera::kEye + 8, start);
    PPC_STORE_U32(camera + cu::game_camera::kEye + 12, one);
    PPC_STORE_U32(camera + cu::game_camera::kOrientation + 0, zero);
    PPC_STORE_U32(camera + cu::game_camera::kOrientation + 4, zero);
    PPC_STORE_U32(camera + cu::game_camera::kOrientation + 8, zero);
    PPC_STORE_U32(camera + cu::game_camera::kOrientation + 12, one);
    ctx.r4 = PPC_LOAD_U32(display + cu::interface::kDisplayWidth);
    ctx.r5 = PPC_LOAD_U32(display + cu::interface::kDisplayHeight);
    CallSlot(ctx, base, camera, cu::game_camera::slot::kViewportSize, 0x820A8D64);
    ctx.f1 = ppc_ops::Lfs(base, cu::words::kFieldOfView);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kFieldOfView, 0x820A8D80);

    // The three callbacks.
    const uint32_t a = PPC_LOAD_U32(record + cu::interface::kRecordA);
    Register(ctx, base, a, cu::interface::kASlotFirst, self, cu::fn::kOnCallbackA, 0x820A8DB8);
    Register(ctx, base, a, cu::interface::kASlotSecond, self, cu::fn::kOnCallbackB, 0x820A8DF8);
    Register(ctx, base, a, cu::interface::kASlotThird, self, cu::fn::kOnCallbackC, 0x820A8E38);

    ctx.r3 = self;
    PopSaved(ctx, saved);
}

// CameraUpdater::UpdateController (0x820A8508): r3 updater, r4 controller.
PPC_FUNC_IMPL(__imp__sub_820A8508) {
    const auto saved = PushSaved(ctx, base, 112);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t controller = Low32(ctx.r4);
    ctx.r31 = self;
    ctx.r30 = controller;
    if (controller != 0) {
        CallSlot(ctx, base, self, cu::slot::kMayRun, 0x820A8538);
        if (Low32(ctx.r3) != 0) {
            CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kInterfaceB), cu::interface::kBSlotTick, 0x820A8554);
            ctx.r4 = Low32(ctx.r3);
            CallSlot(ctx, base, controller, cu::controller::slot::kTick, 0x820A8568);
            uint32_t site = 0x820A8580;
            for (uint32_t slot = cu::controller::slot::kFirstStep; slot <= cu::controller::slot::kLastStep; ++slot) {
                ctx.r4 = PPC_LOAD_U32(self + cu::kCamera);
                CallSlot(ctx, base, controller, slot, site);
                site += 0x14;
            }
            CallSlot(ctx, base, controller, cu::controller::slot::kWantsCameraStep, 0x820A8610);
            if (Low32(ctx.r3) != 0)
                CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kControllerStep,
                         0x820A862C);
            ctx.r4 = 0;
            CallSlot(ctx, base, controller, cu::controller::slot::kTick, 0x820A8644);
            CallSlot(ctx, base, controller, cu::controller::slot::kWantsAfterUpdate, 0x820A8658);
            if (Low32(ctx.r3) != 0) CallSlot(ctx, base, self, cu::slot::kAfterUpdate, 0x820A866C);
        }
    }
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kStepA, 0x820A8680);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kCamera), cu::game_camera::slot::kStepB, 0x820A868C);
    PopSaved(ctx, saved);
}

// CameraUpdater::CreateController (0x820A81C0): r3 updater, r4 kind. A new
// controller of that kind, or 0 for another kind or a failed allocation.
PPC_FUNC_IMPL(__imp__sub_820A81C0) {
    const auto saved = PushSaved(ctx, base, 112);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t kind = Low32(ctx.r4);
    uint32_t made = 0;
    switch (kind) {
    case cu::controller::kKindStill:
    case cu::controller::kKindStillMode1: {
        made = New(ctx, base, cu::controller::still::kSize, 0x820A8204);
        if (made != 0) {
            ctx.r3 = made;
            ctx.lr = 0x820A8214;
            sub_820A75E8(ctx, base);
            made = Low32(ctx.r3);
            ctx.r4 = kind == cu::controller::kKindStill ? 0 : 1;
            CallSlot(ctx, base, made, cu::controller::slot::kStillMode, 0x820A822C);
        }
        break;
    }
    case cu::controller::kKindTether:
        made = New(ctx, base, cu::controller::tether::kSize, 0x820A8248);
        if (made != 0) {
            ctx.r3 = made;
            ctx.r4 = self;
            ctx.lr = 0x820A8258;
            sub_820A7688(ctx, base);
            made = Low32(ctx.r3);
        }
        break;
    case cu::controller::kKindSwing:
        made = New(ctx, base, cu::controller::swing::kSize, 0x820A8270);
        if (made != 0) {
            ctx.r3 = made;
            ctx.r4 = self == 0 ? 0 : self + cu::kSecondTable;
            ctx.lr = 0x820A8288;
            sub_820A70F8(ctx, base);
            made = Low32(ctx.r3);
        }
        break;
    case cu::controller::kKindSettle:
        made = New(ctx, base, cu::controller::settle::kSize, 0x820A82A0);
        if (made != 0) {
            ctx.r3 = made;
            ctx.r4 = self == 0 ? 0 : self + cu::kThirdTable;
            ctx.lr = 0x820A82B8;
            sub_820A7AF8(ctx, base);
            made = Low32(ctx.r3);
        }
        break;
    default:
        break;
    }
    ctx.r3 = made;
    PopSaved(ctx, saved);
}

namespace {

// The releases: when the cell holds an object, its slot with r4 = 1 (a
// deleting destructor), then the cell := 0.
void ReleaseThrough(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t cell = Low32(ctx.r3);
    const uint32_t object = PPC_LOAD_U32(cell);
    if (object != 0) {
        ctx.r4 = 1;
        CallSlot(ctx, base, object, slot, return_address);
        PPC_STORE_U32(cell, 0);
    }
    PopSaved(ctx, saved);
}

}  // namespace

// CameraUpdater::ReleaseCamera (0x820A87A0): r3 = a pointer cell; slot 4.
PPC_FUNC_IMPL(__imp__sub_820A87A0) { ReleaseThrough(ctx, base, cu::game_camera::slot::kDelete, 0x820A87D0); }

// CameraUpdater::ReleaseList (0x820A87F0): r3 = a pointer cell; slot 5.
PPC_FUNC_IMPL(__imp__sub_820A87F0) { ReleaseThrough(ctx, base, cu::list::slot::kDelete, 0x820A8820); }

// CameraUpdater::~CameraUpdater (0x820A8870): the final tables again; the
// list's slot 2; +340 := 0; the camera and the list released.
PPC_FUNC_IMPL(__imp__sub_820A8870) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    PPC_STORE_U32(self + cu::kTable, cu::kPrimaryTable);
    PPC_STORE_U32(self + cu::kSecondTable, cu::kSecondFinalTable);
    PPC_STORE_U32(self + cu::kThirdTable, cu::kThirdFinalTable);
    CallSlot(ctx, base, PPC_LOAD_U32(self + cu::kList), cu::list::slot::kCount, 0x820A88A0);
    PPC_STORE_U32(self + cu::kActive, 0);
    ctx.r3 = self + cu::kCamera;
    ctx.lr = 0x820A88B4;
    sub_820A87A0(ctx, base);
    ctx.r3 = self + cu::kList;
    ctx.lr = 0x820A88BC;
    sub_820A87F0(ctx, base);
    ctx.r3 = self;
    PopSaved(ctx, saved);
}

// CameraUpdater::DeletingDestructor (0x820A8B38): r3, r4 flags.
PPC_FUNC_IMPL(__imp__sub_820A8B38) {
    const auto saved = PushSaved(ctx, base, 96);
    const uint32_t self = Low32(ctx.r3);
    const uint32_t flags = Low32(ctx.r4);
    ctx.lr = 0x820A8B54;
    sub_820A8870(ctx, base);
    if ((flags & 1) != 0) {
        ctx.r3 = self;
        ctx.lr = 0x820A8B68;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = self;
    PopSaved(ctx, saved);
}
