// The camera area as its suites meet it: a guest image with the shared title
// constants (the series coefficients and the cameras' words among them), the
// library camera's virtual table at 0x82001EC0 (slot 0 Camera::SetViewportSize,
// slot 1 Camera::SetFieldOfView), the camera passes' array and globals filled
// with a pattern a test can tell apart from what the code writes, and the
// application chain that leads to the video output (0x8266D088 -> its slot 7
// -> that object's slot 3 -> a VideoOutput whose +296 and +300 give the back
// buffer's size), answered by fakes at addresses of their own.
//
// Calls are compared by their logs: every fake the suite binds records the
// context it was called with (FakeCallees), and CallLogOf turns the record
// into rows of callee, r3 to r7, f1's bits, LR and r1, the words two runs of
// the same work must agree on.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::camera {

using physics::ConstantSet;

// The application chain.
inline constexpr uint32_t kApplicationWord = 0x8266D088u;
inline constexpr uint32_t kApplication = 0x45000000u;
inline constexpr uint32_t kApplicationTable = 0x45000100u;
inline constexpr uint32_t kComponent = 0x45000200u;  // what the application's slot 7 returns
inline constexpr uint32_t kComponentTable = 0x45000300u;
inline constexpr uint32_t kVideoOutput = 0x45000400u;  // what the component's slot 3 returns
inline constexpr uint32_t kApplicationSlot = 7;
inline constexpr uint32_t kComponentSlot = 3;
inline constexpr uint32_t kVideoOutputWidth = 296;   // u32
inline constexpr uint32_t kVideoOutputHeight = 300;  // u32
// The fakes' own addresses (outside the function table: the resolver answers).
inline constexpr uint32_t kApplicationSlotFake = 0x82F80000u;
inline constexpr uint32_t kComponentSlotFake = 0x82F80010u;

// The word every byte of the camera passes' records and globals holds
// before a test runs the set-up: a pattern of its address.
uint32_t PassWordPattern(uint32_t address);

struct CameraImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t width = 1280;   // the video output's +296
    uint32_t height = 720;   // its +300
    uint32_t mode = 0;       // the mode word 0x826BABC0 (the rest of the globals hold the pattern)
};

GuestImage MakeCameraImage(const CameraImageOptions& options = {});
// The same words (all but the title constants) written into an image built
// by another area's fixture.
void WriteCameraWords(const GuestImage& image, const CameraImageOptions& options = {});

// Binds the application chain's two slot fakes: each returns the next object
// of the chain in r3.
void BindVideoOutputChain(FakeCallees& fakes);

// The library camera's other slots as the camera updater and the game camera
// call them: slot 4 its deleting destructor (Camera::~Camera), slots 2, 5,
// 11 and 17 recording fakes at addresses of their own (bound by
// BindEngineCameraFakes; they do nothing). Slots 0 and 1 are written by
// MakeCameraImage.
inline constexpr uint32_t kEngineCameraFakeSlots[] = {2, 5, 11, 17};
inline constexpr uint32_t kEngineCameraDeleteSlot = 4;
constexpr uint32_t EngineCameraSlotFake(uint32_t slot) { return 0x82F80100u + 4 * slot; }
void WriteEngineCameraSlots(const GuestImage& image);
void BindEngineCameraFakes(FakeCallees& fakes);

// One call as a fake saw it.
struct LoggedCall {
    uint32_t callee;
    uint32_t r3, r4, r5, r6, r7;
    uint64_t f1_bits;
    uint32_t lr;
    uint32_t r1;
    bool operator==(const LoggedCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LoggedCall& call);

// Every recorded call of the fakes, in the order they came.
std::vector<LoggedCall> CallLogOf(const FakeCallees& fakes);
// The same, only the calls of the given callees.
std::vector<LoggedCall> CallLogOf(const FakeCallees& fakes, const std::vector<uint32_t>& callees);

// The first row at which two logs differ, or the end of the shorter: a
// readable line for a test failure ("" when they are equal).
std::string FirstLogDifference(const std::vector<LoggedCall>& a, const std::vector<LoggedCall>& b);

}  // namespace test_support::camera
