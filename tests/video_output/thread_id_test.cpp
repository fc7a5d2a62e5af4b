// The calling thread's id that the owner word holds: the runtime gives every
// guest thread one at +0x14C of its thread block, and both forms of the id
// function answer it on that thread; host threads get ids of their own.
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

using ThreadIdTest = VideoOutputWorld;

TEST_F(ThreadIdTest, HostThreadsHaveDistinctIdsThatNeverChange) {
    std::vector<uint32_t> ids(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i) {
        threads.emplace_back([&ids, i] {
            const uint32_t first = kivo::system::XThread::GetCurrentThreadId();
            ids[i] = first == kivo::system::XThread::GetCurrentThreadId() ? first : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    ids.push_back(kivo::system::XThread::GetCurrentThreadId());
    const std::set<uint32_t> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(0u), 0u);
}

// On a guest thread of the runtime: the id in its thread block, and what the
// translated and the native id functions answer there.
TEST_F(ThreadIdTest, BothFormsAnswerTheGuestThreadsIdFromItsThreadBlock) {
    constexpr uint32_t kEntry = 0x825E0200u;
    uint32_t in_block = 0, translated = 0, native = 0, runtime = 0;
    fakes_.Bind(kEntry, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t block = guest::load_be<uint32_t>(base, Low(ctx.r13) + 0x100);
        in_block = guest::load_be<uint32_t>(base, block + 0x14C);
        runtime = kivo::system::XThread::GetCurrentThreadId();
        UseForm(Form::kTranslated);
        sub_825B9A60(ctx, base);
        translated = Low(ctx.r3);
        UseForm(Form::kNative);
        sub_825B9A60(ctx, base);
        native = Low(ctx.r3);
        ctx.r3 = 0;
    });
    auto memory = kivo::memory::Memory::CreateOver(image_.base());
    auto kernel = std::make_unique<kivo::system::KernelState>(nullptr, memory.get());
    kivo::system::XThread* thread = kivo::system::XThread::Create(kernel.get(), {kEntry, 0x10000, 0, false});
    ASSERT_NE(thread, nullptr);
    thread->Wait(0, 0, 0, nullptr);
    EXPECT_NE(in_block, 0u);
    EXPECT_EQ(runtime, in_block);
    EXPECT_EQ(thread->thread_id(), in_block);
    EXPECT_EQ(translated, in_block);
    EXPECT_EQ(native, in_block);
    EXPECT_NE(in_block, kivo::system::XThread::GetCurrentThreadId()) << "not this host thread's";
    thread->Release();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
