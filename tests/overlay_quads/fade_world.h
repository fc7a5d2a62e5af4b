// A guest image for the screen fades: the title data they read, a render
// owner whose queue holds a real command list, and recording fakes for the
// buckets' Add and the quad recorder, in one call log.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/platform_call_log.h"
#include "support/render_recording.h"

namespace overlay_quads_test {

// The title data, with values of this test's choosing.
inline constexpr uint32_t kBuckets[2] = {205, 610};
inline constexpr float kScissorDepth = 0.25f;
inline constexpr float kStatesDepth = 0.75f;

// Where the world's records live.
inline constexpr uint32_t kInterface = test_support::kScratch + 0x1000;  // the render owner
inline constexpr uint32_t kInterfaceTable = test_support::kScratch + 0x1100;
inline constexpr uint32_t kBucketsTable = test_support::kScratch + 0x1200;
inline constexpr uint32_t kList = test_support::kRenderQueue + test_support::kQueueList;
inline constexpr uint32_t kRenderBuckets = test_support::kRenderQueue + test_support::kQueueBuckets;

// The fakes' guest addresses (past the last function of the image).
inline constexpr uint32_t kOwnerQueueFake = 0x825FF000u;
inline constexpr uint32_t kCurrentListFake = 0x825FF010u;
inline constexpr uint32_t kBucketsFake = 0x825FF020u;
inline constexpr uint32_t kAddFake = 0x825FF030u;
inline constexpr uint32_t kQuadRecorder = 0x8217C348u;  // PrimitiveQuads::Record

// One batch as the quad recorder received it.
struct RecordedQuad {
    std::array<uint32_t, 28> words;  // the 112 bytes, as words
    uint32_t unread;                 // r4
    uint32_t bucket;                 // r5
};

class FadeWorld {
public:
    // `capacity`: slots per buffer of the list.
    explicit FadeWorld(float alpha_scale = 255.0f, uint32_t capacity = test_support::kListCapacity);

    void SetAlphaScale(float scale) const;

    // The fade functions, as the screens and the game systems call them.
    void Init();
    void Set(int32_t length, uint32_t red, uint32_t green, uint32_t blue, uint32_t slot);
    void SetToColor(int32_t length, uint32_t red, uint32_t green, uint32_t blue, uint32_t slot);
    uint32_t Update();  // r3
    void RecordStates(uint32_t bucket);

    // The fade table's word at `address`, as a signed value.
    int32_t Word(uint32_t address) const { return image.Read<int32_t>(address); }
    int32_t Alpha(uint32_t slot) const;

    // The Add calls {r4 node, r5 bucket, f1 depth bits as a float} and the
    // recorder calls, in the order they came.
    std::vector<test_support::PlatformCall> Calls() const { return calls_; }
    std::vector<RecordedQuad> Quads() const { return quads_; }
    void ForgetCalls();

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();

private:
    test_support::FakeCallees fakes_{image};
    std::vector<test_support::PlatformCall> calls_;
    std::vector<RecordedQuad> quads_;
};

}  // namespace overlay_quads_test
