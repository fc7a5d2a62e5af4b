/*
 * Runs one form of a guest function on its own clone of an image and turns two such runs into a
 * list of readable differences. A test takes a start context, runs each form from it, then
 * compares the two results under a mask of stack bytes that may differ. The fakes act on the clone
 * and the run's context, and the update fake also fills the run's own list. The native switch and
 * the host's MXCSR lie outside that copy, so each run sets them for itself.
 */
#include "passes_fixture.h"

#include <bit>
#include <fmt/format.h>

#include "cameras/flags.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "qel_pch.h"
#include "support/camera_devices.h"
#include "support/scoped_switch.h"

namespace passes_test {

namespace cp = camera_pass;
namespace cps = camera_passes;
using test_support::camera::BindVideoOutputChain;
using test_support::camera::CallLogOf;
using test_support::camera::FirstLogDifference;

namespace {

// Guest addresses are 32 bits wide, so garbage in a register's upper half is dropped:
// 0xDEADBEEF00C0FFEE gives 0x00C0FFEE.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// The frames of the translated set-up (and of the adapters, which open the
// same sizes).
constexpr uint32_t kInitPassesFrame = 128;
constexpr uint32_t kInitPassesSaves = 8 + 3 * 8;  // LR and r29 to r31
constexpr uint32_t kInitPassFrame = 144;
constexpr uint32_t kInitPassSaves = 8 + 6 * 8;    // LR and r26 to r31
constexpr uint32_t kConversionSlot = 80;

}  // namespace

void ConstructLikeTheLibraryCamera(PPCContext& ctx, uint8_t* base) {
    const uint32_t camera = Low(ctx.r3);
    guest::store_be<uint32_t>(base, camera + cp::kVtableWord, library_camera::kVtable);
    guest::store_be<uint32_t>(base, camera + cp::kFieldOfView, kConstructedFieldOfView);
    // The field's offset sits in the mark's low half, so a word the set-up failed to overwrite
    // names itself: the far plane at +388 (0x184) holds 0x7E5A0184.
    for (uint32_t field : {cp::kViewportWidthF, cp::kViewportHeightF, cp::kNear, cp::kFar, cp::kAspect})
        guest::store_be<uint32_t>(base, camera + field, kConstructedMark | field);
    guest::SetFlushMode(ctx);
}

void BindSetUpFakes(FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
    fakes.BindBody(kConstruct, &ConstructLikeTheLibraryCamera);
    fakes.BindBody(kUpdate, [seen](PPCContext& ctx, uint8_t* base) {
        const uint32_t pass = Low(ctx.r3);
        // The words are read during the call, because the final image no longer shows a value that
        // a later step rewrites.
        if (seen != nullptr)
            seen->push_back({pass, Word(base, pass + cp::kNumber), Word(base, pass + cp::kViewportWidth),
                             Word(base, pass + cp::kViewportWidthF), Word(base, pass + cp::kFar),
                             Word(base, cps::kMode), ctx.fp_control & guest::kFlushBits});
        ctx.r3 = 0;
    });
    fakes.BindBody(kSetUpSurfaces, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    BindVideoOutputChain(fakes);
}

FormRun RunForm(const GuestImage& image, const PPCContext& ctx, bool native,
                const std::function<void(PPCContext&, uint8_t*)>& function, const Binder& bind) {
    FormRun run{image.Clone(), ctx, {}, {}};
    // The library camera's slots reach the real functions.
    run.image.PlaceInLookupTable(library_camera::fn::kSetFieldOfView, &sub_82593278);
    run.image.PlaceInLookupTable(library_camera::fn::kSetViewportSize, &sub_82593500);
    {
        FakeCallees fakes(run.image);
        // A binder replaces the default fakes altogether; one that wants to change a single fake
        // calls BindSetUpFakes first and then rebinds.
        if (bind) {
            bind(fakes, &run.updates);
        } else {
            BindSetUpFakes(fakes, &run.updates);
        }
        test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native);
        // The host must start in the mode the context claims, or its arithmetic would treat
        // denormals differently from what fp_control says.
        _mm_setcsr(run.ctx.fp_control);
        function(run.ctx, run.image.base());
        // The log is copied out while the fakes are still alive; they end with this block.
        run.log = CallLogOf(fakes);
    }
    // The function may return with flush mode on, which would otherwise leak into the caller's own
    // floating-point work.
    _mm_setcsr(test_support::kDefaultFpControl);
    return run;
}

unsigned ArgumentsOf(uint32_t callee) {
    namespace d = test_support::camera::device_fn;
    switch (callee) {
        case test_support::camera::kApplicationSlotFake:
        case test_support::camera::kComponentSlotFake:
        case d::kRelease:
        case d::kGetDepthStencil:
        case d::kLockDevice:
        case kConstruct:
            return 1;
        case d::kGetRenderTarget:
        case d::kGetSurfaceLevel:
        case d::kUnlockDevice:
        case kRecordViewport:
            return 2;
        case d::kGetCubeMapSurface:
            return 3;
        // An unlisted callee, such as the pass update, keeps all five logged registers, so it is
        // compared more strictly, not less.
        default:
            return 5;
    }
}

namespace {

// A log with the registers past each callee's arguments (and f1, which no
// callee of the set-up takes but the field of view's slot) cleared.
std::vector<LoggedCall> ArgumentsOnly(std::vector<LoggedCall> log) {
    for (LoggedCall& call : log) {
        const unsigned n = ArgumentsOf(call.callee);
        uint32_t* registers[] = {&call.r3, &call.r4, &call.r5, &call.r6, &call.r7};
        // With two arguments, r3 and r4 stay and r5 to r7 become zero in both logs.
        for (unsigned k = n; k < 5; ++k) *registers[k] = 0;
        call.f1_bits = 0;
    }
    return log;
}

}  // namespace

std::vector<std::string> Differences(const FormRun& a, const FormRun& b, const ScratchMask& mask,
                                     CallRegisters registers, bool flush_bits) {
    std::vector<std::string> out;
    PPCContext x = a.ctx, y = b.ctx;
    for (uint32_t address : test_support::ChangedAddresses(a.image, b.image, 16,
                                                           [&](uint32_t at) { return !mask.Covers(at); }))
        out.push_back(fmt::format("guest byte 0x{:08X}: 0x{:02X} against 0x{:02X}", address,
                                  a.image.Read<uint8_t>(address), b.image.Read<uint8_t>(address)));
    const auto compare = [&](const char* name, uint64_t x, uint64_t y) {
        if (x != y) out.push_back(fmt::format("{}: 0x{:X} against 0x{:X}", name, x, y));
    };
    compare("r3", a.ctx.r3, b.ctx.r3);
    // Comparing bits lets equal NaNs match and tells 0.0 from -0.0, which a floating-point
    // comparison would not.
    compare("f1", std::bit_cast<uint64_t>(a.ctx.f1), std::bit_cast<uint64_t>(b.ctx.f1));
    if (flush_bits) compare("flush bits", a.ctx.fp_control & guest::kFlushBits, b.ctx.fp_control & guest::kFlushBits);
    compare("r1", a.ctx.r1, b.ctx.r1);
    compare("lr", a.ctx.lr, b.ctx.lr);
    // By the PowerPC calling convention a callee must preserve r14 to r31 and f14 to f31; of the
    // scratch registers only r3 and f1, the results, are compared.
    for (unsigned r = 14; r <= 31; ++r) compare(fmt::format("r{}", r).c_str(), x.gpr(r), y.gpr(r));
    for (unsigned f = 14; f <= 31; ++f)
        compare(fmt::format("f{}", f).c_str(), std::bit_cast<uint64_t>(x.fpr(f)), std::bit_cast<uint64_t>(y.fpr(f)));
    const std::string calls = registers == CallRegisters::kAll
                                  ? FirstLogDifference(a.log, b.log)
                                  : FirstLogDifference(ArgumentsOnly(a.log), ArgumentsOnly(b.log));
    if (!calls.empty()) out.push_back("calls: " + calls);
    return out;
}

// For a caller's r1 of X, InitPasses' frame starts at X-128 and CameraPass::Init's at X-272. The
// masked bytes are X-32 up to X, X-184 up to X-128, and the slot at X-192 up to X-184; anything
// else written in these frames must agree.
ScratchMask SetUpScratch(uint32_t caller_r1, bool below) {
    const uint32_t init_passes = caller_r1 - kInitPassesFrame;
    const uint32_t init_pass = init_passes - kInitPassFrame;
    ScratchMask mask;
    mask.ranges.push_back({caller_r1 - kInitPassesSaves, kInitPassesSaves});
    mask.ranges.push_back({init_passes - kInitPassSaves, kInitPassSaves});
    mask.ranges.push_back({init_pass + kConversionSlot, 8});
    // This range runs from the stack's lowest address up to, but not including, CameraPass::Init's
    // r1.
    if (below) mask.ranges.push_back({test_support::kStackTop - test_support::kStackSize, init_pass - (test_support::kStackTop - test_support::kStackSize)});
    return mask;
}

PPCContext StartContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xDEADBEEF00C0FFEEull;
    ctx.r4 = 0x1234567800000009ull;
    ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
    ctx.lr = 0x821065B0u;  // GameSystems::Init's call of CameraPasses::Init returns here
    ctx.f1 = 3.5;
    // Each register gets its own value, r14 holding 0xA5A500000000000E, so one restored from
    // another's save slot shows up as a difference.
    for (unsigned r = 14; r <= 31; ++r) ctx.gpr(r) = 0xA5A5000000000000ull | static_cast<uint64_t>(r);
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

}  // namespace passes_test
