// The switch flipped between calls (every call takes the form the switch
// gives it then, and the two forms' words add up to the translations'), the
// first-call lines (one per native with the switch on, none of this area's
// with it off), and records whose last words end at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/audio_manager.h"
#include "sound_cues/flags.h"
#include "sound_cues/overrides.h"
#include "support/constant_set_name.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace sound_cues_test {
namespace {

namespace am = audio_manager;
namespace ho = audio_engine::holder;

// Unsigned subtraction wraps, so kTop - 4 is 0xFFFFFFFC, and a record of n bytes placed at kTop -
// n has its last byte at 0xFFFFFFFF.
constexpr uint32_t kTop = 0u;  // 2^32, as a guest address

// A holder on the native heap (the image's), in the holder word.
void HolderOnTheHeap(uint8_t* base, uint32_t bytes) {
    // The block comes from whichever native heap is in force over base, so the caller must have
    // set one up first.
    const uint32_t block = memory::crt::OperatorNew(base, bytes).value_or(0);
    ASSERT_NE(block, 0u);
    // A closed handle is needed for the wave deletion to be taken by the native; with an open one
    // it would be declined.
    guest::store_be<uint32_t>(base, block + ho::kFileHandle, ho::kNoHandle);
    guest::store_be<uint32_t>(base, kHolderWord, block);
}

// Prepare fills the argument boxes and the list that Sequence reads, so it has to run first on the
// image the sequence is run on.
class Switching : public NativeWorld {
protected:
    // One call of every row the game makes, each taking the call, in an order
    // that hands each call's words to the next (the listener set after it is
    // made, the bank released and then asked about, the holder made and then
    // deleted). `form(n)` gives the n-th call's switch.
    void Sequence(PPCContext& ctx, uint8_t* base, const std::function<bool(int)>& form) const {
        // These addresses mirror Prepare: boxes 0 to 3 hold slot index 0, slot index 2, the bank
        // and the cue, and the flag is the single byte at offset 16. A change in one place needs
        // the same change in the other.
        const uint32_t slot0 = kBoxes, slot2 = kBoxes + 4, bank = kBoxes + 8, cue = kBoxes + 12, flag = kBoxes + 16;
        struct Step {
            PPCFunc* function;
            uint32_t r3, r4, r5;
            bool holder = false;  // a wave holder on the heap first
            bool sound_holder = false;
        };
        // The position in this list is the n passed to form and also picks the word where the
        // answer is stored, so inserting a step shifts which form the later ones take. There are
        // 22 steps.
        const std::vector<Step> steps = {
            {&sub_8259D478, kManager + am::kListener, 0, 0},
            {&sub_82117E08, kManager, kVectorA, 0},
            {&sub_82117E10, kManager, kVectorB, kVectorA},
            {&sub_82117E18, kManager, kVectorA, 0},
            {&sub_82117EA8, kManager + am::kBankOwner, 0, 0},
            {&sub_82118200, kManager, slot0, 0},
            {&sub_82118190, kManager, slot0, 0},
            {&sub_821182E0, kManager, slot2, 0},
            {&sub_82118400, kManager + am::kSoundOwner, slot0, 0},
            {&sub_8259C9B0, kEmitter, 0, 0},
            {&sub_82117560, kSound, kVectorB, 0},
            {&sub_82117568, kSound, flag, 0},
            {&sub_821173F0, kSound, 0, 0},
            {&sub_821175B8, kSound, bank, 0},
            {&sub_82117578, kSound, cue, 0},
            {&sub_82118B58, kManager, bank, cue},
            {&sub_8259D3D8, kHolder, 0, 0},
            {&sub_8259D418, kHolder + 16, 0, 0},
            {&sub_82117AD8, kHolderWord, 0, 0, true},
            {&sub_82117B30, kHolderWord, 0, 0, false, true},
            {&sub_82118720, kDelegate, 0, 0},
            {&sub_8259CE10, kManager + am::kEngine, 0, 0},
        };
        for (size_t n = 0; n < steps.size(); ++n) {
            const Step& step = steps[n];
            // A holder is made immediately before its deletion, because both deletions use the
            // same holder word and the first one leaves it at 0.
            if (step.holder) HolderOnTheHeap(base, 28);
            if (step.sound_holder) HolderOnTheHeap(base, 12);
            // The switch is set anew for each step and restored when the step ends, so nothing of
            // it remains after the sequence.
            test_support::ScopedSwitch set(FLAGS_native_sound_cues_storage_(), form(static_cast<int>(n)));
            // Only the three argument registers are reloaded. Everything else in the context
            // passes from one call to the next, so a register one form spoils can affect later
            // steps.
            ctx.r3 = kGarbage | step.r3;
            ctx.r4 = kGarbage | step.r4;
            ctx.r5 = kGarbage | step.r5;
            step.function(ctx, base);
            // Each answer kept where the next call cannot overwrite it.
            guest::store_be<uint32_t>(base, kScratch + 0x9000 + 4 * static_cast<uint32_t>(n),
                                      static_cast<uint32_t>(ctx.r3));
        }
    }

    void Prepare() const {
        Box(0, 0);
        Box(1, 2);
        Box(2, 1);
        Box(3, 0x00020007u);
        SetByte(kBoxes + 16, 0x5A);
        // The first sound matches neither the bank nor the cue and the second matches both, so the
        // walk has to go past a node before it answers 1.
        List({{2, 1}, {1, 0x00020007u}});
    }
};

TEST_P(Switching, FlippedBetweenCallsTheWordsAreTheTranslations) {
    Prepare();
    // Together the patterns put every step in both forms and cover changes in both directions. Two
    // by two makes steps 0 and 1 native, 2 and 3 translated, 4 and 5 native again, so neighbouring
    // calls also share a form.
    for (const auto& [what, form] : std::vector<std::pair<std::string, std::function<bool(int)>>>{
             {"every call native", [](int) { return true; }},
             {"alternating, native first", [](int n) { return n % 2 == 0; }},
             {"alternating, translated first", [](int n) { return n % 2 == 1; }},
             {"two by two", [](int n) { return (n / 2) % 2 == 0; }},
         }) {
        test_support::FreshHeap heap;
        PPCContext ctx = test_support::MakeContext();
        // The first form is the reference, with every step translated, and the second follows the
        // pattern under test. The same heap object is laid over each form's own memory before its
        // sequence starts, since the holders and the delegate copy allocate from it.
        const auto outcome = test_support::RunTwoForms(
            image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                heap.Over(base);
                Sequence(c, base, [](int) { return false; });
            },
            [&](PPCContext& c, uint8_t* base) {
                heap.Over(base);
                Sequence(c, base, form);
            },
            {{{static_cast<uint32_t>(ctx.r1) - 0x200, 0x200}}});
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << what << ": " << difference;
    }
}

// Every label this area logs: the rows' and those of the natives that only
// other natives reach.
std::set<std::string> AreaLabels() {
    // A set keeps each label once, so its size can be compared with a fixed number below.
    std::set<std::string> labels;
    for (const sound_cues::OverrideEntry& entry : sound_cues::kOverrides) labels.insert(entry.row.name);
    for (const char* label : {"sub_8259D550 Listener::SetOrientation", "sub_8259D588 Listener::SetPosition",
                              "sub_8259CC80 SetVector36", "sub_82117760 BankPair::Release",
                              "sub_82117770 BankPair::SoundBank", "sub_82117670 BankPair::IsLoading",
                              "sub_8259D438 WaveBankHolder::~WaveBankHolder"}) {
        labels.insert(label);
    }
    return labels;
}

TEST_P(Switching, EachNativeLogsItsLineOnceAndNoneWhileTheSwitchIsOff) {
    Prepare();
    const std::string off = test_support::LogOfAChild("QEL_SOUND_CUES_OFF_LOG", "sound_cues_off", [&] {
        test_support::FreshHeap heap(image_);
        PPCContext ctx = test_support::MakeContext();
        Sequence(ctx, image_.base(), [](int) { return false; });
        // Sequence has already restored the switch, so the call outside it needs its own setting.
        test_support::ScopedSwitch translated(FLAGS_native_sound_cues_storage_(), false);
        // This output area in scratch lies apart from the fixture's records and from the answers
        // stored at offset 0x9000.
        ctx.r5 = kScratch + 0x8000;
        sub_82480710(ctx, image_.base());
    });
    const std::set<std::string> labels = AreaLabels();
    // Only this area's labels are forbidden; natives of other areas may still have logged lines
    // here.
    for (const auto& [label, count] : test_support::NativeLabelCounts(off))
        EXPECT_EQ(labels.count(label), 0u) << "switch off: " << label;

    const std::string on = test_support::LogOfAChild("QEL_SOUND_CUES_ON_LOG", "sound_cues_on", [&] {
        test_support::FreshHeap heap(image_);
        PPCContext ctx = test_support::MakeContext();
        // The sequence runs twice so that a count of 1 shows the line is not repeated on a later
        // call.
        Sequence(ctx, image_.base(), [](int) { return true; });
        Sequence(ctx, image_.base(), [](int) { return true; });
        test_support::ScopedSwitch native(FLAGS_native_sound_cues_storage_(), true);
        ctx.r5 = kScratch + 0x8000;
        sub_82480710(ctx, image_.base());
    });
    const std::map<std::string, int> counts = test_support::NativeLabelCounts(on);
    // Seven labels are listed by hand, which leaves 23 for the override table: the 22 steps of the
    // sequence and sub_82480710. A new override changes this number and also needs a call here, or
    // its label will be reported as absent.
    EXPECT_EQ(labels.size(), 30u);
    for (const std::string& label : labels) {
        const auto it = counts.find(label);
        EXPECT_TRUE(it != counts.end() && it->second == 1) << "switch on: " << label;
    }
}

// A manager, a one-shot list and the small records each ending at 2^32.
TEST_P(Switching, RecordsEndingAtTheTopOfTheWindow) {
    // The manager is scribbled first and then given only the pointers these calls follow, which
    // lead back to the slots and the list head in scratch. The other way round, the scribble would
    // destroy them.
    const uint32_t manager = kTop - am::kSize;
    Scribble(manager, am::kSize, 0x17);
    SetWord(manager + am::kSlotsFirst, kSlotStorage);
    SetWord(manager + am::kSlotsEnd, kSlotStorage + 4 * kSlotCount);
    SetWord(manager + am::kOneShots + 4, kListHead);
    // Index 3 equals the slot count, so it is the first one outside the vector.
    const uint32_t slot0 = Box(0, 0), slot2 = Box(1, 2), slot3 = Box(2, 3), bank = Box(3, 1), cue = Box(4, 7);
    const std::vector<std::pair<std::string, Call>> manager_calls = {
        {"listener", {&sub_8259D478, 0x8259D478u, manager + am::kListener}},
        {"position", {&sub_82117E08, 0x82117E08u, manager, kVectorA}},
        {"orientation", {&sub_82117E10, 0x82117E10u, manager, kVectorA, kVectorB}},
        {"velocity", {&sub_82117E18, 0x82117E18u, manager, kVectorB}},
        {"release slot 0", {&sub_82118190, 0x82118190u, manager, slot0}},
        {"release slot 2", {&sub_82118190, 0x82118190u, manager, slot2}},
        {"release slot 3", {&sub_82118190, 0x82118190u, manager, slot3}},
        {"loading", {&sub_82118200, 0x82118200u, manager, slot0}},
        {"empty", {&sub_821182E0, 0x821182E0u, manager, slot2}},
        {"sound bank", {&sub_82118400, 0x82118400u, manager + am::kSoundOwner, slot0}},
    };
    // Only agreement between the two forms is checked here, not which calls are declined.
    for (const auto& [what, call] : manager_calls) ExpectSameForms(call, "manager at the top: " + what);

    // The list's last node and its sound end at 2^32; the manager in scratch.
    const uint32_t node = kTop - 16, sound = kTop - 48;
    // The ordinary first sound has bank 2, which does not match, so the walk must go on to the
    // node at the top.
    List({{2, 7}});
    Scribble(sound, 24, 0x27);
    SetWord(sound + 16, 1);
    SetWord(sound + 20, 7);
    // The node is spliced in between the first node and the head, with both directions linked,
    // which keeps the ring closed.
    SetWord(kNodes + 0, node);
    SetWord(node + 0, kListHead);
    SetWord(node + 4, kNodes);
    SetWord(node + 8, sound);
    SetWord(kListHead + 4, node);
    ExpectSameForms({&sub_82118B58, 0x82118B58u, kManager, bank, cue}, "a list ending at the top");
    // An answer of 1 can come only from the sound at the top, as the first one has another bank.
    EXPECT_EQ(NativeR3({&sub_82118B58, 0x82118B58u, kManager, bank, cue}), 1u);

    // The emitter's 300 bytes start at 0xFFFFFED4, and kSound is pointed at it so that setting the
    // sound's position reaches it.
    const uint32_t emitter = kTop - 300;
    SetWord(kSound + 4, emitter);
    // This is the holder word of 0 for the last case. It lies inside the other records placed at
    // the top, which does no harm because each call is compared on its own copies.
    SetWord(kTop - 4, 0);
    const std::vector<std::pair<std::string, Call>> small = {
        {"emitter", {&sub_8259C9B0, 0x8259C9B0u, emitter}},
        {"its position", {&sub_82117560, 0x82117560u, kSound, kVectorA}},
        {"wave holder", {&sub_8259D418, 0x8259D418u, kTop - 16}},
        {"sound holder", {&sub_8259D3D8, 0x8259D3D8u, kTop - 12}},
        {"a sound", {&sub_821173F0, 0x821173F0u, kTop - 24}},
        {"its 3D flag", {&sub_82117568, 0x82117568u, kTop - 24, kTop - 1}},
        {"the engine", {&sub_8259CE10, 0x8259CE10u, kTop - 100}},
        {"a holder word of 0", {&sub_82117AD8, 0x82117AD8u, kTop - 4, 0, 0, true}},
    };
    for (const auto& [what, call] : small) ExpectSameForms(call, "at the top: " + what);
}

// As with the row tests, both constant sets are run.
INSTANTIATE_TEST_SUITE_P(Sets, Switching, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace sound_cues_test
