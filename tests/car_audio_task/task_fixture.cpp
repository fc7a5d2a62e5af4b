/*
 * Sets up a guest image with the pointers the car audio task follows and puts recording fakes
 * where its calls land. A test first adjusts the race mode, the slot answers or the refusals, then
 * enters through Run or Deliver. The fakes append to one log in call order, so a test can check
 * the order across allocations, sound object slots and car sound calls. The fakes read the test's
 * settings when called, so changes made after construction take effect.
 */
#include "task_fixture.h"

#include <gtest/gtest.h>

#include "guest/unresolved_call.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822964C8)
QEL_TEST_STAND_IN(825A71D0)
QEL_TEST_STAND_IN(8210FE00)
QEL_TEST_STAND_IN(8210C9D8)
QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(825A9BB8)
QEL_TEST_STAND_IN(82105620)
QEL_TEST_STAND_IN(820FFE58)
QEL_TEST_STAND_IN(822965C8)
QEL_TEST_STAND_IN(82117B30)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(821705F8)
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(82596E68)

namespace car_audio_task_test {

namespace gc = game_core;

namespace {
uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
}  // namespace

void PrintTo(const Event& e, std::ostream* out) {
    *out << e.what << std::hex << " {0x" << e.r3 << ", 0x" << e.r4 << ", 0x" << e.r5 << ", 0x" << e.r6 << "}";
}

// Googletest appends this to the test's name, so the two sets need different names made of letters
// and digits.
std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

TaskTest::TaskTest() {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    SetWord(race_data::kPointer, kRaceData);
    SetWord(::car_sounds::kArrayWord, kCarArray);
    // Three reads lead to a slot: this word gives the object, the object's first word its class
    // table, and the table entry the function. Slot 29's entry, at 0x48300174, holds 0x82F92074.
    SetWord(::sounds::kSoundObject, kSoundObject);
    SetWord(kSoundObject, kSoundClass);
    for (uint32_t slot = 0; slot < 40; ++slot) {
        const uint32_t fake = kSlotFakes + 4 * slot;
        SetWord(kSoundClass + 4 * slot, fake);
        fakes_.Bind(fake, [this, slot](PPCContext& ctx, uint8_t*) {
            events_.push_back({"slot " + std::to_string(slot), Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)});
            // The arguments are logged first because r3 carries both the first argument and the
            // answer. An entry in answers_ overrides either default.
            ctx.r3 = slot == ca::slot::kGetCategory ? kCategory : 0;
            if (answers_.contains(slot)) ctx.r3 = answers_.at(slot);
        });
    }
    fakes_.BindBody(ca::fn::kXPhysicalAlloc, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = Low(ctx.r3);
        events_.push_back({"alloc", size, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)});
        // The index is taken before the count moves, so the kLayer1Bytes request still belongs to
        // the pair it closes; later requests belong to the next. A refused request counts too,
        // which keeps the numbering in step.
        const uint32_t car = pairs_;
        if (size == ca::g::kLayer1Bytes) ++pairs_;
        if (refused_sizes_.contains(size) && (refuse_car_ == ~0u || refuse_car_ == car)) {
            ctx.r3 = 0;
            return;
        }
        ctx.r3 = next_block_;
        // Marks each 4096-byte step of the block, so a new block does not read as zero there.
        for (uint32_t at = 0; at < size; at += 4096) image_.Write<uint32_t>(next_block_ + at, 0xA5A5A5A5u);
        // Rounds up to 64 KiB: a size of 0x12345 advances the range by 0x20000.
        next_block_ += (size + 0xFFFFu) & ~0xFFFFu;
    });
    fakes_.BindBody(ca::fn::kMemset, [this](PPCContext& ctx, uint8_t*) {
        // Only logs the call: the memory keeps its contents, and r3 still holds the destination,
        // which is what memset returns.
        events_.push_back({"memset", Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)});
    });
    fakes_.BindBody(ca::fn::kCarSoundsCreate, [this](PPCContext&, uint8_t*) { events_.push_back({"Create"}); });
    Record(ca::fn::kCarSoundPause, "Pause");
    Record(ca::fn::kCarSoundResume, "Resume");
    Record(ca::fn::kCarSoundsStopAll, "StopAll");
    Record(ca::fn::kClassifyPlayerCar, "Classify");
    Record(ca::fn::kUpdateCars, "UpdateCars");
    Record(ca::fn::kStartCars, "StartCars");
}

void TaskTest::Record(uint32_t address, const std::string& name) {
    // The name is captured by value because the fake outlives this call. r3 is left as it came.
    fakes_.Bind(address, [this, name](PPCContext& ctx, uint8_t*) {
        events_.push_back({name, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)});
    });
}

void TaskTest::SetRaceMode(uint32_t mode) const { SetWord(kRaceData + race_data::kSetupOrigin, mode); }

PPCContext TaskTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    // Full 64-bit patterns in four registers the callee must preserve, so losing even an upper
    // half fails the comparison after the call.
    ctx.r28 = 0x2828282828282828ull;
    ctx.r29 = 0x2929292929292929ull;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = 0x82F9F000u;
    const PPCContext before = ctx;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, before.r1);
    for (uint64_t PPCContext::*r : {&PPCContext::r28, &PPCContext::r29, &PPCContext::r30, &PPCContext::r31})
        EXPECT_EQ(ctx.*r, before.*r);
    return ctx;
}

void TaskTest::Deliver(uint32_t id) {
    SetWord(kMessage + gc::message::kId, id);
    SetWord(kMessage + gc::message::kA, 0);
    SetWord(kMessage + gc::message::kB, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModule;
    ctx.r4 = kMessage;
    ctx.lr = 0x82F9F000u;
    sub_82106280(ctx, image_.base());  // GameMessages::Deliver
    // Deliver answers a handler slot's address in r3, and the delegate is reached through it.
    // Delegates of another class end here with no further call.
    const uint32_t delegate = Word(Low(ctx.r3) + gc::handler_slot::kDelegatePointer);
    if (Word(delegate + gc::table_delegate::kClass) != gc::table_delegate::kMemberFunctionClass) return;
    ctx.r3 = Word(delegate + gc::table_delegate::kObject);
    ctx.r4 = kMessage;
    // The word after the call address passed below, as a PowerPC branch-and-link leaves it.
    ctx.lr = 0x82F9F004u;
    ::guest::CallUnbuilt(ctx, image_.base(), 0x82F9F000u, Word(delegate + gc::table_delegate::kFunction));
}

// Matches the whole name, so "slot 2" does not pick up "slot 29"; the copies keep the log's order.
std::vector<Event> TaskTest::EventsOf(const std::string& what) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.what == what) out.push_back(e);
    return out;
}

}  // namespace car_audio_task_test
