// The graphics device's setters run in both forms: a device record in a guest
// image filled with seeded words (so that a write one form misses shows), a
// fake command ring for the title's packet writers, and a runner that calls a
// guest function by address with native_device_state off on one copy of the
// image and on on another and names every difference it finds: the dirty
// words, each word of the device record, r3, f1, the flush bits, the stack
// temporaries both forms write and every other guest byte either form wrote.
// Only the fake ring is exempt (and whatever ranges a test adds).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support {

// Where the tests place the device, its resources and the fake ring.
inline constexpr uint32_t kDevice = 0x40010000u;
inline constexpr uint32_t kDeviceResources = 0x40020000u;  // free space for textures, buffers, rectangles
inline constexpr uint32_t kFakeRing = 0x40100000u;
inline constexpr uint32_t kFakeRingSize = 0x10000u;

// Fills the whole device record (0 .. kDeviceRecordSize) with words drawn from
// `seed`, none of them zero, and the 4 KiB below the test stack's entry point
// with a pattern, so that a byte either form writes is seen as written.
void SeedDeviceRecord(const GuestImage& image, uint32_t seed = 1, uint32_t device = kDevice);

// A context for a device call: r3 = the device, r1 on the test stack.
PPCContext DeviceContext(uint32_t device = kDevice);

// The five dirty words of a device, in record order (VertexConstantsDirty,
// PixelConstantsDirty, RegistersDirty 0, 1, 2).
struct DirtyWords {
    uint64_t words[5];
    bool operator==(const DirtyWords&) const = default;
};
void PrintTo(const DirtyWords& dirty, std::ostream* out);
DirtyWords ReadDirtyWords(const GuestImage& image, uint32_t device = kDevice);
void WriteDirtyWords(const GuestImage& image, const DirtyWords& dirty, uint32_t device = kDevice);

// One call a fake packet writer received, as it appended it to the ring.
struct RingEntry {
    uint32_t address;  // the writer's guest address
    uint32_t r3;
    uint64_t r4;
    uint32_t r5;
    uint32_t r6;
    bool operator==(const RingEntry&) const = default;
};

// Fakes for the title's packet writers: each appends its call to the fake
// ring in the guest image it runs on (a count word at kFakeRing, then
// 24-byte entries) and answers `result` in r3 when one is given.
class FakeRing {
public:
    explicit FakeRing(FakeCallees& fakes) : fakes_(fakes) {}

    // As the translated body of an override or of an unbuilt function
    // (FakeCallees::BindBody): calls of the address still reach the override.
    void BindWriterBody(uint32_t address, std::optional<uint64_t> result = std::nullopt);
    // At the address itself (FakeCallees::Bind).
    void BindWriter(uint32_t address, std::optional<uint64_t> result = std::nullopt);

    // The entries appended in `image`, in call order.
    static std::vector<RingEntry> Entries(const GuestImage& image);

private:
    FakeCallees::Behaviour Append(uint32_t address, std::optional<uint64_t> result);
    FakeCallees& fakes_;
};

struct DeviceFormsOutcome {
    std::vector<std::string> differences;  // empty when both forms agree
    PPCContext translated;
    PPCContext native;
    GuestImage translated_image;  // what each run left
    GuestImage native_image;
};

// Calls the guest function at `function` (found as an indirect call finds
// it: the image's lookup table, then the program's function table) with
// native_device_state off on a copy of `image` and on on another, each from
// `ctx`, and compares what each left. Below the entry r1 (the stack), a byte
// counts only where both forms changed it: the native keeps no guest frame.
DeviceFormsOutcome RunDeviceForms(const GuestImage& image, const PPCContext& ctx, uint32_t function,
                                  const ScratchMask& exempt = {}, uint32_t device = kDevice);

}  // namespace test_support

// EXPECT_SAME_DEVICE_FORMS(image, ctx, 0x822A3B30[, exempt]): both forms of
// the function leave the same record, dirty words, results and guest bytes.
#define EXPECT_SAME_DEVICE_FORMS(...)                                                       \
    do {                                                                                    \
        auto qel_outcome_ = ::test_support::RunDeviceForms(__VA_ARGS__);                    \
        for (const auto& qel_difference_ : qel_outcome_.differences)                        \
            ADD_FAILURE() << qel_difference_;                                               \
    } while (0)
