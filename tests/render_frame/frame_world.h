// A whole frame's world in one guest image: the render queue with its command
// list and the render buckets its constructor makes, the buckets' class
// table, the executors' tables with the real executors, the primitive drawer
// in the replay block, frame memory over two vertex halves, engine memory's
// pool, a device record written by the native device-state setters, and a
// video output whose device lock the render thread takes. The title's
// allocators and the platform calls below the engine are recording fakes (the
// native heap off).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "c_runtime/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"

namespace render_frame_test {

using test_support::kScratch;

inline constexpr uint32_t kQueue = test_support::kRenderQueue;
inline constexpr uint32_t kList = kQueue + test_support::kQueueList;
inline constexpr uint32_t kSet = kQueue + test_support::kQueueBuckets;
inline constexpr uint32_t kVideoOutput = kScratch + 0x1000;
inline constexpr uint32_t kRenderEvent = kScratch + 0x1400;  // the render thread waits on it
inline constexpr uint32_t kDoneEvent = kScratch + 0x1404;    // it sets this one when the frame is replayed
inline constexpr uint32_t kHeaderWord = kScratch + 0x1500;   // the recorder's out-word for a vertex header
inline constexpr uint32_t kDevice = kScratch + 0x04000000u;
inline constexpr uint32_t kInlineArea = kScratch + 0x04100000u;  // what BeginVertices hands the drawer
inline constexpr uint32_t kVertexHalf0 = kScratch + 0x02000000u;
inline constexpr uint32_t kVertexHalf1 = kScratch + 0x02400000u;
inline constexpr uint32_t kVertexBytes = 0x00100000u;
inline constexpr uint32_t kMainPcr = kScratch + 0x04200000u;
inline constexpr uint32_t kRenderPcr = kScratch + 0x04210000u;
inline constexpr uint32_t kRenderStackTop = kScratch + 0x04400000u;  // 1 MiB below, as an engine thread has
inline constexpr uint32_t kPendingHeadNode = kScratch + 0x1600;

// Platform calls below the engine.
inline constexpr uint32_t kSetVertexDeclaration = 0x822A8960u;
inline constexpr uint32_t kBeginVertices = 0x825BD8F0u;
inline constexpr uint32_t kEndVertices = 0x825BDDA0u;

struct FreedRegion {
    uint32_t address;
    uint32_t pass;  // the ProcessFrees pass it was released in (counting from 1)
};

class FrameWorld {
public:
    FrameWorld();
    ~FrameWorld();
    FrameWorld(const FrameWorld&) = delete;
    FrameWorld& operator=(const FrameWorld&) = delete;

    uint8_t* base() const { return image_.base(); }
    // A context of the main guest thread (its own processor block).
    static PPCContext MainContext();

    // Engine memory on the main thread: a block of n bytes, its free, and one
    // release pass (the present step's).
    uint32_t AllocVirtual(uint32_t n);
    void Free(uint32_t data);
    void ProcessFrees();

    // The inline draws that reached the device, in order: the first word of
    // each draw's vertices as the drawer copied them.
    std::vector<uint32_t> InlineDraws() const;
    void ForgetInlineDraws();

    std::vector<FreedRegion> Freed() const;

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch memcpy_native_{FLAGS_native_memcpy_storage_(), true};
    test_support::FakeCallees fakes_{image_};

private:
    mutable std::mutex mutex_;
    uint32_t next_block_ = 0;
    uint32_t next_region_ = 0;
    uint32_t passes_ = 0;
    std::vector<FreedRegion> freed_;
    std::vector<uint32_t> inline_draws_;
};

}  // namespace render_frame_test
