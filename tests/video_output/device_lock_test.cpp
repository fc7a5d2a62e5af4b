// The device lock in both forms: one holder at a time across threads, the
// owner word naming the holder, the caller's word cleared; the native lock's
// error lines; the teardown taking the lock for good.
#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "support/differential.h"
#include "support/log_file_capture.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

size_t Occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

// The line holding `message` carries the error level.
bool LoggedAsError(const std::string& text, const std::string& message) {
    const size_t at = text.find(message);
    if (at == std::string::npos) return false;
    const size_t start = text.rfind('\n', at);
    const std::string line = text.substr(start == std::string::npos ? 0 : start + 1, at - start);
    return line.find("[error]") != std::string::npos;
}

class DeviceLockTest : public VideoOutputWorld, public testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        UseForm(GetParam());
        BuildVideoOutput();
    }
    // The lock and unlock as a guest thread of the title makes them: a
    // processor block, a thread block naming this host thread, and a stack,
    // all of its own in the 0x2000 bytes from pcr.
    static PPCContext ThreadContext(uint32_t pcr) {
        PPCContext ctx = Context();
        ctx.r13 = pcr;
        ctx.r1 = pcr + 0x2000 - 0x100;
        return ctx;
    }
    uint32_t LockOnThisThread(uint32_t pcr) {
        Write<uint32_t>(pcr + 0x100, pcr + 0x800);
        Write<uint32_t>(pcr + 0x800 + 0x14C, kivo::system::XThread::GetCurrentThreadId());
        PPCContext ctx = ThreadContext(pcr);
        ctx.r3 = kVideoOutput;
        sub_8258D8C8(ctx, base());
        return Low(ctx.r3);
    }
    void UnlockOnThisThread(uint32_t pcr, uint32_t word) {
        PPCContext ctx = ThreadContext(pcr);
        ctx.r3 = kVideoOutput;
        ctx.r4 = word;
        sub_8258D908(ctx, base());
    }
};

TEST_P(DeviceLockTest, LockOwnsTheDeviceAndUnlockClearsOwnerAndCallerWord) {
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice);
    EXPECT_EQ(Read<uint32_t>(kOwnerWord), kivo::system::XThread::GetCurrentThreadId());
    EXPECT_NE(Read<uint32_t>(kOwnerWord), 0u);
    Write<uint32_t>(kCallerWord, kDevice);
    Call(&sub_8258D908, {kVideoOutput, kCallerWord});
    EXPECT_EQ(Read<uint32_t>(kOwnerWord), 0u);
    EXPECT_EQ(Read<uint32_t>(kCallerWord), 0u);
}

TEST_P(DeviceLockTest, LockReadsTheDeviceWordAfterTakingTheLock) {
    Write<uint32_t>(kVideoOutput + rec::kDevice, kDevice + 0x100);
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice + 0x100);
    EXPECT_EQ(Read<uint32_t>(kOwnerWord + 0x100), kivo::system::XThread::GetCurrentThreadId());
}

// The second locker gets the device only after the first gave it back, and
// then owns it. The order is checked, not timed: the first holder marks its
// unlock before it makes it, and the second reads the mark once it holds the lock.
TEST_P(DeviceLockTest, SecondThreadWaitsForTheUnlockAndThenOwnsTheDevice) {
    constexpr uint32_t kFirstPcr = kScratch + 0x50000, kSecondPcr = kScratch + 0x52000;
    constexpr uint32_t kSecondWord = kCallerWord + 4;
    ASSERT_EQ(LockOnThisThread(kFirstPcr), kDevice);
    Write<uint32_t>(kCallerWord, kDevice);
    std::atomic<bool> first_gave_back{false};
    std::atomic<bool> second_started{false};
    std::promise<uint32_t> second_id;
    std::atomic<bool> second_saw_give_back{false};
    std::thread second([&] {
        second_id.set_value(kivo::system::XThread::GetCurrentThreadId());
        second_started.store(true);
        const uint32_t device = LockOnThisThread(kSecondPcr);
        second_saw_give_back.store(first_gave_back.load());
        Write<uint32_t>(kSecondWord, device);
    });
    const uint32_t second_thread = second_id.get_future().get();
    while (!second_started.load()) std::this_thread::yield();
    first_gave_back.store(true);
    UnlockOnThisThread(kFirstPcr, kCallerWord);
    second.join();
    EXPECT_TRUE(second_saw_give_back.load()) << "the second lock returned while the first was held";
    EXPECT_EQ(Read<uint32_t>(kSecondWord), kDevice);
    EXPECT_EQ(Read<uint32_t>(kOwnerWord), second_thread);
    UnlockOnThisThread(kSecondPcr, kSecondWord);
    EXPECT_EQ(Read<uint32_t>(kOwnerWord), 0u);
}

// Many rounds on two threads: never two holders at once.
TEST_P(DeviceLockTest, TwoThreadsNeverHoldTheLockTogether) {
    constexpr int kRounds = 2000;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto worker = [&](uint32_t pcr, uint32_t word) {
        for (int i = 0; i < kRounds; ++i) {
            LockOnThisThread(pcr);
            if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
            inside.fetch_sub(1);
            Write<uint32_t>(word, kDevice);
            UnlockOnThisThread(pcr, word);
        }
    };
    std::thread a(worker, kScratch + 0x50000, kCallerWord);
    std::thread b(worker, kScratch + 0x52000, kCallerWord + 4);
    a.join();
    b.join();
    EXPECT_EQ(overlaps.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, DeviceLockTest, testing::Values(Form::kTranslated, Form::kNative),
                         [](const auto& info) { return FormName(info.param); });

// A lock and an unlock with the switch read afresh, as each launch would.
void LockAndUnlockAfterLaunch(PPCContext& ctx, uint8_t* base) {
    gvo::test_access::RereadSwitch();
    const uint32_t video_output = Low(ctx.r3);
    sub_8258D8C8(ctx, base);
    guest::store_be<uint32_t>(base, kCallerWord + 8, guest::load_be<uint32_t>(base, kOwnerWord));
    guest::store_be<uint32_t>(base, kCallerWord, Low(ctx.r3));
    const uint64_t device = ctx.r3;
    ctx.r3 = video_output;
    ctx.r4 = kCallerWord;
    sub_8258D908(ctx, base);
    ctx.r3 = device;  // the unlock answers nothing; the lock's answer is compared
}

using DeviceLockFormsTest = VideoOutputWorld;

TEST_F(DeviceLockFormsTest, BothFormsWriteTheSameOwnerAndCallerWords) {
    // One image both forms start from: a native registration and a guest
    // semaphore, each used by its own form only.
    BuildVideoOutput();
    engine_sync::SemaphoreConstruct(base(), kVideoOutput + rec::kDeviceLock);
    Write<uint32_t>(kOwnerWord, kUntouched);
    PPCContext ctx = Context();
    ctx.r3 = kVideoOutput;
    const test_support::ScratchMask mask{{{kVideoOutput + rec::kDeviceLock, 40},
                                          {test_support::kStackTop - test_support::kStackSize,
                                           test_support::kStackSize}}};
    const auto outcome = test_support::RunBothForms(image_, ctx, &LockAndUnlockAfterLaunch,
                                                    FLAGS_native_video_output_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kDevice);
}

class NativeLockErrorsTest : public VideoOutputWorld {
protected:
    test_support::LogFileCapture log_{"qel_video_output"};
};

TEST_F(NativeLockErrorsTest, AnUnlockWithoutALockIsReportedOnceAndChangesNothingElse) {
    BuildVideoOutput();
    Call(&sub_8258D8C8, {kVideoOutput});
    Write<uint32_t>(kCallerWord, kDevice);
    Call(&sub_8258D908, {kVideoOutput, kCallerWord});
    const std::string line = fmt::format("video output: the device lock of {:08X} given back when not held", kVideoOutput);
    EXPECT_EQ(Occurrences(log_.Text(), line), 0u);
    for (int extra = 0; extra < 2; ++extra) {
        Write<uint32_t>(kOwnerWord, 77);
        Write<uint32_t>(kCallerWord, kDevice);
        Call(&sub_8258D908, {kVideoOutput, kCallerWord});
        EXPECT_EQ(Read<uint32_t>(kOwnerWord), 0u);
        EXPECT_EQ(Read<uint32_t>(kCallerWord), 0u);
        EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 0);
    }
    EXPECT_EQ(Occurrences(log_.Text(), line), 1u);
    EXPECT_TRUE(LoggedAsError(log_.Text(), line));
    // The lock still holds one unit: a lock, then another thread's lock waits.
    Call(&sub_8258D8C8, {kVideoOutput});
    EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 1);
}

TEST_F(NativeLockErrorsTest, ALockBeforeTheConstructorIsReportedAndThenWorks) {
    Write<uint32_t>(kVideoOutput + rec::kDevice, kDevice);
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice);
    Write<uint32_t>(kCallerWord, kDevice);
    Call(&sub_8258D908, {kVideoOutput, kCallerWord});
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice);
    const std::string line =
        fmt::format("video output: the device lock of {:08X} used before its constructor", kVideoOutput);
    EXPECT_EQ(Occurrences(log_.Text(), line), 1u) << log_.Text();
    EXPECT_TRUE(LoggedAsError(log_.Text(), line));
    EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 1);
}

using NativeLockDeathTest = VideoOutputWorld;

// The child writes its log into the parent's folder; the line is flushed
// before the process ends.
TEST_F(NativeLockDeathTest, ANinthVideoOutputStopsTheProcess) {
    const test_support::TempFolder folder("qel_video_output_death");
    const std::string path = (folder.path() / "log.txt").string();
    for (uint32_t i = 0; i < 8; ++i) gvo::Construct(base(), kVideoOutput + 0x200 * i);
    EXPECT_DEATH(
        {
            base::testing::ResetLogForTest();
            base::StartLogFile(path, "debug");
            gvo::Construct(base(), kVideoOutput + 0x200 * 8);
        },
        "");
    const std::string line = fmt::format("video output: more than 8 video outputs made ({:08X})", kVideoOutput + 0x1000);
    const std::string text = test_support::ReadAll(folder.path() / "log.txt");
    EXPECT_EQ(Occurrences(text, line), 1u) << text;
    EXPECT_TRUE(LoggedAsError(text, line));
    // The eight made before still lock.
    Write<uint32_t>(kVideoOutput + 0x200 * 7 + rec::kDevice, kDevice);
    EXPECT_EQ(gvo::LockDevice(base(), kVideoOutput + 0x200 * 7), kDevice);
}

// The teardown under the native lock: the guest semaphore was never built
// (its bytes are whatever the record's memory held), and the teardown still
// ends, holding the native lock for good.
class DestroyDeviceTest : public VideoOutputWorld, public testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        UseForm(GetParam());
        for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, 0xCDCDCDCDu);
        BuildVideoOutput();
        Record({0x822A6008, 0x822A3758, 0x822A3908, 0x822A8618, 0x822A8958, 0x822A3D30, 0x822A4060, 0x8229D978});
        fakes_.Bind(0x822A67B0);
    }
};

TEST_P(DestroyDeviceTest, EndsHoldingTheLockAndTearsTheDeviceDown) {
    auto teardown = std::async(std::launch::async, [this] { Call(&sub_8258DBA8, {kVideoOutput}); });
    ASSERT_EQ(teardown.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the teardown did not end";
    teardown.get();
    EXPECT_NE(Read<uint32_t>(kOwnerWord), 0u);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDevice), kDevice) << "the device word stays";
    if (GetParam() == Form::kNative) {
        EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 1);
    }
    const auto releases = fakes_.CallsTo(0x822A67B0);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(Low(releases[0].at_entry.r3), kFrontBuffer0);
    EXPECT_EQ(Low(releases[1].at_entry.r3), kFrontBuffer1);
    const auto targets = fakes_.CallsTo(0x822A3D30);
    ASSERT_EQ(targets.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Low(targets[i].at_entry.r4), i);
        EXPECT_EQ(Low(targets[i].at_entry.r5), 0u);
    }
    EXPECT_EQ(CallOrder({0x822A8958, 0x822A3D30, 0x822A4060, 0x822A67B0, 0x8229D978}),
              (std::vector<uint32_t>{0x822A8958, 0x822A3D30, 0x822A3D30, 0x822A3D30, 0x822A3D30, 0x822A4060,
                                     0x822A67B0, 0x822A67B0, 0x8229D978}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, DestroyDeviceTest, testing::Values(Form::kTranslated, Form::kNative),
                         [](const auto& info) { return FormName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
