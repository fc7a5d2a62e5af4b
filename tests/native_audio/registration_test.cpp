// Registering, re-registering and releasing render clients through the
// guest overrides: handles, slots, the endpoint line, the fallback to the
// silent output, and the argument block in the system heap.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "native_audio/audio_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;
using native_audio::kHandleBase;

class RegistrationTest : public AudioFixture {};

TEST_F(RegistrationTest, FirstClientGetsSlotZeroItsBurstAndTheLines) {
    Start();
    EXPECT_EQ(Register(0), 0u);
    EXPECT_EQ(HandleOf(0), kHandleBase);
    // Big-endian in guest memory.
    EXPECT_EQ(image_.base()[ClientObject(0) + 16], 0x51);
    EXPECT_EQ(image_.base()[ClientObject(0) + 19], 0x00);
    EXPECT_TRUE(TheScript().WaitForRuns(ClientObject(0), system_->max_queued()));
    ASSERT_NE(device_->Stream(0), nullptr);
    EXPECT_TRUE(device_->Stream(0)->resumed());
    const std::string log = Log();
    EXPECT_NE(log.find("native audio: endpoint 'test device': 6 ch, 48000 Hz; submitting 6 ch"), std::string::npos);
    EXPECT_NE(log.find(fmt::format("native audio: client 0 registered: callback {:08X}, argument {:08X}", kCallback,
                                   ClientObject(0))),
              std::string::npos);
}

TEST_F(RegistrationTest, EightClientsTakeTheSlotsInOrderAndANinthFailsWhileTheyPlay) {
    Start();
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(Register(i), 0u) << i;
        EXPECT_EQ(HandleOf(i), kHandleBase + i) << i;
    }
    image_.Write<uint32_t>(ClientObject(8) + 16, 0);
    EXPECT_EQ(Register(8, kOtherCallback), 0x80004005u);
    EXPECT_EQ(HandleOf(8), 0u);
    EXPECT_NE(Log().find(fmt::format("native audio: no free client for callback {:08X}", kOtherCallback)),
              std::string::npos);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(i), system_->max_queued()));
        device_->Stream(i)->Ask(6144);
        EXPECT_EQ(system_->Counts(i).frames_played, 1u) << i;
        EXPECT_EQ(device_->Stream(i)->Kept(), RampOutput51(i, 0)) << i;
    }
}

TEST_F(RegistrationTest, RegisteringOverAHeldHandleReleasesItFirst) {
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_EQ(Register(1), 0u);
    ASSERT_EQ(HandleOf(1), kHandleBase + 1);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(1), system_->max_queued()));
    const size_t opened = device_->opened;

    // Client 1 registers again: its slot is freed, then taken again (lowest free).
    EXPECT_EQ(Register(1, kOtherCallback), 0u);
    EXPECT_EQ(HandleOf(1), kHandleBase + 1);
    EXPECT_EQ(device_->opened, static_cast<int>(opened) + 1);
    EXPECT_TRUE(system_->Counts(1).in_use);
    EXPECT_NE(Log().find("native audio: client 1 unregistered ("), std::string::npos);
    // A freed lower slot is reused first.
    Destroy(0);
    EXPECT_EQ(HandleOf(0), 0u);
    image_.Write<uint32_t>(ClientObject(2) + 16, 0);
    EXPECT_EQ(Register(2), 0u);
    EXPECT_EQ(HandleOf(2), kHandleBase + 0);
}

TEST_F(RegistrationTest, ACallbackOfZeroReleasesTheHandleAndSucceeds) {
    Start();
    ASSERT_EQ(Register(0), 0u);
    EXPECT_EQ(Register(0, 0), 0u);
    EXPECT_EQ(HandleOf(0), 0u);
    EXPECT_FALSE(system_->Counts(0).in_use);
    EXPECT_EQ(device_->Stream(0), nullptr);
    EXPECT_EQ(Occurrences(Log(), "registered: callback"), 1u);
}

TEST_F(RegistrationTest, AStereoDeviceGetsTwoChannelFrames) {
    device_->device_channels = 2;
    Start();
    ASSERT_EQ(Register(0), 0u);
    EXPECT_NE(Log().find("native audio: endpoint 'test device': 2 ch, 48000 Hz; submitting 2 ch"), std::string::npos);
    EXPECT_EQ(system_->Counts(0).channels, 2);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), system_->max_queued()));
    device_->Stream(0)->Ask(2048);
    EXPECT_EQ(device_->Stream(0)->KeptFloats(), 512u);
}

TEST_F(RegistrationTest, NoDevicePlaysToTheSilentOutputAtItsPace) {
    device_->fail_open = true;
    Start();
    EXPECT_EQ(Register(0), 0u);
    EXPECT_EQ(HandleOf(0), kHandleBase);
    EXPECT_NE(Log().find("native audio: no playback device; client 0 plays to silence"), std::string::npos);
    // The silent output takes a frame every 256/48,000 s, and each gives a
    // credit back: the title is paced as with a device.
    const int burst = system_->max_queued();
    EXPECT_TRUE(TheScript().WaitForRuns(ClientObject(0), burst + 20));
    EXPECT_TRUE(Eventually([&] { return system_->Counts(0).frames_played >= 20; }));
}

TEST_F(RegistrationTest, NoDeviceAndNoSilentOutputFails) {
    device_->fail_open = true;
    Start(false);
    EXPECT_EQ(Register(0), 0x80004005u);
    EXPECT_EQ(HandleOf(0), 0u);
    // The slot chosen is free again.
    device_->fail_open = false;
    EXPECT_EQ(Register(1), 0u);
    EXPECT_EQ(HandleOf(1), kHandleBase);
}

TEST_F(RegistrationTest, TwoRegistrationsAtOnceTakeTwoSlots) {
    Start();
    // The first registration's stream opens slowly: the second registers
    // meanwhile, on another thread.
    std::promise<void> second_done;
    auto second_finished = second_done.get_future();
    std::thread second;
    {
        std::lock_guard lock(device_->mutex);
        device_->on_open = [&](int slot) {
            if (slot != 0 || second.joinable()) return;
            second = std::thread([&] {
                Register(1);
                second_done.set_value();
            });
            ASSERT_EQ(second_finished.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        };
    }
    EXPECT_EQ(Register(0), 0u);
    second.join();
    EXPECT_EQ(HandleOf(0), kHandleBase + 0);
    EXPECT_EQ(HandleOf(1), kHandleBase + 1);
    EXPECT_TRUE(system_->Counts(0).in_use);
    EXPECT_TRUE(system_->Counts(1).in_use);
    std::lock_guard lock(device_->mutex);
    device_->on_open = nullptr;
}

TEST_F(RegistrationTest, TheFirstCallbacksFindTheHandleInTheClientObject) {
    Start();
    // The worker runs the first callback before registration gets past the
    // stream's resume.
    {
        std::lock_guard lock(device_->mutex);
        device_->on_resume = [] { TheScript().WaitForRuns(ClientObject(0), 1); };
    }
    EXPECT_EQ(Register(0), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), system_->max_queued()));
    EXPECT_EQ(system_->Counts(0).queued, static_cast<size_t>(system_->max_queued()));
    EXPECT_EQ(Log().find("unknown driver handle"), std::string::npos);
    std::lock_guard lock(device_->mutex);
    device_->on_resume = nullptr;
}

TEST_F(RegistrationTest, TheArgumentBlockHoldsTheGuestWordAndGoesBackToTheHeap) {
    // The heap's region is taken at its first block: take and return one so
    // that the ranges before registration are those of the empty heap.
    memory_->SystemHeapFree(memory_->SystemHeapAlloc(4, 32, 1));
    const auto before = memory_->SystemHeapFreeRanges();
    image_.Write<uint32_t>(ClientObject(0) + 12, 0x12345678u);
    Start();
    ASSERT_EQ(Register(0), 0u);
    uint32_t block;
    {
        auto& script = TheScript();
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard lock(script.mutex);
            return !script.blocks_seen.empty();
        }));
        std::lock_guard lock(script.mutex);
        block = script.blocks_seen.front();
    }
    EXPECT_NE(block, 0u);
    EXPECT_EQ(block % 32, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(block), 0x12345678u);
    EXPECT_NE(memory_->SystemHeapFreeRanges(), before);
    // Freed at once, or, when the worker is inside the client's callback, by
    // the worker as soon as the callback is out of the block.
    Destroy(0);
    EXPECT_TRUE(Eventually([&] { return memory_->SystemHeapFreeRanges() == before; }));
}

TEST_F(RegistrationTest, ABlockUnregisteredDuringItsCallbackIsFreedAfterTheCallback) {
    memory_->SystemHeapFree(memory_->SystemHeapAlloc(4, 32, 1));
    const auto before = memory_->SystemHeapFreeRanges();
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, release = false;
    {
        std::lock_guard lock(TheScript().mutex);
        TheScript().on_run = [&] {
            std::unique_lock held(mutex);
            if (entered) return;
            entered = true;
            changed.notify_all();
            changed.wait(held, [&] { return release; });
        };
    }
    Start();
    ASSERT_EQ(Register(0), 0u);
    {
        std::unique_lock held(mutex);
        ASSERT_TRUE(changed.wait_for(held, std::chrono::seconds(5), [&] { return entered; }));
    }
    Destroy(0);
    // The callback still holds its block: nothing of it went back yet.
    EXPECT_NE(memory_->SystemHeapFreeRanges(), before);
    {
        std::lock_guard held(mutex);
        release = true;
    }
    changed.notify_all();
    EXPECT_TRUE(Eventually([&] { return memory_->SystemHeapFreeRanges() == before; }));
    std::lock_guard lock(TheScript().mutex);
    TheScript().on_run = nullptr;
}

TEST_F(RegistrationTest, FramesForForeignOrEmptyHandlesAreDropped) {
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), system_->max_queued()));
    const size_t queued = system_->Counts(0).queued;
    // Not this system's handle: its line, r3 = 0.
    EXPECT_EQ(Submit(1, 0x12340001u), 0u);
    EXPECT_NE(Log().find("native audio: frame for unknown driver handle 12340001"), std::string::npos);
    // A handle of an empty slot: silently.
    EXPECT_EQ(Submit(1, kHandleBase + 5), 0u);
    EXPECT_EQ(Occurrences(Log(), "unknown driver handle"), 1u);
    EXPECT_EQ(system_->Counts(0).queued, queued);
    EXPECT_FALSE(system_->Counts(5).in_use);
}

TEST_F(RegistrationTest, TheDestructorReleasesOnlyHandlesOfThisSystem) {
    Start();
    ASSERT_EQ(Register(0), 0u);
    int destructor_runs = 0;
    static int* runs;
    runs = &destructor_runs;
    guest::BindBody(0x824658C8u, [](PPCContext&, uint8_t*) { ++*runs; });
    Destroy(0);
    EXPECT_EQ(HandleOf(0), 0u);
    EXPECT_FALSE(system_->Counts(0).in_use);
    // Upper half 0x5145 with a slot out of range: the unregistration's line, the word cleared.
    image_.Write<uint32_t>(ClientObject(1) + 16, 0x51450009u);
    Destroy(1);
    EXPECT_EQ(HandleOf(1), 0u);
    EXPECT_NE(Log().find("native audio: unregistering unknown driver handle 51450009"), std::string::npos);
    // Another upper half is left to the guest destructor.
    image_.Write<uint32_t>(ClientObject(2) + 16, 0x00001234u);
    Destroy(2);
    EXPECT_EQ(HandleOf(2), 0x00001234u);
    EXPECT_EQ(destructor_runs, 3);
}

TEST_F(RegistrationTest, TheRuntimesOwnDriverIsRefused) {
    Start();
    kivo::audio::AudioDriver* driver = reinterpret_cast<kivo::audio::AudioDriver*>(0x1234);
    EXPECT_EQ(system_->CreateDriver(3, nullptr, &driver), 0xC0000002u);
    EXPECT_EQ(driver, reinterpret_cast<kivo::audio::AudioDriver*>(0x1234));
    EXPECT_NE(Log().find("native audio: the SDK's render driver was asked for (client 3)"), std::string::npos);
}

TEST_F(RegistrationTest, WithoutASystemTheGuestBodiesRun) {
    // No system is set up: every override runs its body.
    static int bodies;
    bodies = 0;
    for (uint32_t address : {0x824657E0u, 0x82465870u, 0x824658C8u}) {
        guest::BindBody(address, [](PPCContext&, uint8_t*) { ++bodies; });
    }
    ASSERT_EQ(native_audio::QelAudioSystem::Active(), nullptr);
    Register(0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = ClientObject(0);
    ctx.r4 = FrameObject(0);
    sub_82465870(ctx, image_.base());
    Destroy(0);
    EXPECT_EQ(bodies, 3);
    EXPECT_EQ(HandleOf(0), 0u);
    for (uint32_t address : {0x824657E0u, 0x82465870u}) guest::UnbindBody(address);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
