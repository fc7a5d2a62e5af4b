// Stream objects used from several threads: two objects decoding at once,
// and a destroy while another thread consumes from the same object.
#include <atomic>
#include <thread>
#include <vector>

#include "native_audio_xma/stream_fixture.h"
#include "qel_pch.h"

namespace xma_test {
namespace {

namespace build = test_support::xma;

// Each thread calls on a context of its own, as each guest thread has.
class StreamThreads : public StreamFixture {};

TEST_F(StreamThreads, TwoObjectsDecodeAtOnce) {
    // The codec factory is set before the objects are created and the threads start, so both
    // decode through the FFmpeg codec.
    native_audio::SetXmaCodecFactory(&native_audio::MakeFfmpegXmaCodec);
    const build::Data data = build::Build({std::vector<uint32_t>(30, 3000)});
    const uint32_t size = Place(data);
    const uint32_t handles[2] = {Create({{}}), Create({{48000, 4096, 1}})};
    // Each thread gets an output address of its own, 16 bytes from the other's, so neither
    // overwrites the other's results.
    const uint32_t outs[2] = {kOut, kOut + 16};
    std::vector<std::thread> threads;
    std::atomic<uint64_t> consumed[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // The guest stacks lie 0x4000 bytes apart: thread 0 starts at the top less 0x100,
            // thread 1 at the top less 0x4100.
            PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x100 - 0x4000 * t);
            for (int round = 0; round < 5; ++round) {
                EXPECT_EQ(CallOn(ctx, sub_8245C958, handles[t], 0, kData, size), 0u);
                // A round ends once sub_8245CAE0 answers something other than 0, and after 200
                // passes at the latest, so a stalled object cannot hang the test.
                for (int k = 0; k < 200 && CallOn(ctx, sub_8245CAE0, handles[t], 0) == 0; ++k) {
                    consumed[t] += CallOn(ctx, sub_8245CBB0, handles[t], 0, 1024, outs[t]);
                    CallOn(ctx, sub_8245D4D0, handles[t]);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(consumed[0].load(), consumed[1].load());  // the same data, the same count of samples
    for (uint32_t handle : handles) Call(sub_8245C880, handle);
}

TEST_F(StreamThreads, ADestroyWhileAnotherThreadConsumes) {
    const build::Data data = build::Build({std::vector<uint32_t>(30, 5460)});
    const uint32_t size = Place(data);
    // This block is held from before the snapshot until after the last round, so the free ranges
    // compared below differ only by what a round left allocated.
    const uint32_t first = memory_->SystemHeapAlloc(8, 8, 1);
    const auto before = memory_->SystemHeapFreeRanges();
    for (int round = 0; round < 20; ++round) {
        const uint32_t handle = Create({{48000, 512, 2}});
        ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
        std::atomic<bool> started{false};
        std::thread consumer([&] {
            PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x8000);
            // The loop does not stop for the destroy, so later passes may call with a handle that
            // is already gone. Their results are not checked, as they depend on timing.
            for (int k = 0; k < 2000; ++k) {
                CallOn(ctx, sub_8245CBB0, handle, 0, 64, kOut + 32);
                CallOn(ctx, sub_8245D4D0, handle);
                // Set after the first full pass, so the destroy never comes before the object has
                // been used once.
                started = true;
            }
        });
        while (!started) std::this_thread::yield();
        EXPECT_EQ(Call(sub_8245C880, handle), 0u);
        consumer.join();
        // Compared after the join, when neither thread can still hold memory of the object. A
        // block left behind in any round shows up here as a changed range.
        EXPECT_EQ(memory_->SystemHeapFreeRanges(), before);
    }
    memory_->SystemHeapFree(first);
}

}  // namespace
}  // namespace xma_test
