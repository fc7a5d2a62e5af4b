/*
 * Tears a screen object down in guest memory and answers with the address its map's head had. The
 * hook lays out two guest stack frames and wraps the needed guest calls as callbacks; Destroy then
 * has Release drop the two resources under the device lock, and destroys the map last. The frames
 * must exist before the callbacks run, because the guest calls use the lower one as their stack.
 */
#include "screen_objects/release.h"

#include <cstdlib>

#include "base/log.h"
#include "graphics/video_output.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/trampoline.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_objects/uv_trees.h"

namespace screen_objects {

using guest::load_be;
using guest::store_be;

namespace {

QEL_ONCE_LABEL(kReleaseLabel, "sub_8212F0B8 ScreenObject::Release")
QEL_ONCE_LABEL(kDestroyLabel, "sub_82132FC8 ScreenObject::~ScreenObject")

// One resource word released and zeroed.
void ReleaseWord(uint8_t* base, uint32_t word, int which, const ReleaseCalls& calls) {
    const uint32_t resource = load_be<uint32_t>(base, word);
    // qel-fix: the title hands a word of 0 to Resource::Release, which then
    // drops a count at guest address 0; an empty word is only zeroed.
    if (resource != 0) calls.release(resource, which);
    store_be<uint32_t>(base, word, 0u);
}

}  // namespace

void Release(uint8_t* base, uint32_t object, uint32_t frame, const ReleaseCalls& calls) {
    guest::LogRunning(kReleaseLabel);
    const uint32_t device = frame + frames::kReleaseDevice;
    // The device goes into the guest frame because UnlockDevice is handed the address of that
    // word, not the value.
    store_be<uint32_t>(base, device, graphics::video_output::LockDevice(base, calls.video_output(0)));
    ReleaseWord(base, object + object::kDeclaration, 0, calls);
    ReleaseWord(base, object + object::kTexture, 1, calls);
    graphics::video_output::UnlockDevice(base, calls.video_output(1), device);
}

uint32_t Destroy(uint8_t* base, uint32_t object, uint32_t frame, const ReleaseCalls& calls) {
    guest::LogRunning(kDestroyLabel);
    Release(base, object, frame - frames::kRelease, calls);
    const uint32_t map = object + object::kMap;
    const Destroyed destroyed = MapDestroy(base, map);
    // The resources are already released and zeroed here, so declining to the translated
    // destructor is no longer possible.
    if (!destroyed.destroyed) {
        base::Log(base::LogLevel::kError, "ScreenObject::~ScreenObject: the map at {:08X} not destroyed", map);
        std::abort();
    }
    return destroyed.head;
}

}  // namespace screen_objects

namespace hooks {

void ScreenObjectDestroy(PPCContext& ctx, uint8_t* base) {
    namespace so = screen_objects;
    namespace sites = screen_objects::sites;
    // Kept at full width, since r1 is lowered for the guest calls and both registers must be put
    // back.
    const uint64_t caller_r1 = ctx.r1;
    const uint64_t caller_lr = ctx.lr;
    const uint32_t r1 = static_cast<uint32_t>(caller_r1);
    // With r1 at 0x1000 the frames start at 0xFA0 and 0xF20, and the device word lies at 0xF70.
    const uint32_t destroy_frame = r1 - so::frames::kDestroy;
    const uint32_t release_frame = destroy_frame - so::frames::kRelease;
    guest::store_be<uint32_t>(base, destroy_frame, r1);
    guest::store_be<uint32_t>(base, release_frame, destroy_frame);
    ctx.r1 = release_frame;
    const guest::GuestEnv env{&ctx, base};
    const auto call_slot = [env, base, release_frame](uint32_t object, uint32_t slot, uint32_t return_address) {
        // The object's first word is the address of its function table, four bytes a slot: slot 7
        // is read at table + 28.
        const uint32_t function = guest::load_be<uint32_t>(base, guest::load_be<uint32_t>(base, object) + 4u * slot);
        return guest::CallGuestArgs(env, function, release_frame, return_address, {object});
    };
    so::ReleaseCalls calls;
    calls.video_output = [base, call_slot](int phase) {
        const bool lock = phase == 0;
        // Looked up afresh for the unlock too, so both phases go through the same two slots and
        // differ only in return address.
        const uint32_t component = guest::load_be<uint32_t>(base, so::words::kGameComponent);
        const uint32_t video = call_slot(component, so::effect_slots::kVideoComponent,
                                         lock ? sites::kReleaseLockComponent : sites::kReleaseUnlockComponent);
        return call_slot(video, so::effect_slots::kVideoOutput,
                         lock ? sites::kReleaseLockOutput : sites::kReleaseUnlockOutput);
    };
    calls.release = [env, release_frame](uint32_t resource, int which) {
        guest::CallGuestArgs(env, so::fn::kResourceRelease, release_frame,
                             which == 0 ? sites::kReleaseDeclaration : sites::kReleaseTexture, {resource});
    };
    // r3 is read before Destroy starts, so the guest calls may overwrite it.
    const uint32_t head = so::Destroy(base, static_cast<uint32_t>(ctx.r3), destroy_frame, calls);
    ctx.r1 = caller_r1;
    ctx.lr = caller_lr;
    ctx.r3 = head;
}

}  // namespace hooks
