// The surfaces suite's runner: one guest function run translated
// (native_cameras off) and natively (on) on two copies of one camera image,
// each with the device fakes and the application chain bound, and compared
// on every guest byte (but the translated frames' saved LR and registers),
// r3, f1, the flush bits, the kept registers and the call logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/camera_devices.h"
#include "support/camera_image.h"
#include "support/differential.h"

namespace surfaces_test {

using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::camera::CameraDevices;
using test_support::camera::LoggedCall;

struct Forms {
    test_support::DifferentialOutcome outcome;
    std::vector<LoggedCall> translated_log, native_log;
    GuestImage native_image;  // the copy the native run left, for a test's own checks
};

// The entry r1 of every run.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x400;

// A context as a translated caller hands one over: r3 the argument, r1 at
// kEntryR1, LR a caller's return address.
PPCContext CallContext(uint64_t r3);

// The saved LR and `saved` registers of a translated frame opened at `r1`.
ScratchMask::Range SavedSlots(uint32_t r1, unsigned saved);

// Runs `run` (which calls the guest function: sub_X or a loop of calls)
// once with native_cameras off and once with it on; `configure` scripts
// the device fakes for both runs alike.
Forms RunForms(const GuestImage& image, const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& run,
               const ScratchMask& mask, const std::function<void(CameraDevices&)>& configure = {});

// Every difference of a run: the outcome's, then the logs' first.
std::vector<std::string> Differences(const Forms& forms);

// The guest word at `address` of the native run's copy.
uint32_t NativeWord(const Forms& forms, uint32_t address);

}  // namespace surfaces_test
