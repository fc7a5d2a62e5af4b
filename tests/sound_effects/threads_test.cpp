// The processing lock between threads: a get operation on this thread while
// another runs the equaliser's processing under the stand-in's lock, as the
// audio library (or the host path that replaces it) does. Under the thread
// sanitizer build a copy of a half-written block would show as a race.
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <thread>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/sound_effects.h"
#include "sound_platform/processing_lock.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sound_effects_test {
namespace {

namespace se = sound_effects;

constexpr uint32_t kInit = test_support::kScratch + 0x100;
constexpr uint32_t kAllocator = test_support::kScratch + 0x200;
constexpr uint32_t kEffect = test_support::kScratch + 0x800;
constexpr uint32_t kParam = test_support::kScratch + 0x400;
constexpr uint32_t kBuffer = test_support::kScratch + 0x1000;
constexpr uint32_t kFrame = test_support::kScratch + 0x2000;
constexpr uint32_t kSamples = test_support::kScratch + 0x3000;

TEST(SoundEffectThreads, AGetNeverSeesAHalfWrittenBlock) {
    test_support::GuestImage image;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    // The stand-in's frame accessor reads the frame buffer as its description.
    image.Write<uint32_t>(kFrame + 8, kSamples);
    PPCContext main_ctx = test_support::MakeContext();
    main_ctx.r3 = kEffect;
    main_ctx.r4 = 0x5678u;
    __imp__sub_825A5CC0(main_ctx, image.base());  // the equaliser constructed in place
    (void)kInit;
    (void)kAllocator;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x10000);
        for (int frame = 0; frame < 200 && !stop; ++frame) {
            const std::lock_guard<std::recursive_mutex> hold(sound_platform::ProcessingLock());
            // The processing rewrites the gains block's neighbours; a set
            // under the same lock rewrites the block itself.
            ctx.r3 = kEffect;
            ctx.r4 = kFrame;
            sub_825A5838(ctx, image.base());
            for (uint32_t i = 0; i < 10; ++i)
                image.Write<float>(kEffect + se::equalizer::kGains + 4 * i, static_cast<float>(frame));
        }
    });
    int torn = 0;
    for (int k = 0; k < 200; ++k) {
        image.Write<uint32_t>(kParam, kBuffer);
        main_ctx.r3 = kEffect;
        main_ctx.r4 = 0;
        main_ctx.r6 = kParam;
        sub_825A5790(main_ctx, image.base());
        ASSERT_EQ(static_cast<uint32_t>(main_ctx.r3), 0u);
        const float first = image.Read<float>(kBuffer);
        for (uint32_t i = 1; i < 10; ++i) torn += image.Read<float>(kBuffer + 4 * i) != first;
    }
    stop = true;
    audio.join();
    EXPECT_EQ(torn, 0) << "every copy saw one frame's block";
}

}  // namespace
}  // namespace sound_effects_test
