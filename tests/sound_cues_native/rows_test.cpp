// Every override against its translation, case by case: the slot indexes 0,
// 2, the count, past it and -1, a vector without storage; one-shot lists of
// 0, 1 and several sounds with the match first, last and absent; holders with
// the handle open and closed, on the native heap, outside it and with the
// native heap off. Each case says whether the native takes the call or
// declines it to the translated body, and where the rules give one, r3.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "memory/heap_testing.h"
#include "memory/override_support.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/audio_manager.h"
#include "sound_cues/flags.h"
#include "support/constant_set_name.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/unreadable_page.h"

namespace sound_cues_test {
namespace {

namespace am = audio_manager;
namespace ho = audio_engine::holder;

// Put in a wave holder's handle word for the case where the deletion is declined.
constexpr uint32_t kOpenHandle = 0x00001234u;

// An empty r3 means that Check makes no claim about the value itself; the two forms are still
// compared with each other.
struct RowCase {
    std::string what;
    Call call;
    bool declines;
    std::optional<uint32_t> r3;  // the low word of r3 the rules give
};

// A holder of `bytes` on the native heap (the copy's), its handle word as
// given for a wave holder, its address in the holder word.
std::function<void(uint8_t*)> HeapHolder(uint32_t bytes, std::optional<uint32_t> handle) {
    // The work is returned as a function because it must run later, once on every copy, with that
    // copy's base and heap. A failed ASSERT leaves only this lambda, not the test that called it.
    return [bytes, handle](uint8_t* base) {
        const uint32_t block = memory::crt::OperatorNew(base, bytes).value_or(0);
        ASSERT_NE(block, 0u);
        // Three words are 12 bytes, which fills the smaller holder exactly and stays within the
        // 28-byte one. The handle is written after them so that the pattern cannot replace it.
        for (uint32_t k = 0; k < 12; k += 4) guest::store_be<uint32_t>(base, block + k, 0xB0000000u + k);
        if (handle) guest::store_be<uint32_t>(base, block + ho::kFileHandle, *handle);
        guest::store_be<uint32_t>(base, kHolderWord, block);
    };
}

class Rows : public NativeWorld {
protected:
    uint32_t Slot(uint32_t index) const { return Box(0, index); }

    // Building the table also writes the argument boxes into the shared image. The rows hold only
    // box addresses, so a box must keep its value until its row has been checked.
    std::vector<RowCase> Cases() const {
        // Bank 1 and cue 0x00020007 are the words the constructor gave kSound, so these boxes
        // match it, while the other two are each off by one.
        const uint32_t bank = Box(1, 1), cue = Box(2, 0x00020007u), flag = Box(3, 0x5A);
        const uint32_t other_bank = Box(4, 2), other_cue = Box(5, 0x00020008u);
        const uint32_t source = kManager + am::kSoundOwner;
        std::vector<RowCase> cases = {
            {"Listener::Listener", {&sub_8259D478, 0x8259D478u, kManager + am::kListener}, false, {}},
            {"SetListenerPosition", {&sub_82117E08, 0x82117E08u, kManager, kVectorA}, false,
             kManager + am::kListener},
            {"SetListenerOrientation", {&sub_82117E10, 0x82117E10u, kManager, kVectorA, kVectorB}, false,
             kManager + am::kListener},
            {"SetListenerVelocity", {&sub_82117E18, 0x82117E18u, kManager, kVectorB}, false,
             kManager + am::kListener},
            {"GetEngine", {&sub_82117EA8, 0x82117EA8u, kManager + am::kBankOwner}, false, kManager + am::kEngine},
            {"Sound::Start", {&sub_821173F0, 0x821173F0u, kSound}, false, {}},
            {"Sound::Set3D", {&sub_82117568, 0x82117568u, kSound, flag}, false, {}},
            {"Sound::SetPosition", {&sub_82117560, 0x82117560u, kSound, kVectorA}, false, kEmitter},
            {"Sound::SetPosition without an emitter", {&sub_82117560, 0x82117560u, kBareSound, kVectorA}, false, 0},
            {"Sound::IsBank, equal", {&sub_821175B8, 0x821175B8u, kSound, bank}, false, 1},
            {"Sound::IsBank, not", {&sub_821175B8, 0x821175B8u, kSound, other_bank}, false, 0},
            {"Sound::IsCue, equal", {&sub_82117578, 0x82117578u, kSound, cue}, false, 1},
            {"Sound::IsCue, not", {&sub_82117578, 0x82117578u, kSound, other_cue}, false, 0},
            {"Emitter::Emitter", {&sub_8259C9B0, 0x8259C9B0u, kEmitter}, false, {}},
            {"SoundBankHolder::SoundBankHolder", {&sub_8259D3D8, 0x8259D3D8u, kHolder}, false, {}},
            {"WaveBankHolder::WaveBankHolder", {&sub_8259D418, 0x8259D418u, kHolder}, false, {}},
            {"AudioEngine::Start3D", {&sub_8259CE10, 0x8259CE10u, kManager + am::kEngine}, false, 0},
        };
        // The bank slots: 0 holds the loaded pair, 1 the loading pair, 2 nothing.
        struct SlotRow {
            // The answers are the expected r3 for slots 0, 1 and 2. The receiver is part of the
            // row because GetSoundBank is called on an address inside the manager, not on the
            // manager itself.
            const char* name;
            PPCFunc* function;
            uint32_t address, receiver;
            uint32_t answer0, answer1, answer2;
        };
        // Releasing answers with the pair that was in the slot, or with the manager when the slot
        // was empty. For the loading pair GetSoundBank must give the word the scribble left there,
        // so that one is read from the image.
        for (const SlotRow& row : {
                 SlotRow{"ReleaseBank", &sub_82118190, 0x82118190u, kManager, kPairLoaded, kPairLoading, kManager},
                 SlotRow{"IsBankLoading", &sub_82118200, 0x82118200u, kManager, 0, 1, 0},
                 SlotRow{"IsBankSlotEmpty", &sub_821182E0, 0x821182E0u, kManager, 0, 0, 1},
                 SlotRow{"GetSoundBank", &sub_82118400, 0x82118400u, source, kLoadedHolder,
                         Word(kPairLoading + 76), 0},
             }) {
            const std::string name = row.name;
            cases.push_back({name + " slot 0", {row.function, row.address, row.receiver, Slot(0)}, false, row.answer0});
            cases.push_back({name + " slot 1", {row.function, row.address, row.receiver, Box(6, 1)}, false,
                             row.answer1});
            cases.push_back({name + " slot 2 (empty)", {row.function, row.address, row.receiver, Box(7, 2)}, false,
                             row.answer2});
            // The count itself is the first index out of range. The indexes 3, 4 and 0xFFFFFFFF
            // use boxes 11, 12 and 15, clear of boxes 0 to 7 used above.
            for (const uint32_t index : {kSlotCount, kSlotCount + 1, 0xFFFFFFFFu}) {
                cases.push_back({name + " index " + std::to_string(index),
                                 {row.function, row.address, row.receiver, Box(8 + index % 8, index)}, true, {}});
            }
        }
        return cases;
    }

    void Check(const RowCase& c) {
        SCOPED_TRACE(c.what);
        ExpectSameForms(c.call, c.what);
        EXPECT_EQ(Declined(c.call), c.declines) << c.what << ": declined";
        if (c.r3) {
            // Only the low word is compared, as some calls hand back a register whose high word
            // still holds the garbage from Context.
            EXPECT_EQ(NativeR3(c.call) & 0xFFFFFFFFu, *c.r3) << c.what << ": r3";
        }
    }
};

TEST_P(Rows, EveryRowAgreesWithItsTranslation) {
    for (const RowCase& c : Cases()) Check(c);
}

TEST_P(Rows, AVectorWithoutStorageDeclinesEverySlotRow) {
    // With first and end both 0 the vector has no elements, so even index 0, which the other table
    // accepts, must be declined.
    Slots(0, 0);
    const uint32_t slot = Box(0, 0);
    for (const auto& [name, function, address, receiver] : {
             std::tuple{"ReleaseBank", &sub_82118190, 0x82118190u, kManager},
             std::tuple{"IsBankLoading", &sub_82118200, 0x82118200u, kManager},
             std::tuple{"IsBankSlotEmpty", &sub_821182E0, 0x821182E0u, kManager},
             std::tuple{"GetSoundBank", &sub_82118400, 0x82118400u, kManager + am::kSoundOwner},
         }) {
        Check({name, {function, address, receiver, slot}, true, {}});
    }
}

// The empty slot: r3 keeps the manager exactly as it came (its high word
// too), and nothing in memory changes.
TEST_P(Rows, ReleasingAnEmptySlotChangesNothing) {
    // The box is written before the clone is taken. Written afterwards, it would itself be
    // reported as a changed address at the end.
    const Call call{&sub_82118190, 0x82118190u, kManager, Box(0, 2)};
    const test_support::GuestImage copy = image_.Clone();
    PPCContext ctx = Context(call);
    test_support::ScopedSwitch on(FLAGS_native_sound_cues_storage_(), true);
    // The function is called directly because RunNative does not hand back its copy, which is
    // needed here for the memory comparison.
    call.function(ctx, copy.base());
    // This compares all 64 bits, unlike Check, so a native that rebuilt r3 from the 32-bit address
    // would fail.
    EXPECT_EQ(ctx.r3, kGarbage | kManager);
    EXPECT_TRUE(test_support::ChangedAddresses(image_, copy).empty());
}

TEST_P(Rows, CuePlayingWalksTheOneShotList) {
    const uint32_t bank = Box(1, 1), cue = Box(2, 0x00020007u);
    struct ListCase {
        const char* what;
        std::vector<Listed> sounds;
        uint32_t answer;
    };
    // The two near misses each differ from the match in one field only, so a native that tested
    // just the bank or just the cue would answer 1 for an absent sound.
    const Listed match{1, 0x00020007u}, other_cue{1, 0x00020008u}, other_bank{2, 0x00020007u};
    for (const ListCase& c : {
             ListCase{"empty", {}, 0},
             ListCase{"one, matching", {match}, 1},
             ListCase{"one, another cue", {other_cue}, 0},
             ListCase{"several, matching first", {match, other_cue, other_bank}, 1},
             ListCase{"several, matching last", {other_bank, other_cue, other_cue, match}, 1},
             ListCase{"several, absent", {other_bank, other_cue, other_bank}, 0},
         }) {
        // Each case rebuilds the ring over the same nodes. After the four-sound case the last list
        // has three, and the fourth node still names a matching sound, so a walk that did not stop
        // at the head would answer 1 instead of 0.
        List(c.sounds);
        Check({c.what, {&sub_82118B58, 0x82118B58u, kManager, bank, cue}, false, c.answer});
    }
}

// An empty list answers 0 without reading any sound: the head's element
// word names a sound on a page that faults when read.
TEST_P(Rows, AnEmptyListReadsNoSound) {
    // One megabyte into scratch, well away from the addresses the fixture uses for its world.
    constexpr uint32_t kUnreadable = kScratch + 0x100000;
    List({});
    // List leaves the head's element word alone, so it is set here. A walk that looked at the
    // element before comparing the node with the head would follow it and fault.
    SetWord(kListHead + 8, kUnreadable);
    const uint32_t bank = Box(1, 1), cue = Box(2, 0x00020007u);
    const test_support::GuestImage copy = image_.Clone();
    // The page is made unreadable in the copy only, after cloning, and stays so until the end of
    // the test.
    const test_support::UnreadablePage page(copy.base(), kUnreadable);
    PPCContext ctx = Context({&sub_82118B58, 0x82118B58u, kManager, bank, cue});
    test_support::ScopedSwitch on(FLAGS_native_sound_cues_storage_(), true);
    sub_82118B58(ctx, copy.base());
    // The whole register is compared, so the garbage that came in with the manager's address must
    // be gone as well.
    EXPECT_EQ(ctx.r3, 0u);
}

TEST_P(Rows, HolderDeletionsAndTheDelegateCopy) {
    // Cases without a preparation step see this 0. The others have HeapHolder store a block
    // address over it, in their own copy.
    SetWord(kHolderWord, 0);
    // The values after the address are r3, r4, r5, heap, inside, heap_active and keeps_own_heap. A
    // holder word of 0 is handled even with the heap off, because there is nothing to free,
    // whereas a real block then has to be declined. Where r3 is left out for a handled deletion or
    // copy, it would be a block address chosen by the heap. kTitleBlock is what the bound operator
    // new returns, so it shows that a declined copy got its memory there.
    const std::vector<RowCase> cases = {
        {"wave holder word 0", {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true}, false, kHolderWord},
        {"wave holder word 0, heap off", {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true, {}, false}, false,
         kHolderWord},
        {"sound holder word 0", {&sub_82117B30, 0x82117B30u, kHolderWord, 0, 0, true}, false, kHolderWord},
        {"wave holder closed", {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true, HeapHolder(28, ho::kNoHandle)},
         false, {}},
        {"wave holder open", {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true, HeapHolder(28, kOpenHandle)},
         true, {}},
        {"wave holder closed, heap off",
         {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true, HeapHolder(28, ho::kNoHandle), false}, true, {}},
        {"sound holder", {&sub_82117B30, 0x82117B30u, kHolderWord, 0, 0, true, HeapHolder(12, {})}, false, {}},
        {"sound holder, heap off", {&sub_82117B30, 0x82117B30u, kHolderWord, 0, 0, true, HeapHolder(12, {}), false},
         true, {}},
        {"delegate", {&sub_82118720, 0x82118720u, kDelegate, 0, 0, true}, false, {}},
        {"delegate, heap off", {&sub_82118720, 0x82118720u, kDelegate, 0, 0, true, {}, false}, true, kTitleBlock},
        {"delegate, the thread keeping the title's heap",
         {&sub_82118720, 0x82118720u, kDelegate, 0, 0, true, {}, true, true}, true, kTitleBlock},
        {"wave holder closed, the thread keeping the title's heap",
         {&sub_82117AD8, 0x82117AD8u, kHolderWord, 0, 0, true, HeapHolder(28, ho::kNoHandle), true, true}, true, {}},
        // Before the title has made its process heap the native heap's
        // allocation declines, and so does the copy.
        {"delegate, the heap's allocation declining",
         {&sub_82118720, 0x82118720u, kDelegate, 0, 0, true,
          [](uint8_t* base) { guest::store_be<uint32_t>(base, memory::kProcessHeapHandle, 0); }},
         true, kTitleBlock},
    };
    for (const RowCase& c : cases) Check(c);
}

// A holder the native heap does not own goes to the title's free, in both
// forms, after the translated destructor.
TEST_P(Rows, AHolderOutsideTheNativeHeapGoesToTheTitlesFree) {
    SetWord(kHolderWord, kHolder);
    // The handle is closed, so ownership of the block is the only reason left for the wave
    // deletion to be declined.
    SetWord(kHolder + ho::kFileHandle, ho::kNoHandle);
    for (const auto& [what, function, address] : {std::tuple{"wave", &sub_82117AD8, 0x82117AD8u},
                                                  std::tuple{"sound", &sub_82117B30, 0x82117B30u}}) {
        // The list collects across all runs of the fixture, so the wave round's entries must go
        // before the sound round is counted.
        title_frees_.clear();
        Check({what, {function, address, kHolderWord, 0, 0, true}, true, kHolder});
        EXPECT_EQ(title_frees_, (std::vector<uint32_t>{kHolder, kHolder, kHolder})) << what;
    }
}

// The freed holder is the native heap's again, the word is 0 and r3 the
// holder; the copy's words are the delegate's.
TEST_P(Rows, HandledDeletionsFreeAndTheCopyHoldsTheDelegate) {
    const test_support::GuestImage copy = image_.Clone();
    test_support::FreshHeap heap(copy);
    // One block of the same size is allocated and freed before the snapshot, so any lasting change
    // the first allocation makes to the free ranges is already part of it.
    ASSERT_TRUE(memory::crt::Free(memory::crt::OperatorNew(copy.base(), 28).value_or(0)));
    const auto before = memory::testing::FreeRanges();
    HeapHolder(28, ho::kNoHandle)(copy.base());
    const uint32_t holder = copy.Read<uint32_t>(kHolderWord);
    // Confirms that the holder really took space; otherwise equal ranges after the deletion would
    // prove nothing.
    ASSERT_NE(memory::testing::FreeRanges(), before);
    test_support::ScopedSwitch on(FLAGS_native_sound_cues_storage_(), true);
    // The address can be 0 here because Context reads only the argument registers from the Call.
    PPCContext ctx = Context({&sub_82117AD8, 0, kHolderWord});
    sub_82117AD8(ctx, copy.base());
    EXPECT_EQ(ctx.r3, holder);
    EXPECT_EQ(copy.Read<uint32_t>(kHolderWord), 0u);
    EXPECT_EQ(memory::testing::FreeRanges(), before);

    ctx = Context({&sub_82118720, 0, kDelegate});
    sub_82118720(ctx, copy.base());
    const uint32_t block = static_cast<uint32_t>(ctx.r3);
    // The block must not lie below the native heap's range, which is where a copy handled natively
    // gets its memory.
    ASSERT_GE(block, heap.RangeBase());
    EXPECT_EQ(copy.Read<uint32_t>(block), am::delegate::kClassTable);
    // Words 4, 8 and 12 are compared with the untouched image. Word 0 is checked separately
    // because the copy gets the class table there, not the scribbled word of the source.
    for (uint32_t k = 4; k < 16; k += 4) EXPECT_EQ(copy.Read<uint32_t>(block + k), Word(kDelegate + k)) << k;
}

// Every test above runs once with each of the two constant sets.
INSTANTIATE_TEST_SUITE_P(Sets, Rows, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace sound_cues_test
