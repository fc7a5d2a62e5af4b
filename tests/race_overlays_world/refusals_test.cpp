// The recorders with too little room and with a chunk already open: a
// refused reservation writes nothing more, closes the chunk the call opened
// and submits nothing, with guest page 0 untouched; another list's open
// chunk records nothing, with a line; the list's own open chunk is recorded
// into and closed.
#include <cstdint>
#include <string>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {

namespace cl = ::command_list;
namespace wc = ::overlay_sprites::world_sprites::commands;

struct Recorder {
    const char* name;
    PPCFunc* function;
    uint32_t record;
    uint32_t need;  // slots of its chunk
};

constexpr uint32_t kListQuads = 2;
const Recorder kRecorders[] = {
    {"RecordSingle", &__imp__sub_821281A8, kSprite, wc::kSingleSlots},
    {"RecordList", &__imp__sub_82128750, kList, wc::ListSlots(kListQuads)},
};

class Refusals : public WorldTest {
protected:
    Refusals() { WriteList(kListQuads, kListQuads); }

    void FillPageZero() const {
        for (uint32_t o = 0; o < 4096; o += 4) image_.Write<uint32_t>(o, 0xCA000000u + o);
    }
    // The host writer's chunk for the recorder (the single one or the list's) into the model.
    void WriteModelChunk(const Recorder& r) {
        if (r.function == kRecorders[0].function)
            WriteSingleChunk(model_, kCommandList, r.record, kPass, kLayer);
        else
            WriteListChunk(model_, kCommandList, r.record, kPass, kLayer);
    }
    void ExpectPageZeroUntouched() const {
        uint32_t changed = 0;
        for (uint32_t o = 0; o < 4096; o += 4) changed += image_.Read<uint32_t>(o) != 0xCA000000u + o;
        EXPECT_EQ(changed, 0u) << "words of guest page 0 written";
    }
};

TEST_P(Refusals, EveryShortfallRecordsNothingPastTheRefusal) {
    FillPageZero();
    for (const Recorder& r : kRecorders) {
        for (uint32_t room = 0; room < r.need; ++room) {
            SCOPED_TRACE(testing::Message() << r.name << " with room for " << room << " of " << r.need);
            ResetList(room);
            submitted_.clear();
            Run(r.function, r.record);
            ExpectPageZeroUntouched();
            EXPECT_TRUE(submitted_.empty()) << "nothing submitted";
            EXPECT_EQ(image_.Read<uint8_t>(kCommandList + cl::kOpenFlag), 0u) << "the chunk closed";
            EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);
            const uint32_t granted = image_.Read<uint32_t>(kCommandList + cl::kUsed) - kUsedBefore;
            EXPECT_LE(granted, room);
            // Nothing written past the slots the list gave.
            uint32_t written = 0;
            for (uint32_t o = 16 * granted; o < 16 * (r.need + 1); o += 4)
                written += image_.Read<uint32_t>(kBuffer + o) != kPatternBase + o;
            EXPECT_EQ(written, 0u) << "words written past the granted slots";
            if (testing::Test::HasFailure()) return;
        }
        SCOPED_TRACE(testing::Message() << r.name << " with exactly enough room");
        ResetList(r.need);
        submitted_.clear();
        Snapshot();
        WriteModelChunk(r);
        Run(r.function, r.record);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{});
        EXPECT_EQ(submitted_.size(), 1u);
    }
}

TEST_P(Refusals, AnotherListsOpenChunkRecordsNothing) {
    test_support::LogFileCapture log;
    image_.Write<uint32_t>(cl::kOpenChunkCount, 1);  // a chunk of another list is open
    Snapshot();
    for (const Recorder& r : kRecorders) {
        SCOPED_TRACE(r.name);
        Run(r.function, r.record);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "nothing recorded, nothing opened";
    }
    EXPECT_TRUE(submitted_.empty());
    EXPECT_EQ(test_support::Occurrences(log.Text(), "another command list's chunk is open"), 2u) << "a line a call";
}

TEST_P(Refusals, TheListsOwnOpenChunkIsRecordedIntoAndClosed) {
    for (const Recorder& r : kRecorders) {
        SCOPED_TRACE(r.name);
        ResetList();
        submitted_.clear();
        // The list's chunk open with two slots recorded into it.
        image_.Write<uint8_t>(kCommandList + cl::kOpenFlag, 1);
        image_.Write<uint32_t>(cl::kOpenChunkCount, 1);
        image_.Write<uint32_t>(kCommandList + cl::kWritePointer, kBuffer + 32);
        image_.Write<uint32_t>(kCommandList + cl::kUsed, kUsedBefore + 2);
        Snapshot();
        WriteModelChunk(r);
        Run(r.function, r.record);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{});
        ASSERT_EQ(submitted_.size(), 1u);
        EXPECT_EQ(submitted_[0].head, kBuffer + 32) << "the head where the open chunk went on";
        EXPECT_EQ(image_.Read<uint8_t>(kCommandList + cl::kOpenFlag), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kWriteBase), kBuffer + 32 + 16 * r.need);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Refusals, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace race_overlays_world_test
