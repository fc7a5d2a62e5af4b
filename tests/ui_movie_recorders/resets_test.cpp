// The reset recorder in each form: the two golden chunks and their
// hand-overs, what the list's room decides, another list's open chunk, a
// chunk already open, a renderer that takes list room in its first
// hand-over, the renderer word 0, ResetAfterMovie's keys and depth,
// SetRenderer, and a list ending at the top of the window; then both forms
// against each other on the same cases.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <tuple>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "recorders_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "ui_movie_recorder_reports.h"
#include "ui_movies/flags.h"
#include "ui_movies/recorders.h"

namespace ui_movie_recorders_test {
namespace {

// The tests count this text in the captured log, so it must match the recorder's wording exactly.
// After a change of wording the checks for one line would fail, while the checks for none would
// still pass and prove nothing.
constexpr char kDropped[] = "ui_movies: the state reset chunk no longer fits after the clip reset's";

// The search resumes one character after the last hit, so overlapping matches count separately:
// "aa" is found twice in "aaa". The texts searched for here are long sentences, for which this
// equals the number of log lines holding them.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// (title words, native form)
class OneForm : public testing::TestWithParam<std::tuple<ConstantSet, bool>>, protected RecorderImage {
protected:
    OneForm() : RecorderImage(std::get<0>(GetParam())) {}
    bool Native() const { return std::get<1>(GetParam()); }
    PPCContext Resets(uint32_t key) const { return RunForm(&sub_8259D7B0, Native(), Entry(key)); }
    HandOverCall Expected(uint32_t head, uint32_t key, bool clip, uint32_t list = kList) const {
        // The stack pointer expected at the hand-over is one frame below the entry r1, because the
        // renderer is called while the recorder's frame is still in place. The key appears twice:
        // as a plain word, and with the garbage bits still or'ed in as the renderer gets it, so a
        // form that trimmed the register before the call would not match.
        return {nullptr,
                kRenderer,
                head,
                key,
                DepthBits(set_, clip ? rr::kClipResetDepth : rr::kStateResetDepth),
                clip ? rr::sites::kClipHandOver : rr::sites::kStateHandOver,
                static_cast<uint32_t>(Entry(0).r1) - rr::frame::kSize,
                {kGarbage | key, list, head, kRenderer}};
    }
    void ExpectCalls(const std::vector<HandOverCall>& expected) const {
        const std::vector<HandOverCall> calls = CallsOn(image_.base());
        // The sizes are asserted first because the loop indexes `expected` by the calls'
        // positions. A failed assertion leaves only this helper; the test that called it goes on
        // with its remaining checks.
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k], expected[k]) << Describe(calls[k]);
    }
    // Whether the native path ran: it clears the flush bits, the translation keeps them.
    static bool RanNatively(const PPCContext& ctx) { return (ctx.fp_control & guest::kFlushBits) == 0; }
};

TEST_P(OneForm, BothResetsAreFourSlotChunksHandedOverWithTheKeyAndTheTitlesDepths) {
    const PPCContext after = Resets(301);
    // A slot is 16 bytes, so each four-slot chunk takes 64: the clip reset lies at +0, the state
    // reset at +64, and the next free byte is at +128. The untouched check runs on to twice the
    // capacity, so that a write beyond the list's own slots shows up too.
    ExpectSlots(kStorage, kClipReset, 4, "clip reset");
    ExpectSlots(kStorage + 64, kStateReset, 4, "state reset");
    ExpectUntouched(kStorage + 128, 2 * kCapacity - 8, "past the chunks");
    ExpectCalls({Expected(kStorage, 301, true), Expected(kStorage + 64, 301, false)});
    EXPECT_EQ(Word(kList + cl::kUsed), 8u);
    // After the second close the base, the end and the write pointer all stand just past the state
    // reset, while the chunk start still names that chunk's head. The next chunk opened on this
    // list would therefore begin at +128.
    for (uint32_t field : {cl::kWriteBase, cl::kChunkEnd, cl::kWritePointer})
        EXPECT_EQ(Word(kList + field), kStorage + 128) << field;
    EXPECT_EQ(Word(kList + cl::kChunkStart), kStorage + 64);
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
    // The returned flush bits tell which path ran. Without this check the native instances could
    // fall back to the translation and still pass, since both paths record the same words.
    EXPECT_EQ(RanNatively(after), Native());
    EXPECT_EQ(after.r1, Entry(0).r1);
}

// The room each one-slot request needs: the used count must stay below the
// capacity, so four slots need five free, and the native path, which checks
// both chunks before it records, needs nine.
TEST_P(OneForm, TheListsRoomDecidesWhatIsRecorded) {
    struct Case {
        uint32_t free;
        bool clip, state, native_path;
    };
    // With 5 free, the clip reset leaves one slot unused, and the state reset's first request
    // would bring the used count up to the capacity. With 8 free, four remain after the clip
    // reset, which is the refused first case again. With 9, five remain, both fit, and the count
    // ends at capacity - 1. A chunk that does not fit leaves neither slots nor a changed count
    // behind.
    for (const Case c : {Case{4, false, false, false}, Case{5, true, false, false}, Case{8, true, false, false},
                         Case{9, true, true, true}}) {
        SCOPED_TRACE(fmt::format("{} free", c.free));
        PlaceList(kList, kStorage, kCapacity, c.free);
        calls_.clear();
        // The log lines are counted per case, so the state the reports keep is forgotten before
        // each one. The capture below is likewise local to the loop body and holds one case's
        // lines.
        ui_movie_recorder_reports::ResetForTest();
        test_support::LogFileCapture log;
        const PPCContext after = Resets(7);
        const uint32_t used = kCapacity - c.free;
        std::vector<HandOverCall> expected;
        if (c.clip) {
            ExpectSlots(kStorage, kClipReset, 4, "clip reset");
            expected.push_back(Expected(kStorage, 7, true));
        }
        if (c.state) {
            ExpectSlots(kStorage + 64, kStateReset, 4, "state reset");
            expected.push_back(Expected(kStorage + 64, 7, false));
        }
        // Zero, four or eight slots. The same number places the start of the untouched area and
        // the expected growth of the used count, so a slot written but not counted, or counted but
        // not written, fails one of the checks.
        const uint32_t recorded = 4 * (c.clip ? 1 : 0) + 4 * (c.state ? 1 : 0);
        ExpectUntouched(kStorage + 16 * recorded, 2 * kCapacity - recorded, "past what was recorded");
        ExpectCalls(expected);
        EXPECT_EQ(Word(kList + cl::kUsed), used + recorded);
        // With 5 or 8 free the native form is expected to keep the flush bits: its check of both
        // chunks fails before anything is recorded, and the translated path does the partial work
        // instead.
        EXPECT_EQ(RanNatively(after), Native() && c.native_path);
        // The two messages exclude each other. No chunk recorded gives the "cannot take" line, the
        // clip reset alone gives the dropped line, and both chunks give neither.
        EXPECT_EQ(Count(log.Text(), kDropped), c.clip && !c.state ? 1u : 0u) << log.Text();
        EXPECT_EQ(Count(log.Text(), "cannot take the reset chunks"), c.clip ? 0u : 1u) << log.Text();
    }
}

TEST_P(OneForm, AnotherListsOpenChunkLeavesEverythingAsItWas) {
    // The other list's storage starts 0x4000 bytes on, which is 1024 slots of 16 bytes. That keeps
    // it clear of the 2 * kCapacity slots checked below as long as kCapacity is at most 512.
    PlaceList(kOtherList, kStorage + 0x4000, 16, 16);
    ASSERT_EQ(cl::OpenChunk(image_.base(), kOtherList), cl::kOpened);
    std::vector<uint32_t> before;
    // The whole record is copied after the other list's chunk is opened and before the recorder
    // runs, so any word of kList that the refused recording changes is reported with its offset.
    for (uint32_t at = 0; at < cl::kRecordSize; at += 4) before.push_back(Word(kList + at));
    test_support::LogFileCapture log;
    Resets(12);
    for (uint32_t at = 0; at < cl::kRecordSize; at += 4) EXPECT_EQ(Word(kList + at), before[at / 4]) << at;
    ExpectUntouched(kStorage, 2 * kCapacity, "the list");
    ExpectCalls({});
    // The open chunk belongs to the other list, so the refusal must leave both the shared count
    // and that list's flag as they were. A recorder that closed on its way out would bring the
    // count to 0.
    EXPECT_EQ(Word(cl::kOpenChunkCount), 1u);
    EXPECT_EQ(image_.Read<uint8_t>(kOtherList + cl::kOpenFlag), 1u);
    EXPECT_EQ(Count(log.Text(), "cannot take the reset chunks"), 1u) << log.Text();
}

// A chunk this list already had open takes the clip reset and is closed by
// the recorder's first close; the state reset is a chunk of its own.
TEST_P(OneForm, AChunkAlreadyOpenIsClosedByTheFirstClose) {
    ASSERT_EQ(cl::OpenChunk(image_.base(), kList), cl::kOpened);
    // Two slots are 32 bytes, so the clip reset starts at +32, the state reset at +96, and the
    // list ends at +160. The first hand-over names the clip reset's own head at +32, not the start
    // of the chunk that was already open.
    cl::TakeSlots(image_.base(), kList, 2);  // commands recorded before
    Resets(40);
    ExpectUntouched(kStorage, 2, "the chunk's earlier slots");
    ExpectSlots(kStorage + 32, kClipReset, 4, "clip reset");
    ExpectSlots(kStorage + 96, kStateReset, 4, "state reset");
    ExpectCalls({Expected(kStorage + 32, 40, true), Expected(kStorage + 96, 40, false)});
    EXPECT_EQ(Word(kList + cl::kChunkStart), kStorage + 96);
    EXPECT_EQ(Word(kList + cl::kChunkEnd), kStorage + 160);
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
}

// The renderer's first hand-over takes twelve slots of the list: the state
// reset no longer fits and is dropped with the error line.
TEST_P(OneForm, AStateResetThatNoLongerFitsAfterTheFirstHandOverIsDropped) {
    // Of the 20 free slots the clip reset takes 4 and the renderer 12. The 4 left are one short of
    // the five a four-slot chunk needs. Since 20 passes the check for nine made beforehand, the
    // native path does run, and it has to look at the room again after the first hand-over.
    SetFree(20);
    on_hand_over_ = [](PPCContext&, uint8_t* base, size_t call) {
        if (call == 0) cl::TakeSlots(base, kList, 12);
    };
    test_support::LogFileCapture log;
    const PPCContext after = Resets(5);
    ExpectSlots(kStorage, kClipReset, 4, "clip reset");
    ExpectUntouched(kStorage + 64, 2 * kCapacity - 4, "the renderer's slots and past them");
    ExpectCalls({Expected(kStorage, 5, true)});
    // The used count is capacity - 20 + 4 + 12, that is capacity - 4: the renderer's slots stay
    // counted, and the dropped chunk adds nothing.
    EXPECT_EQ(Word(kList + cl::kUsed), kCapacity - 4);
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(RanNatively(after), Native());
    EXPECT_EQ(Count(log.Text(), kDropped), 1u) << log.Text();
    EXPECT_NE(log.Text().find("[error]"), std::string::npos) << log.Text();
}

TEST_P(OneForm, ARendererWordOfZeroRecordsAndHandsOverNothing) {
    image_.Write<uint32_t>(rr::kRendererWord, 0);
    const test_support::GuestImage before = image_.Clone();
    test_support::LogFileCapture log;
    const PPCContext entry = Entry(77);
    const PPCContext after = Resets(77);
    // The filter is true for addresses outside the kFrames bytes below the entry r1, where a
    // recorder may lay down its frame. One unsigned comparison covers both ends: an address 16
    // bytes below `stack` gives 0xFFFFFFF0, which is also at least kFrames.
    const uint32_t stack = static_cast<uint32_t>(entry.r1) - kFrames;
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 16,
                                               [stack](uint32_t a) { return a - stack >= kFrames; })
                    .empty());
    ExpectCalls({});
    EXPECT_EQ(after.r3, entry.r3);
    EXPECT_EQ(after.r1, entry.r1);
    EXPECT_EQ(Count(log.Text(), "no movie renderer is set"), 1u) << log.Text();
}

// After a movie: ResetAfterMovie(context, 678) hands both chunks over with
// key 678 whatever float came in, with log_pause_movie clear or set.
TEST_P(OneForm, ResetAfterMovieHandsBothChunksOverWithItsKey) {
    for (const bool pause_log : {false, true}) {
        SCOPED_TRACE(pause_log ? "log_pause_movie" : "plain");
        test_support::ScopedSwitch watch(FLAGS_log_pause_movie_storage_(), pause_log);
        PlaceList(kList, kStorage, kCapacity, kCapacity);
        calls_.clear();
        // The key travels in the second argument. f1 is given a different number, 148, so a form
        // that took the key from the float register would hand over 148 and fail.
        PPCContext entry = Entry(0x4ABC0000u, 678);
        entry.f1 = 148.0;
        RunForm(&sub_8259DAC0, Native(), entry);
        ExpectSlots(kStorage, kClipReset, 4, "clip reset");
        ExpectSlots(kStorage + 64, kStateReset, 4, "state reset");
        ExpectCalls({Expected(kStorage, 678, true), Expected(kStorage + 64, 678, false)});
    }
}

TEST_P(OneForm, SetRendererWritesBothWordsAndLeavesR3) {
    // The two words differ, so a form that stored them the wrong way round would fail, as would
    // one that used r3 as a scratch register and did not put it back.
    const PPCContext entry = Entry(0x4E4E0000u, 0x4C150000u);
    const PPCContext after = RunForm(&sub_8259D798, Native(), entry);
    EXPECT_EQ(Word(rr::kRendererWord), 0x4E4E0000u);
    EXPECT_EQ(Word(rr::kListWord), 0x4C150000u);
    EXPECT_EQ(after.r3, entry.r3);
}

// A list record ending at 2^32 with its chunks right below it.
TEST_P(OneForm, AListAtTheTopOfTheWindow) {
    // The record starts 56 bytes below 2^32. kWrite is 0xFFFFFF48, 128 bytes below the record, so
    // the two 64-byte chunks end exactly at its first byte and a single slot too many would
    // overwrite the list itself.
    constexpr uint32_t kTopList = 0xFFFFFFC8u, kTopStorage = 0xFFFFE000u, kWrite = kTopList - 128;
    PlaceList(kTopList, kTopStorage, 128, 9);
    // PlaceList sets the counts for 128 slots with 9 free, and the pointers are then moved up by
    // hand. The room is judged by the counts: 119 used plus 8 recorded gives the 127 expected
    // below.
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
        image_.Write<uint32_t>(kTopList + field, kWrite);
    for (uint32_t at = kWrite; at != kTopList; at += 4) image_.Write<uint32_t>(at, kPattern);
    image_.Write<uint32_t>(rr::kListWord, kTopList);
    const PPCContext after = Resets(3);
    ExpectSlots(kWrite, kClipReset, 4, "clip reset");
    ExpectSlots(kWrite + 64, kStateReset, 4, "state reset");
    ExpectCalls({Expected(kWrite, 3, true, kTopList), Expected(kWrite + 64, 3, false, kTopList)});
    EXPECT_EQ(Word(kTopList + cl::kWritePointer), kTopList);
    EXPECT_EQ(Word(kTopList + cl::kUsed), 127u);
    EXPECT_EQ(image_.Read<uint8_t>(kTopList + cl::kOpenFlag), 0u);
    EXPECT_EQ(RanNatively(after), Native());
}

// The frame the title's recorder lays down whatever path it takes: its
// return address at r1 - 8, r31 to r28 below it, the back chain at r1 - 128;
// LR and r28 to r31 come back as they went in.
TEST_P(OneForm, EveryPathLeavesTheFrameWordsAndPutsTheRegistersBack) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        size_t hand_overs;
    };
    const Case cases[] = {
        {"both chunks", [] {}, 2},
        {"the renderer word 0", [this] { image_.Write<uint32_t>(rr::kRendererWord, 0); }, 0},
        {"the state reset dropped",
         [this] {
             // Nine free slots pass the check for both chunks. The clip reset takes four and the
             // renderer one, which leaves four, so the state reset is refused after one hand-over.
             SetFree(9);
             on_hand_over_ = [](PPCContext&, uint8_t* base, size_t) { cl::TakeSlots(base, kList, 1); };
         },
         1},
        {"no room for the clip reset", [this] { SetFree(4); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These four steps undo what the previous case arranged: its free count, a zeroed renderer
        // word, its hook and its recorded calls. They have to come before `arrange`, or they would
        // wipe out the case's own setup.
        PlaceList(kList, kStorage, kCapacity, kCapacity);
        image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
        on_hand_over_ = {};
        calls_.clear();
        const uint32_t sp = static_cast<uint32_t>(Entry(0).r1);
        // The stack area is refilled for every case. Otherwise the saved words of the case before
        // would still lie there, and a path that laid down no frame would pass.
        for (uint32_t at = sp - kFrames; at != sp; at += 4) image_.Write<uint32_t>(at, kPattern);
        c.arrange();
        const PPCContext entry = Entry(0x2222);
        const PPCContext after = Resets(0x2222);
        EXPECT_EQ(CallsOn(image_.base()).size(), c.hand_overs);
        EXPECT_EQ(Word(sp - 8), kCallerReturn);
        // Each register is saved as 8 bytes, going down from sp - 16: k = 0 is r31 at sp - 16, k =
        // 1 is r30 at sp - 24, and so on.
        for (unsigned k = 0; k < rr::frame::kSaved; ++k)
            EXPECT_EQ(image_.Read<uint64_t>(sp - 16 - 8 * k), entry.gpr(31 - k)) << "r" << 31 - k;
        // The return address is a 4-byte word at sp - 8. The pattern surviving at sp - 4 shows
        // that it was not stored as 8 bytes.
        EXPECT_EQ(Word(sp - 4), kPattern);
        EXPECT_EQ(Word(sp - rr::frame::kSize), sp);
        EXPECT_EQ(after.lr, entry.lr);
        EXPECT_EQ(after.r1, entry.r1);
        for (unsigned k = 28; k < 32; ++k) EXPECT_EQ(after.gpr(k), entry.gpr(k)) << "r" << k;
    }
}

std::string FormName(const testing::TestParamInfo<std::tuple<ConstantSet, bool>>& info) {
    return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
           (std::get<1>(info.param) ? "Native" : "Translated");
}

// Two constant sets times two forms make four instances of every OneForm test, and FormName gives
// each a name of its own.
INSTANTIATE_TEST_SUITE_P(BothSetsBothForms, OneForm,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Bool()),
                         FormName);

// Both forms from one image: every guest byte (the stack below r1 too), r3,
// f1 and the kept registers, and the renderer's calls.
class BothForms : public testing::TestWithParam<ConstantSet>, protected RecorderImage {
protected:
    BothForms() : RecorderImage(GetParam()) {}
    void ExpectSame(PPCFunc* function, const PPCContext& entry) {
        calls_.clear();
        // The flush bits are the one difference that is let through, as the native path clears
        // them and the translation keeps them. Everything else the comparison lists becomes a
        // failure.
        const test_support::DifferentialOutcome outcome =
            test_support::RunBothForms(image_, entry, function, FLAGS_native_ui_movies_storage_());
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        // The calls are grouped by the image they were made on. Two groups must be equal; no group
        // at all is right for the cases that hand nothing over; a single group means that one form
        // called the renderer and the other did not.
        const auto by_image = CallsByImage();
        if (by_image.size() == 2) {
            EXPECT_EQ(by_image[0], by_image[1]);
        } else {
            EXPECT_TRUE(by_image.empty()) << "calls on one image only";
        }
    }
};

TEST_P(BothForms, TheResetsWriteTheSameWords) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a fresh list", [] {}},
        {"nine free", [this] { SetFree(9); }},
        {"eight free", [this] { SetFree(8); }},
        {"four free", [this] { SetFree(4); }},
        {"a chunk of this list open",
         [this] {
             cl::OpenChunk(image_.base(), kList);
             cl::TakeSlots(image_.base(), kList, 3);
         }},
        {"another list's chunk open",
         [this] {
             PlaceList(kOtherList, kStorage + 0x4000, 16, 16);
             cl::OpenChunk(image_.base(), kOtherList);
         }},
        {"the renderer word 0", [this] { image_.Write<uint32_t>(rr::kRendererWord, 0); }},
        {"a renderer that takes slots",
         [this] {
             SetFree(20);
             on_hand_over_ = [](PPCContext&, uint8_t* base, size_t call) {
                 if (call == 0) cl::TakeSlots(base, kList, 12);
             };
         }},
        {"a list at the top of the window",
         [this] {
             PlaceList(0xFFFFFFC8u, 0xFFFFE000u, 128, 9);
             for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer})
                 image_.Write<uint32_t>(0xFFFFFFC8u + field, 0xFFFFFF48u);
             image_.Write<uint32_t>(rr::kListWord, 0xFFFFFFC8u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same list, renderer and list words. The open-chunk count
        // needs its own reset because two of the cases leave a chunk open; if it stayed at 1, the
        // cases after them would be refused whatever their lists looked like.
        PlaceList(kList, kStorage, kCapacity, kCapacity);
        image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
        image_.Write<uint32_t>(rr::kListWord, kList);
        image_.Write<uint32_t>(cl::kOpenChunkCount, 0);
        on_hand_over_ = {};
        c.arrange();
        ExpectSame(&sub_8259D7B0, Entry(301));
        ExpectSame(&sub_8259DAC0, Entry(0x4ABC0000u, 148));
    }
    ExpectSame(&sub_8259D798, Entry(0x4E4E0000u, 0x4C150000u));
}

INSTANTIATE_TEST_SUITE_P(BothSets, BothForms, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The pre-check over a table of lists: room counted request by request in
// 32-bit arithmetic, the open rule chunk by chunk.
TEST(ChunksFit, ATableOfLists) {
    test_support::GuestImage image;
    struct Case {
        const char* name;
        uint32_t capacity, used;
        bool open;
        uint32_t open_chunks;
        bool two_chunks, fits;
    };
    // Room means that the used count plus the slots asked for stays below the capacity: 55 + 8 =
    // 63 fits in 64, 56 + 8 = 64 does not. The wrapping count shows why requests are taken singly:
    // 0xFFFFFFFD + 1 is already far above 16, while adding all eight at once would wrap to 5 and
    // appear to fit.
    const Case cases[] = {
        {"nine free for two chunks", 64, 55, false, 0, true, true},
        {"eight free for two chunks", 64, 56, false, 0, true, false},
        {"five free for one", 64, 59, false, 0, false, true},
        {"four free for one", 64, 60, false, 0, false, false},
        {"this list's chunk open", 64, 0, true, 1, true, true},
        {"another list's chunk open", 64, 0, false, 1, false, false},
        {"this list open and another too", 64, 0, true, 2, true, false},
        {"a used count that wraps", 16, 0xFFFFFFFDu, false, 0, false, false},
    };
    constexpr uint32_t kAt = test_support::kScratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::WriteCommandList(image, kAt, {kStorage, c.capacity, 0});
        image.Write<uint32_t>(kAt + cl::kUsed, c.used);
        image.Write<uint8_t>(kAt + cl::kOpenFlag, c.open ? 1 : 0);
        // The open flag belongs to one list, the count to all of them. With this list's chunk open
        // and a count of 2, the first chunk could go into the open one, but its close would leave
        // the count at 1 and the second could not be opened.
        image.Write<uint32_t>(cl::kOpenChunkCount, c.open_chunks);
        const bool fits = c.two_chunks ? ui_movies::ChunksFit(image.base(), kAt, {{1, 1, 1, 1}, {1, 1, 1, 1}})
                                       : ui_movies::ChunksFit(image.base(), kAt, {{1, 1, 1, 1}});
        EXPECT_EQ(fits, c.fits);
    }
}

}  // namespace
}  // namespace ui_movie_recorders_test
