// The engine primitives' behaviour on two host threads, in both forms: the
// natives and the translated forms over the platform stand-ins. Waiting is
// observed, never used to order the threads: a runner holds until the test
// lets it go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <string>
#include <tuple>

#include "engine_sync/host_event.h"
#include "engine_sync/kernel_link.h"
#include "engine_sync/platform_handles.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "engine_sync/two_forms.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/xthread.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
namespace rec = engine_sync::thread_record;
namespace sem = engine_sync::semaphore;
using engine_sync::kNoHandle;

// Runs the same scenarios through a table of function pointers, the Form, so that native and
// translated code must give the same answers. SetUpForm builds a kernel over the guest image,
// constructs the thread record at kThread and places the entries that guest calls look up. A test
// then writes a runner object, starts it and inspects the record while the runner is held at its
// gate; it must release the gate before an endless join. TearDown takes the kernel away again
// after the thread's last call.
constexpr uint32_t kThreadEntry = 0x8258DE50u;
constexpr uint32_t kEventSet = 0x825BA1E0u;
constexpr uint32_t kHandleClose = 0x82294E20u;
// A guest table of function addresses; an object whose first word points here runs the entry at
// +4.
constexpr uint32_t kRunnerTable = test_support::kScratch + 0x900;
constexpr uint32_t kRunEntry = 0x82588200u;  // slot 1 of the runner's table
// The start takes processor and priority index by address, so each needs a guest word of its own.
constexpr uint32_t kProcessorWord = test_support::kScratch + 0xA00;
constexpr uint32_t kPriorityWord = test_support::kScratch + 0xA04;

// What the runner saw on its own thread, and the gate it holds at.
struct RunnerRecord {
    std::atomic<uint32_t> r3{0};
    // 99 is none of the priorities expected below, so a runner that never ran cannot pass for one
    // at normal priority, 0.
    std::atomic<int32_t> priority{99};
    std::atomic<uint32_t> affinity{0};
    std::atomic<bool> ran{false};
    std::binary_semaphore gate{0};
};
// A guest entry receives just its context and the memory base, so it reaches the current test's
// record through this global.
RunnerRecord* runner_record = nullptr;

// The native table read, counted: the translated start reads its own table
// and must never reach it.
std::atomic<int> native_priority_reads{0};

}  // namespace QEL_TEST_UNIT
}  // namespace

// These names follow the linker's wrap option: calls to the wrapped symbol go to __wrap_, and
// __real_ reaches the real function. The rest is the C++ mangled name, so a change of namespace,
// name or parameter type has to be repeated here; extern "C" keeps it from being mangled again.
extern "C" int32_t __real__ZN11engine_sync15PriorityOfIndexEj(uint32_t index);
extern "C" int32_t __wrap__ZN11engine_sync15PriorityOfIndexEj(uint32_t index) {
    QEL_TEST_UNIT::native_priority_reads.fetch_add(1);
    return __real__ZN11engine_sync15PriorityOfIndexEj(index);
}

namespace {
namespace QEL_TEST_UNIT {

// Notes the state in which the thread arrives and then stops at the gate. Because the values are
// taken first, they show what the start had set up before the runner's code began, and the thread
// stays alive while the test looks at its handle.
void RunEntry(PPCContext& ctx, uint8_t*) {
    auto* self = kivo::system::XThread::GetCurrentThread();
    runner_record->r3 = static_cast<uint32_t>(ctx.r3);
    // Without a current kernel thread the fallback is 99 again, which no test expects.
    runner_record->priority = self ? self->base_priority() : 99;
    runner_record->affinity = self ? self->affinity() : 0;
    runner_record->ran = true;
    runner_record->gate.acquire();
}

class BothFormsFixture : public SyncTest {
protected:
    void SetUpForm(const Form& form) {
        form_ = &form;
        record_ = std::make_unique<RunnerRecord>();
        runner_record = record_.get();
        // The kernel keeps using this memory, which lies over the same bytes as image_, so both
        // see the same guest words.
        memory_ = kivo::memory::Memory::CreateOver(base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
        engine_sync::UseKernelForHostThreads(kernel_.get());
        // The started thread is entered through its guest address, so this table slot decides
        // whether the native or the translated thread entry runs.
        image_.PlaceInLookupTable(kThreadEntry, form.thread_entry);
        image_.PlaceInLookupTable(kRunEntry, &RunEntry);
        // Slot 1 of 4-byte entries, hence + 4.
        image_.Write<uint32_t>(kRunnerTable + 4, kRunEntry);
        // Start and join both work on this record, so it has to be constructed before a test body
        // runs.
        Call(base(), &sub_8258DE88, {kThread});  // Thread::Thread
        // The platform's event set and handle close, which other parts of the
        // title call too, are faked over the primitives' handles.
        fakes_.Bind(kEventSet, [](PPCContext& ctx, uint8_t*) {
            // A handle with no event behind it is ignored.
            if (auto event = engine_sync::FindEvent(static_cast<uint32_t>(ctx.r3))) event->Set();
        });
        fakes_.Bind(kHandleClose, [](PPCContext& ctx, uint8_t*) {
            const uint32_t handle = static_cast<uint32_t>(ctx.r3);
            // One close serves both kinds of handle: it is tried as a thread first and goes to the
            // events if no thread has it.
            if (!engine_sync::CloseThreadHandle(handle)) engine_sync::CloseEvent(handle);
            ctx.r3 = 1;
        });
    }
    void TearDown() override {
        if (record_) record_->gate.release(8);
        // The kernel is null if the set-up did not get that far, and then there is no thread
        // record to deal with.
        if (kernel_) Call(base(), &sub_8258DDE0, {kThread, Timeout(kNoTimeOut)});
        // Host threads are cut off from the kernel before it is destroyed, so this pointer never
        // outlives it.
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
        runner_record = nullptr;
    }

    // Returns the address of the word, not the time, because the entries take their time-out by
    // address. There is one such word, so a later call overwrites the time-out of an earlier one.
    uint32_t Timeout(uint32_t milliseconds) {
        SetTimeout(milliseconds);
        return kTimeoutWord;
    }
    uint32_t Field(uint32_t offset) const { return image_.Read<uint32_t>(kThread + offset); }
    // The object's first word is its table pointer; the runner needs nothing else.
    void MakeRunner(uint32_t runner) const { image_.Write<uint32_t>(runner, kRunnerTable); }
    void Start(uint32_t runner, uint32_t processor, uint32_t priority_index) {
        image_.Write<uint32_t>(kProcessorWord, processor);
        image_.Write<uint32_t>(kPriorityWord, priority_index);
        Call(base(), form_->thread_start, {kThread, runner, kProcessorWord, kPriorityWord});
    }
    uint32_t Join(uint32_t milliseconds) {
        return Call(base(), form_->thread_join, {kThread, Timeout(milliseconds)});
    }
    // Guest code running on two host threads at once needs two guest stacks, so a wait on another
    // thread must pass a stack of its own.
    uint32_t Wait(uint32_t milliseconds, uint32_t stack = kMainStack) {
        return Call(base(), form_->event_wait, {kEvent, Timeout(milliseconds)}, stack);
    }
    int32_t Count() const { return static_cast<int32_t>(image_.Read<uint32_t>(kSemaphore + sem::kCount)); }

    const Form* form_ = nullptr;
    std::unique_ptr<RunnerRecord> record_;
    // Bound to the image of the base class, which is constructed before this member.
    test_support::FakeCallees fakes_{image_};
    // Declared before kernel_, which was given a raw pointer to it, so that it is destroyed after
    // it.
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
};

class BothForms : public BothFormsFixture, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override { SetUpForm(GetParam()); }
};

TEST_P(BothForms, AWaitOfZeroOnAnUnsignalledEventAnswersZeroAndOneSetIsTakenOnce) {
    // The constructor answers with the address of the event word. The fixture makes and closes no
    // event, so each test does both.
    EXPECT_EQ(Call(base(), form_->event_construct, {kEvent}), kEvent);
    // A time-out of 0 only polls: 0 means not signalled, 1 means the signal was taken.
    EXPECT_EQ(Wait(0), 0u);
    Call(base(), form_->event_set, {kEvent});
    EXPECT_EQ(Wait(0), 1u);
    EXPECT_EQ(Wait(0), 0u) << "automatic reset";
    Call(base(), form_->event_close, {kEvent});
}

TEST_P(BothForms, AnEventWithoutHandleAnswersAWaitAtOnceAndIgnoresSetAndClose) {
    image_.Write<uint32_t>(kEvent, kNoHandle);
    const uint32_t open = engine_sync::OpenEventCount();
    // The endless time-out would hang here if the missing handle were not noticed first; the
    // answer is the same 0 as for an unsignalled event.
    EXPECT_EQ(Wait(kNoTimeOut), 0u);
    Call(base(), form_->event_set, {kEvent});
    Call(base(), form_->event_close, {kEvent});
    EXPECT_EQ(fakes_.Calls().size(), 0u) << "no platform call";
    EXPECT_EQ(engine_sync::OpenEventCount(), open);
    EXPECT_EQ(image_.Read<uint32_t>(kEvent), kNoHandle);
}

TEST_P(BothForms, ASetOnAnotherThreadEndsAnEndlessWait) {
    Call(base(), form_->event_construct, {kEvent});
    // Neither of the two possible answers, so a wait that never stored its result is noticed.
    std::atomic<uint32_t> answered{99};
    auto waiter = RunOnOtherThread([&] { answered = Wait(kNoTimeOut, kOtherStack); });
    EXPECT_TRUE(Blocks(waiter));
    Call(base(), form_->event_set, {kEvent});
    EXPECT_TRUE(EndsPromptly(waiter));
    EXPECT_EQ(answered.load(), 1u);
    Call(base(), form_->event_close, {kEvent});
}

TEST_P(BothForms, AStartWithTargetZeroRunsSlotOneOfTheThreadItself) {
    // Done after the constructor has run in the set-up, so this table pointer is the one in force
    // at the start.
    MakeRunner(kThread);  // the thread's own table leads to the runner's entry
    Start(0, 1, 2);
    // A target of 0 is replaced by the thread's own address, which the runner then also receives
    // in r3.
    EXPECT_EQ(Field(rec::kRunner), kThread);
    EXPECT_NE(Field(rec::kHandle), kNoHandle);
    // The runner is held at the gate, so an endless join before this would never return.
    record_->gate.release();
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    EXPECT_TRUE(record_->ran.load());
    EXPECT_EQ(record_->r3.load(), kThread);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
}

// No thread was started, so the endless join must answer at once, as if the thread had ended.
TEST_P(BothForms, AJoinBeforeAnyStartAnswersOne) { EXPECT_EQ(Join(kNoTimeOut), 1u); }

TEST_P(BothForms, AJoinThatTimesOutKeepsTheHandleAndALaterEndlessJoinCloses) {
    constexpr uint32_t kRunner = test_support::kScratch + 0x800;
    MakeRunner(kRunner);
    Start(kRunner, 1, 2);
    // Handle and count are read while the runner is held, so they describe a thread that is surely
    // still running.
    const uint32_t handle = Field(rec::kHandle);
    const uint32_t open = engine_sync::OpenThreadCount();
    // The runner cannot end within the 20 ms, so the join answers 0 and must leave the handle
    // usable for the second join.
    EXPECT_EQ(Join(20), 0u);
    EXPECT_EQ(Field(rec::kHandle), handle);
    EXPECT_EQ(engine_sync::OpenThreadCount(), open);
    record_->gate.release();
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
    EXPECT_EQ(engine_sync::OpenThreadCount(), open - 1);
    EXPECT_EQ(record_->r3.load(), kRunner);
}

TEST_P(BothForms, ASemaphoreHeldOnceKeepsASecondAcquirerWaitingUntilOneRelease) {
    // Construction and destruction are native for both forms; what is compared is acquire and
    // release on the same record.
    engine_sync::SemaphoreConstruct(base(), kSemaphore);
    Call(base(), form_->semaphore_acquire, {kSemaphore});
    EXPECT_EQ(Count(), 0);
    auto second = RunOnOtherThread([&] { Call(base(), form_->semaphore_acquire, {kSemaphore}, kOtherStack); });
    EXPECT_TRUE(Blocks(second));
    Call(base(), form_->semaphore_release, {kSemaphore});
    EXPECT_TRUE(EndsPromptly(second));
    // The unit went straight to the second acquirer: 1 - 1 + 1 - 1 = 0.
    EXPECT_EQ(Count(), 0);
    engine_sync::SemaphoreDestroy(base(), kSemaphore);
}

TEST_P(BothForms, TwoReleasesAfterOneAcquireLetTwoThreadsHoldItAtOnce) {
    engine_sync::SemaphoreConstruct(base(), kSemaphore);
    Call(base(), form_->semaphore_acquire, {kSemaphore});
    Call(base(), form_->semaphore_release, {kSemaphore});
    Call(base(), form_->semaphore_release, {kSemaphore});
    // The count went 1, 0, 1, 2, so there is one unit for each of the two threads below and
    // neither has to wait.
    EXPECT_EQ(Count(), 2);
    auto first = RunOnOtherThread([&] { Call(base(), form_->semaphore_acquire, {kSemaphore}, kOtherStack); });
    // The two acquirers may run at the same time, so each has a stack apart from the other's and
    // from the main one.
    auto second = RunOnOtherThread([&] { Call(base(), form_->semaphore_acquire, {kSemaphore}, kThirdStack); });
    EXPECT_TRUE(EndsPromptly(first));
    EXPECT_TRUE(EndsPromptly(second));
    EXPECT_EQ(Count(), 0);
    engine_sync::SemaphoreDestroy(base(), kSemaphore);
}

INSTANTIATE_TEST_SUITE_P(Forms, BothForms, ::testing::Values(kNativeForm, kTranslatedForm),
                         [](const auto& info) { return std::string(info.param.name); });

// The priority a started thread runs at, set before it runs.
struct PriorityCase {
    const char* name;
    // Unsigned, as the guest word holds it, so an index of -1 is written 0xFFFFFFFF.
    uint32_t index;
    int32_t priority;
    // Whether the start must write its log line about an index outside 0..4.
    bool reported;
};

class StartPriority : public BothFormsFixture,
                      public ::testing::WithParamInterface<std::tuple<Form, PriorityCase>> {
protected:
    void SetUp() override { SetUpForm(std::get<0>(GetParam())); }
};

TEST_P(StartPriority, TheIndexPicksThePriorityBeforeTheThreadRuns) {
    const PriorityCase& row = std::get<1>(GetParam());
    constexpr uint32_t kRunner = test_support::kScratch + 0x800;
    MakeRunner(kRunner);
    // Has to exist before the start, which is where the line would be written.
    test_support::LogFileCapture log;
    // The counter runs on across tests in the process, so the comparison is with its value now,
    // not with zero.
    const int native_reads = native_priority_reads.load();
    Start(kRunner, 1, row.index);
    if (form_->thread_start == kTranslatedForm.thread_start) {
        EXPECT_EQ(native_priority_reads.load(), native_reads) << "the translated start reads its own table";
    }
    EXPECT_EQ(Field(rec::kPriority), row.index) << "the record keeps the index as given";
    // The join closes the handle, so the placement is looked up while the runner is still held at
    // the gate.
    const auto placement = engine_sync::PlacementOfThread(Field(rec::kHandle));
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->priority, row.priority);
    record_->gate.release();
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    // The same priority as seen from inside the thread, noted before it reached the gate.
    EXPECT_EQ(record_->priority.load(), row.priority);
    const std::string text = log.Text();
    // The index is printed unsigned, so -1 appears as 4294967295.
    const std::string line = fmt::format("Engine thread priority index {} is outside 0..4", row.index);
    size_t lines = 0;
    // Counts the occurrences, so a line written twice fails just as a missing one does.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, row.reported ? 1u : 0u) << text;
}

// Inside 0..4 the priority is 2 minus the index, for example 2 - 3 = -1. Outside it falls back to
// 0 and is reported.
const PriorityCase kPriorityCases[] = {
    {"HighestForIndexZero", 0, 2, false},
    {"AboveNormalForIndexOne", 1, 1, false},
    {"NormalForIndexTwo", 2, 0, false},
    {"BelowNormalForIndexThree", 3, -1, false},
    {"LowestForIndexFour", 4, -2, false},
    {"NormalWithALineForIndexFive", 5, 0, true},
    {"NormalWithALineForIndexMinusOne", 0xFFFFFFFFu, 0, true},
};

// Two forms times seven rows give 14 tests, each named after its form and its row.
INSTANTIATE_TEST_SUITE_P(Table, StartPriority,
                         ::testing::Combine(::testing::Values(kNativeForm, kTranslatedForm),
                                            ::testing::ValuesIn(kPriorityCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The processor a started thread is bound to: 1 << number, or where it was
// created when the number is above 5.
struct ProcessorCase {
    const char* name;
    uint32_t number;
    uint32_t affinity;
};

class StartProcessor : public BothFormsFixture,
                       public ::testing::WithParamInterface<std::tuple<Form, ProcessorCase>> {
protected:
    void SetUp() override { SetUpForm(std::get<0>(GetParam())); }
};

TEST_P(StartProcessor, TheNumberBindsTheThreadBeforeItRuns) {
    const ProcessorCase& row = std::get<1>(GetParam());
    constexpr uint32_t kRunner = test_support::kScratch + 0x800;
    MakeRunner(kRunner);
    Start(kRunner, row.number, 2);
    // The record keeps the number as given, even one that the binding refuses.
    EXPECT_EQ(Field(rec::kProcessor), row.number);
    record_->gate.release();
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    // Read on the runner's own thread before the gate, so the binding was in place when its code
    // began.
    EXPECT_EQ(record_->affinity.load(), row.affinity);
}

// Number 5 gives 1 << 5 = 0x20. Six is the first one refused, and -1 as an unsigned word is far
// above 5, so both leave the thread free to run anywhere.
const ProcessorCase kProcessorCases[] = {
    {"HardwareThreadZero", 0, 0x01},
    {"HardwareThreadOne", 1, 0x02},
    {"HardwareThreadFive", 5, 0x20},
    {"SixIsRefused", 6, kivo::system::XThread::kAnyHardwareThread},
    {"MinusOneIsRefused", 0xFFFFFFFFu, kivo::system::XThread::kAnyHardwareThread},
};

// Two forms times five rows give 10 tests.
INSTANTIATE_TEST_SUITE_P(Table, StartProcessor,
                         ::testing::Combine(::testing::Values(kNativeForm, kTranslatedForm),
                                            ::testing::ValuesIn(kProcessorCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
