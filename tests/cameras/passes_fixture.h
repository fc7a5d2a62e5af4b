// The passes' suite: the camera image with the pass set-up's callees faked,
// and both forms of a set-up run each on its own copy of one image with its
// own recording fakes, compared word for word, register for register and
// call for call.
//
// The fakes (on the suite's stand-ins): Camera::Camera stores the library
// camera's table and marks the words the set-up must overwrite, and leaves
// the flush mode set, as vector code does; CameraPass::Update and
// CameraPass::SetUpSurfaces record what the pass holds when they run and
// leave r3 = 0. The application chain answers the camera image's video
// output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/camera_pass.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace passes_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::camera::LoggedCall;

// The guest functions the set-up calls.
inline constexpr uint32_t kConstruct = 0x82593908u;       // Camera::Camera
inline constexpr uint32_t kUpdate = 0x820A3978u;          // CameraPass::Update
inline constexpr uint32_t kSetUpSurfaces = 0x820A2F40u;   // CameraPass::SetUpSurfaces
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
using camera_pass_update::kRecordViewport;                 // CameraPass::RecordViewport (a stand-in)

// What the construct fake leaves in the words the set-up reads or
// overwrites: the field of view (pass 0 keeps it), the viewport size and
// the planes (overwritten by every pass), the aspect (kept by all).
inline constexpr uint32_t kConstructedFieldOfView = 0x3F060A92u;
inline constexpr uint32_t kConstructedMark = 0x7E5A0000u;  // | the field's offset

// What the update fake saw of its pass when it ran.
struct UpdateSeen {
    uint32_t pass;
    uint32_t number;       // +584
    uint32_t width;        // +504
    uint32_t width_float;  // +376's bits
    uint32_t far;          // +388's bits
    uint32_t mode;         // the mode word
    uint32_t flush;        // the context's flush bits
};

// What the construct fake does: the library camera's table, the constructed
// field of view and the marks, and the flush mode left set.
void ConstructLikeTheLibraryCamera(PPCContext& ctx, uint8_t* base);

// Binds the set-up's fakes on `fakes`; `seen` collects the updates.
void BindSetUpFakes(FakeCallees& fakes, std::vector<UpdateSeen>* seen = nullptr);

// One form's run: the image it left, its context and the calls its fakes saw.
struct FormRun {
    GuestImage image;
    PPCContext ctx;
    std::vector<LoggedCall> log;
    std::vector<UpdateSeen> updates;
};

// How a run binds its fakes (the set-up's fakes when empty).
using Binder = std::function<void(FakeCallees&, std::vector<UpdateSeen>*)>;

// Runs `function` with native_cameras as given on a copy of `image`.
FormRun RunForm(const GuestImage& image, const PPCContext& ctx, bool native,
                const std::function<void(PPCContext&, uint8_t*)>& function, const Binder& bind = {});

// How two runs' calls are compared: every register of the log (r3 to r7
// and f1), or only the argument registers each callee takes (the rest is
// scratch that other switched functions beneath leave as their forms do).
enum class CallRegisters { kAll, kArguments };

// The argument registers a callee of the set-up's world takes (r3 onwards),
// for CallRegisters::kArguments; 5 for a callee it does not know.
unsigned ArgumentsOf(uint32_t callee);

// Every difference between two runs: changed bytes outside `mask`, r3, f1,
// the flush bits (unless `flush_bits` is false), r1, r14 to r31, f14 to f31
// and the call logs.
std::vector<std::string> Differences(const FormRun& a, const FormRun& b, const ScratchMask& mask,
                                     CallRegisters registers = CallRegisters::kAll, bool flush_bits = true);

// The scratch of the set-up's translated frames below a caller's r1: the
// saved LR and registers of InitPasses and of each CameraPass::Init, and
// CameraPass::Init's conversion slot. `below` adds everything under
// CameraPass::Init's frame (the callees' own frames).
ScratchMask SetUpScratch(uint32_t caller_r1, bool below = false);

// The context a set-up starts from: r1 on the test stack, garbage in the
// registers the title does not read, the flush bits set.
PPCContext StartContext();

}  // namespace passes_test
