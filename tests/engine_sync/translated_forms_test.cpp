// The translated forms of the engine primitives against the natives the
// program runs: both on copies of one guest image, every byte written, r3, f1
// and the flush bits compared (the translated frames below r1 aside); and the
// end of the title when no event can be made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_sync/host_event.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "engine_sync/two_forms.h"
#include "kivo/cvar.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
namespace rec = engine_sync::thread_record;
namespace sem = engine_sync::semaphore;
using engine_sync::kNoHandle;

constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kRunner = test_support::kScratch + 0x800;
constexpr uint32_t kRunnerTable = test_support::kScratch + 0x900;
constexpr uint32_t kRunFake = 0x82588300u;
constexpr uint32_t kRunMark = test_support::kScratch + 0xD00;

// The program has no switch between the two forms; the comparison gets one.
kivo::cvar::BoolValue native_form{false};

template <PPCFunc* Translated, PPCFunc* Native>
void EitherForm(PPCContext& ctx, uint8_t* base) {
    native_form.get() ? Native(ctx, base) : Translated(ctx, base);
}

// A scoped lock entered and left in one go, so that the host lock the two
// runs share is free again after each.
void TranslatedScopedLock(PPCContext& ctx, uint8_t* base) {
    const uint32_t lock = static_cast<uint32_t>(ctx.r3);
    __imp__sub_8258E580(ctx, base);
    ctx.r3 = lock;
    __imp__sub_8258E5B8(ctx, base);
}
void NativeScopedLock(PPCContext& ctx, uint8_t* base) {
    const uint32_t lock = static_cast<uint32_t>(ctx.r3);
    sub_8258E580(ctx, base);
    ctx.r3 = lock;
    sub_8258E5B8(ctx, base);
}

struct FormsCase {
    const char* name;
    PPCFunc* both;
    uint32_t r3, r4;
    std::function<void(const test_support::GuestImage&)> arrange;
};

// The translated forms' frames: below the caller's r1.
const test_support::ScratchMask kFrames{{{kMainStack - 0x400, 0x400}}};

class TranslatedAgainstNative : public SyncTest, public ::testing::WithParamInterface<FormsCase> {
protected:
    void SetUp() override {
        // Slot 1 of the runner: marks the word with the r3 it was given.
        image_.Write<uint32_t>(kRunner, kRunnerTable);
        image_.Write<uint32_t>(kRunnerTable + 4, kRunFake);
        fakes_.Bind(kRunFake, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, kRunMark, static_cast<uint32_t>(ctx.r3));
            ctx.r3 = 0x0BADF00Du;
        });
        fakes_.BindBody(kFree, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, kRunMark + 4, static_cast<uint32_t>(ctx.r3));
            ctx.r3 = 0x5EEDu;
        });
    }
    test_support::FakeCallees fakes_{image_};
};

TEST_P(TranslatedAgainstNative, BothFormsWriteAndAnswerAlike) {
    const FormsCase& row = GetParam();
    row.arrange(image_);
    PPCContext ctx = test_support::MakeContext(kMainStack);
    ctx.r3 = row.r3;
    ctx.r4 = row.r4;
    EXPECT_SAME_FORMS(image_, ctx, row.both, native_form, kFrames);
}

void GarbageThread(const test_support::GuestImage& image) {
    for (uint32_t offset = 0; offset < rec::kSize; offset += 4) image.Write<uint32_t>(kThread + offset, 0xA5A50000u + offset);
}
void RunningThread(const test_support::GuestImage& image) {
    GarbageThread(image);
    image.Write<uint32_t>(kThread + rec::kHandle, 0xD0001234u);
    image.Write<uint32_t>(kThread + rec::kRunner, kRunner);
}
void FreshSemaphore(const test_support::GuestImage& image) {
    image.Write<uint32_t>(kSemaphore + sem::kCount, 77);
    image.Write<uint32_t>(kSemaphore + sem::kWord36, 77);
}
void SemaphoreWithCount(const test_support::GuestImage& image, int32_t count) {
    engine_sync::SemaphoreConstruct(image.base(), kSemaphore);
    image.Write<uint32_t>(kSemaphore + sem::kCount, static_cast<uint32_t>(count));
}
void EventWithoutHandle(const test_support::GuestImage& image) { image.Write<uint32_t>(kEvent, kNoHandle); }
void Nothing(const test_support::GuestImage&) {}

const FormsCase kFormsCases[] = {
    {"ThreadConstructionOverAnOldRecord", &EitherForm<&__imp__sub_8258DE88, &sub_8258DE88>, kThread, 0, GarbageThread},
    {"ThreadDestructorLeavesTheHandle", &EitherForm<&__imp__sub_8258DDD0, &sub_8258DDD0>, kThread, 0, RunningThread},
    {"BaseDestructorStoresTheBaseTable", &EitherForm<&__imp__sub_8258E530, &sub_8258E530>, kThread, 0, RunningThread},
    {"DestroyWithoutFreeBit", &EitherForm<&__imp__sub_8258DEB8, &sub_8258DEB8>, kThread, 0xFFFFFFFEu, RunningThread},
    {"DestroyWithFreeBitFreesTheRecord", &EitherForm<&__imp__sub_8258DEB8, &sub_8258DEB8>, kThread, 1, RunningThread},
    {"ThreadEntryRunsSlotOneOfTheRunnerAndAnswersZero", &EitherForm<&__imp__sub_8258DE50, &sub_8258DE50>, kThread,
     0, RunningThread},
    {"JoinOfNoThreadAnswersOne", &EitherForm<&__imp__sub_8258DDE0, &sub_8258DDE0>, kThread, kTimeoutWord,
     [](const test_support::GuestImage& image) {
         GarbageThread(image);
         image.Write<uint32_t>(kThread + rec::kHandle, kNoHandle);
     }},
    {"WaitOnNoEventAnswersZero", &EitherForm<&__imp__sub_8258DD90, &sub_8258DD90>, kEvent, kTimeoutWord,
     EventWithoutHandle},
    {"ScopedLockEntersAndLeavesItsSection", &EitherForm<&TranslatedScopedLock, &NativeScopedLock>, kLock, kSection,
     [](const test_support::GuestImage& image) { engine_sync::CriticalSectionInit(image.base(), kSection); }},
    {"AcquireTakesOneOfThree", &EitherForm<&__imp__sub_82592670, &sub_82592670>, kSemaphore, 0,
     [](const test_support::GuestImage& image) { SemaphoreWithCount(image, 3); }},
    {"ReleaseFromMinusTwo", &EitherForm<&__imp__sub_825926E8, &sub_825926E8>, kSemaphore, 0,
     [](const test_support::GuestImage& image) { SemaphoreWithCount(image, -2); }},
    {"SemaphoreDestructionLeavesTheRecord", &EitherForm<&__imp__sub_82592638, &sub_82592638>, kSemaphore, 0,
     [](const test_support::GuestImage& image) { SemaphoreWithCount(image, 5); }},
    {"EmptyEntryAtDD70", &EitherForm<&__imp__sub_8258DD70, &sub_8258DD70>, kThread, 0, Nothing},
    {"EmptyEntryAtDD88", &EitherForm<&__imp__sub_8258DD88, &sub_8258DD88>, kThread, 0, Nothing},
};

INSTANTIATE_TEST_SUITE_P(Table, TranslatedAgainstNative, ::testing::ValuesIn(kFormsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The constructor makes an event of its own in each form, so its handle word
// is compared for what it must be rather than byte for byte.
TEST_F(SyncTest, SemaphoreConstructionMatchesButForTheNewEventHandle) {
    FreshSemaphore(image_);
    PPCContext ctx = test_support::MakeContext(kMainStack);
    ctx.r3 = kSemaphore;
    const test_support::ScratchMask mask{{{kMainStack - 0x400, 0x400}, {kSemaphore + sem::kEvent, 4}}};
    auto outcome = test_support::RunBothForms(image_, ctx, &EitherForm<&__imp__sub_825925F0, &sub_825925F0>,
                                              native_form, mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, kSemaphore);
}

TEST_F(SyncTest, TheTranslatedEventConstructionStoresALiveHandleAndAnswersTheWord) {
    PPCContext ctx = test_support::MakeContext(kMainStack);
    ctx.r3 = kEvent;
    __imp__sub_8258DCC8(ctx, base());
    EXPECT_EQ(ctx.r3, kEvent);
    const uint32_t handle = image_.Read<uint32_t>(kEvent);
    EXPECT_NE(engine_sync::FindEvent(handle), nullptr);
    engine_sync::CloseEvent(handle);
}

using TranslatedEventDeathTest = SyncTest;

// The title stops by storing a zero word at guest address 0, a write that
// faults on the console; here it ends with the line the native gives.
TEST_F(TranslatedEventDeathTest, AnEventThatCannotBeMadeEndsTheTitleWithAClearLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    image_.WriteText(0x8206C03Cu, "%s(%d): ");
    image_.WriteText(0x8206CB18u, "event.cpp");
    image_.WriteText(0x8206CAFCu, "no event\n");
    EXPECT_DEATH(
        {
            while (engine_sync::OpenEventCount() < engine_sync::kMaxOpenEvents) engine_sync::OpenEvent();
            PPCContext ctx = test_support::MakeContext(kMainStack);
            ctx.r3 = kEvent;
            __imp__sub_8258DCC8(ctx, base());
        },
        "Start-up error: no event can be created for the event word at 0x40000100");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
