// The host content steps on a guest slot and a temporary save folder, on
// both constant sets: device selection, listing, check, open, write, read,
// close, thumbnail, delete, the overlapped-result query and the size stand-in.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_slot_fixture.h"
#include "saves/content_steps.h"
#include "saves/save_files.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace content_steps_test {

using namespace saves_test;
using test_support::ReadAll;

// Runs the steps on slot 0 once for each constant set. The helpers put the calls in the order the
// steps need: device, request, open, then the write, read or delete. Slot fields and files left by
// one call are seen by the next in the same test.
class ContentSteps : public ::testing::TestWithParam<ConstantSet> {
protected:
    SaveSlots s{GetParam()};
    // Declared after s because its initial value comes from it.
    uint32_t slot = s.Slot(0);

    // Writes a save through the steps as the save handler would: open mode 1, write.
    int32_t Save(const std::string& content, const std::vector<uint8_t>& bytes) {
        // Without a device the open answers -2 and goes no further.
        s.SetWord(slot, sg::slot::kDevice, 1);
        s.Request(slot, content, s.SavePath(), static_cast<uint32_t>(bytes.size()));
        s.FillBuffer(bytes);
        EXPECT_EQ(s.Step(&sub_820A4C58, slot, 1), 1);
        // The answer of the write step: 1 when the file is written, -3 when it is refused.
        return s.Step(&sub_820A4D68, slot);
    }
    int32_t Load(const std::string& content, uint32_t size) {
        s.SetWord(slot, sg::slot::kDevice, 1);
        s.Request(slot, content, s.SavePath(), size);
        // The open answers 1 even when there is no such save. What it found is in the operation
        // block, where the read step looks.
        EXPECT_EQ(s.Step(&sub_820A4C58, slot, 0), 1);
        return s.Step(&sub_820A4EF8, slot);
    }
    int32_t Delete(const std::string& content) {
        s.SetWord(slot, sg::slot::kDevice, 1);
        s.Request(slot, content, s.SavePath(), 0);
        EXPECT_EQ(s.Step(&sub_820A51E0, slot), 1);
        // The step answers 1 in either case, so the outcome is taken from the operation block: 0
        // when the file is gone, 2 when the delete failed or the name is no save.
        return static_cast<int32_t>(s.Word(slot, sg::slot::kOperationBlock));
    }
    uint32_t List() {
        s.SetWord(slot, sg::slot::kDevice, 1);
        // The first step makes the listing and the second collects its count. kFound is set by the
        // second, so both must run, in this order.
        EXPECT_EQ(s.Step(&sub_820A49D0, slot), 1);
        EXPECT_EQ(s.Step(&sub_820A4A88, slot), 1);
        return s.Word(slot, sg::slot::kFound);
    }
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        // n is set once, so the listing runs a single time before its records are read.
        for (uint32_t i = 0, n = List(); i < n; ++i) names.push_back(s.ContentFileName(i));
        return names;
    }
    // Takes the value without a check, so the name must be one that has a replay file.
    std::string Replay(const char* name) { return *saves::ReplayFileName(name); }
};

TEST_P(ContentSteps, ADeviceSelectionAnswersAtOnceAndAsksForAListing) {
    // Begins with a pending status, so the 0 checked below must come from the step, which has
    // finished before it returns.
    s.SetWord(slot, sg::slot::kSelectBlock, 997);
    s.SetWord(slot, sg::slot::kRequestSelect, 1);
    EXPECT_EQ(s.Step(&sub_820A4960, slot), 1);
    EXPECT_EQ(s.Word(slot, sg::slot::kDevice), 1u);
    EXPECT_EQ(s.Word(slot, sg::slot::kSelectBlock), 0u);
    // 3 means the selection is over and 4 that it is still pending. A finished selection clears
    // its own request and, having a device, asks for a listing.
    EXPECT_EQ(s.Step(&sub_820A48B8, slot), 3);
    EXPECT_EQ(s.Word(slot, sg::slot::kRequestSelect), 0u);
    EXPECT_EQ(s.Word(slot, sg::slot::kRequestList), 1u);
    // 0xC0000000 is 3 GiB, the fixed amount of free space reported.
    EXPECT_EQ(s.image().Read<uint64_t>(slot + sg::slot::kFreeBytes), 0xC0000000ull);
    // The slot's device query takes the slot alone.
    PPCContext ctx = test_support::MakeContext();
    // Only r3 is set, which is all this query needs.
    ctx.r3 = slot;
    sub_820A45C0(ctx, s.base());
    EXPECT_EQ(ctx.r3, 1u);
}

TEST_P(ContentSteps, TheSelectionPollDecidesOnTheStatusWord) {
    // The status decides first: 996 and 997 are pending with or without a device. Any other status
    // ends the selection, but a listing follows only for status 0 with a device.
    const struct {
        uint32_t device, status;
        int32_t answer;
        bool listed;
    } cases[] = {{1, 997, 4, false}, {0, 997, 4, false}, {1, 996, 4, false}, {0, 996, 4, false},
                 {1, 0, 3, true},    {0, 0, 3, false},   {1, 5, 3, false},   {1, 1627, 3, false}};
    for (const auto& c : cases) {
        s.SetWord(slot, sg::slot::kDevice, c.device);
        s.SetWord(slot, sg::slot::kSelectBlock, c.status);
        s.SetWord(slot, sg::slot::kRequestSelect, 1);
        s.SetWord(slot, sg::slot::kRequestList, 0);
        // A marker that a pending poll must leave alone. An ended selection replaces it with 3
        // GiB, or with 0 if it failed or has no device.
        s.image().Write<uint64_t>(slot + sg::slot::kFreeBytes, 0x1234);
        EXPECT_EQ(s.Step(&sub_820A48B8, slot), c.answer) << c.device << " " << c.status;
        if (c.answer == 4) {
            EXPECT_EQ(s.Word(slot, sg::slot::kRequestSelect), 1u);
            EXPECT_EQ(s.image().Read<uint64_t>(slot + sg::slot::kFreeBytes), 0x1234u);
            continue;
        }
        EXPECT_EQ(s.Word(slot, sg::slot::kRequestSelect), 0u);
        EXPECT_EQ(s.Word(slot, sg::slot::kRequestList), c.listed ? 1u : 0u);
        EXPECT_EQ(s.image().Read<uint64_t>(slot + sg::slot::kFreeBytes), c.listed ? 0xC0000000ull : 0u);
    }
}

TEST_P(ContentSteps, WithoutADeviceTheStepsAnswerMinusTwo) {
    // The device word of a new slot is 0. The steps get no further arguments here, so the device
    // test has to answer before those matter.
    for (PPCFunc* step : {&sub_820A49D0, &sub_820A4B18, &sub_820A4C58, &sub_820A5110, &sub_820A51E0}) {
        EXPECT_EQ(s.Step(step, slot), -2);
    }
}

TEST_P(ContentSteps, TheListingNamesTheSystemSaveFirstThenTheReplaysInOrder) {
    // An empty or absent save folder is an empty listing and not an error.
    EXPECT_EQ(List(), 0u);
    s.Put(s.SystemFile(), Pattern(sg::kSystemSaveSize, 1));
    ASSERT_EQ(List(), 1u);
    EXPECT_EQ(s.ContentFileName(0), s.ContentName());
    EXPECT_EQ(s.Word(s.Content(0), sg::content::kDevice), 1u);
    EXPECT_EQ(s.Word(s.Content(0), sg::content::kType), 1u);
    const std::string display = s.ContentDisplayName(0);
    EXPECT_EQ(display, "GAME DATA   " + *saves::WrittenAt(s.SystemFile()));
    // The label with its padding takes 12 characters and the time of writing 16.
    EXPECT_EQ(display.size(), 12u + 16u);
    s.Put(Replay("rep2"), Pattern(sg::kReplaySaveSize, 2));
    // Written after rep2 but listed before it, as a space sorts before a digit: the order is that
    // of the names, not of the writing.
    s.Put(Replay("rep 1"), Pattern(sg::kReplaySaveSize, 3));
    // This and the next two files must not be listed: a temporary file, a damaged save kept aside,
    // and a name that belongs to no save.
    s.Put(Replay("rep3") + ".tmp", Pattern(4, 4));
    s.Put(s.SystemFile() + ".damaged", Pattern(4, 5));
    s.Put("other", Pattern(4, 6));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{s.ContentName(), "rep 1", "rep2"}));
    EXPECT_EQ(s.ContentDisplayName(1), "rep 1");
    // The buffer is sized for the most contents, whatever number was found.
    EXPECT_EQ(s.Word(slot, sg::slot::kEnumBufferSize), kMostContents * sg::content::kSize);
}

TEST_P(ContentSteps, TheListingStopsAtTheMostContents) {
    s.Put(s.SystemFile(), Pattern(sg::kSystemSaveSize, 1));
    s.Put(Replay("rep1"), Pattern(4, 2));
    s.Put(Replay("rep2"), Pattern(4, 3));
    // Three saves exist, so each of these limits cuts the listing short. With 0 not even the
    // system save is listed.
    for (const uint32_t most : {0u, 1u, 2u}) {
        s.SetWord(s.object(), sg::object::kMostContents, most);
        // A record past the most stays as it was.
        s.image().Write<uint32_t>(s.Content(most), 0xABCD0123u);
        EXPECT_EQ(List(), most);
        EXPECT_EQ(s.Word(s.Content(most), 0), 0xABCD0123u);
    }
}

TEST_P(ContentSteps, TheEnumerationPollFollowsTheBlock) {
    // Pending statuses answer 0, and 31 answers -6; both leave kFound at 77. Status 1627 is a
    // finished but empty listing, and status 0 takes the count from the block's second word, here
    // 5.
    const struct {
        uint32_t status;
        int32_t answer;
        uint32_t found;
    } cases[] = {{997, 0, 77}, {996, 0, 77}, {1627, 1, 0}, {0, 1, 5}, {31, -6, 77}};
    for (const auto& c : cases) {
        s.SetWord(slot, sg::slot::kEnumBlock, c.status);
        s.SetWord(slot, sg::slot::kEnumBlock + 4, 5);
        s.SetWord(slot, sg::slot::kFound, 77);
        EXPECT_EQ(s.Step(&sub_820A4A88, slot), c.answer) << c.status;
        EXPECT_EQ(s.Word(slot, sg::slot::kFound), c.found) << c.status;
    }
}

// A save passes only at its exact length, so one byte less or more fails like an empty or absent
// file. The step itself answers 1 each time; the verdict is in the block, and the poll turns it
// into 1 or -7.
TEST_P(ContentSteps, TheCheckOpensOnlyAWholeSaveOfTheContent) {
    s.SetWord(slot, sg::slot::kDevice, 1);
    struct Case {
        std::string content;
        std::string file;
        int64_t length;  // -1 no file
        bool good;
    };
    // The last case has the full length of a system save under a name that is neither the system
    // save's nor a replay's.
    const std::vector<Case> cases = {
        {s.ContentName(), s.SystemFile(), sg::kSystemSaveSize, true},
        {s.ContentName(), s.SystemFile(), -1, false},
        {s.ContentName(), s.SystemFile(), 0, false},
        {s.ContentName(), s.SystemFile(), 100, false},
        {s.ContentName(), s.SystemFile(), sg::kSystemSaveSize - 1, false},
        {s.ContentName(), s.SystemFile(), sg::kSystemSaveSize + 1, false},
        {"rep7", Replay("rep7"), sg::kReplaySaveSize, true},
        {"rep7", Replay("rep7"), sg::kReplaySaveSize - 1, false},
        {"elsewhere", "elsewhere", sg::kSystemSaveSize, false},
    };
    for (const auto& c : cases) {
        // The cases reuse file names, so the file of the case before must go first. Removing one
        // that is not there is no error.
        std::filesystem::remove(s.File(c.file));
        if (c.length >= 0) s.Put(c.file, Pattern(static_cast<size_t>(c.length), 7));
        // The record's first word must be nonzero to be checked. With 0, as at the end of this
        // test, the step answers -5.
        s.image().Write<uint32_t>(s.Content(2), 1);
        // Clears the whole name, so a shorter name is not followed by the tail of the one before.
        for (uint32_t i = 0; i < sg::slot::kContentNameSize; ++i) s.image().Write<uint8_t>(s.Content(2) + 264 + i, 0);
        s.image().WriteText(s.Content(2) + sg::content::kFileName, c.content);
        // The check has to overwrite this 9 with 0, for good and damaged saves alike.
        s.SetWord(slot, sg::slot::kCheckBlock + 4, 9);
        EXPECT_EQ(s.Step(&sub_820A4B18, slot, 2), 1) << c.content << " " << c.length;
        const uint32_t status = s.Word(slot, sg::slot::kCheckBlock);
        EXPECT_EQ(status == 0, c.good) << c.content << " " << c.length;
        EXPECT_EQ(s.Word(slot, sg::slot::kCheckBlock + 4), 0u);
        EXPECT_EQ(s.Step(&sub_820A4B98, slot), c.good ? 1 : -7);
        // The check opens the file only to look at it, so even a damaged one must keep its length.
        if (c.length >= 0) {
            EXPECT_EQ(std::filesystem::file_size(s.File(c.file)), static_cast<uint64_t>(c.length));
        }
    }
    s.image().Write<uint32_t>(s.Content(2), 0);
    EXPECT_EQ(s.Step(&sub_820A4B18, slot, 2), -5);
    for (const uint32_t pending : {996u, 997u}) {
        s.SetWord(slot, sg::slot::kCheckBlock, pending);
        EXPECT_EQ(s.Step(&sub_820A4B98, slot), 0);
    }
}

TEST_P(ContentSteps, OpenFillsTheRecordAndReportsWhetherTheSaveIsThere) {
    s.SetWord(slot, sg::slot::kDevice, 1);
    s.Request(slot, s.ContentName(), s.SavePath(), sg::kSystemSaveSize);
    s.image().Write<uint16_t>(slot + sg::slot::kDisplayName, 'G');
    // Starts as pending, so the 2 below shows that the open has finished and found no save.
    s.SetWord(slot, sg::slot::kOperationBlock, 997);
    EXPECT_EQ(s.Step(&sub_820A4C58, slot, 0), 1);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock), 2u);
    EXPECT_EQ(test_support::TextAt(s.image(), slot + sg::slot::kRecord + sg::content::kFileName), s.ContentName());
    EXPECT_EQ(s.image().Read<uint16_t>(slot + sg::slot::kRecord + sg::content::kDisplayName), 'G');
    EXPECT_EQ(s.Word(slot, sg::slot::kRecord + sg::content::kDevice), 1u);
    EXPECT_EQ(s.Word(slot, sg::slot::kRecord + sg::content::kType), 1u);
    // Mode 1 is the open for writing, so it succeeds with no file there, where mode 0 has just
    // reported 2.
    EXPECT_EQ(s.Step(&sub_820A4C58, slot, 1), 1);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock), 0u);
    s.Put(s.SystemFile(), Pattern(sg::kSystemSaveSize, 8));
    EXPECT_EQ(s.Step(&sub_820A4C58, slot, 0), 1);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock), 0u);
    // Mode 3 checks the content's size against the 3 GiB free.
    EXPECT_EQ(s.Step(&sub_820A4C58, slot, 3), 1);
    // A content as large as the whole free space is refused with -10, while the size set before
    // still fits.
    s.SetWord(s.object(), sg::object::kContentDataSize, 0xC0000000u);
    EXPECT_EQ(s.Step(&sub_820A4C58, slot, 3), -10);
}

TEST_P(ContentSteps, SaveAndLoadGoThroughTheFileOfTheContent) {
    const auto bytes = Pattern(sg::kSystemSaveSize, 9);
    ASSERT_EQ(Save(s.ContentName(), bytes), 1);
    EXPECT_EQ(ReadAll(s.File(s.SystemFile())), AsText(bytes));
    // The byte count appears twice: in the second word of the file block and in the slot's
    // kTransferred.
    EXPECT_EQ(s.Word(slot, sg::slot::kFileBlock + 4), sg::kSystemSaveSize);
    EXPECT_EQ(s.Word(slot, sg::slot::kTransferred), sg::kSystemSaveSize);
    // The write step also closes: no handle and no event may be left in the slot for the next
    // operation.
    EXPECT_EQ(s.Word(slot, sg::slot::kFileHandle), sg::slot::kNoFile);
    EXPECT_EQ(s.Word(slot, sg::slot::kFileEvent), 0u);
    // Overwrites the buffer, which still holds the saved bytes. Without this a load that read
    // nothing would pass.
    s.FillBuffer(std::vector<uint8_t>(sg::kSystemSaveSize, 0x5A));
    ASSERT_EQ(Load(s.ContentName(), sg::kSystemSaveSize), 1);
    EXPECT_EQ(s.BufferBytes(sg::kSystemSaveSize), bytes);
    EXPECT_EQ(s.Word(slot, sg::slot::kTransferred), sg::kSystemSaveSize);
}

// The write and read steps both look at the result of the open first: pending answers 0, to be
// called again, and a failure answers -7.
TEST_P(ContentSteps, TheFileStepsWaitForAndRefuseTheCreate) {
    for (PPCFunc* step : {&sub_820A4D68, &sub_820A4EF8}) {
        for (const uint32_t pending : {996u, 997u}) {
            s.SetWord(slot, sg::slot::kOperationBlock, pending);
            EXPECT_EQ(s.Step(step, slot), 0);
        }
        s.SetWord(slot, sg::slot::kOperationBlock, 5);
        // Stand for a file left open, so the checks below show that the failure path resets both
        // words.
        s.SetWord(slot, sg::slot::kFileHandle, 7);
        s.SetWord(slot, sg::slot::kFileEvent, 8);
        EXPECT_EQ(s.Step(step, slot), -7);
        EXPECT_EQ(s.Word(slot, sg::slot::kFileHandle), sg::slot::kNoFile);
        EXPECT_EQ(s.Word(slot, sg::slot::kFileEvent), 0u);
    }
    // The steps were turned away before any file work, so even the save folder must not exist.
    EXPECT_FALSE(std::filesystem::exists(s.Saves()));
}

// Every save has its own pattern, so a load that took the wrong file, or an overwrite that hit it,
// shows in the bytes.
TEST_P(ContentSteps, AReplayNeverTouchesTheSystemSave) {
    const auto system = Pattern(sg::kSystemSaveSize, 10);
    const auto first = Pattern(sg::kReplaySaveSize, 11), second = Pattern(sg::kReplaySaveSize, 12),
               third = Pattern(sg::kReplaySaveSize, 13);
    ASSERT_EQ(Save(s.ContentName(), system), 1);
    ASSERT_EQ(Save("rep0001", first), 1);
    ASSERT_EQ(Save("rep0002", second), 1);
    // The in-race overwrite: delete, then save.
    EXPECT_EQ(Delete("rep0001"), 0);
    ASSERT_EQ(Save("rep0001", third), 1);
    EXPECT_EQ(ReadAll(s.File(s.SystemFile())), AsText(system));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{s.ContentName(), "rep0001", "rep0002"}));
    ASSERT_EQ(Load(s.ContentName(), sg::kSystemSaveSize), 1);
    // Checked again after the replays were saved, deleted and replaced: first in the file above,
    // and here through a load.
    EXPECT_EQ(s.BufferBytes(sg::kSystemSaveSize), system);
    ASSERT_EQ(Load("rep0001", sg::kReplaySaveSize), 1);
    EXPECT_EQ(s.BufferBytes(sg::kReplaySaveSize), third);
    ASSERT_EQ(Load("rep0002", sg::kReplaySaveSize), 1);
    EXPECT_EQ(s.BufferBytes(sg::kReplaySaveSize), second);
}

TEST_P(ContentSteps, ADamagedSaveIsListedRefusedByTheLoadAndKeptByTheNextSave) {
    test_support::LogFileCapture log;
    // Empty, far too short, one byte short and one byte too long.
    const uint64_t lengths[] = {0, 100, sg::kSystemSaveSize - 1, sg::kSystemSaveSize + 1};
    for (const uint64_t length : lengths) {
        const auto damaged = Pattern(length, 14);
        s.Put(s.SystemFile(), damaged);
        // The listing goes by name and not by length, so a damaged save still appears. It is the
        // load that refuses it.
        EXPECT_EQ(ListedNames(), std::vector<std::string>{s.ContentName()}) << length;
        // A refused load must leave these bytes alone, so that no part of a damaged file reaches
        // the game's buffer.
        s.FillBuffer(std::vector<uint8_t>(sg::kSystemSaveSize, 0x5A));
        EXPECT_EQ(Load(s.ContentName(), sg::kSystemSaveSize), -3) << length;
        EXPECT_EQ(s.BufferBytes(sg::kSystemSaveSize), std::vector<uint8_t>(sg::kSystemSaveSize, 0x5A));
        EXPECT_EQ(ReadAll(s.File(s.SystemFile())), AsText(damaged));
        // The line gives the length that was found, so every round looks for its own text.
        EXPECT_NE(log.Text().find("saves: the save \"" + s.SystemFile() + "\" is " + std::to_string(length) +
                                  " bytes, not 129400"),
                  std::string::npos);
        EXPECT_NE(log.Text().find("saves: can't read the save \"" + s.SystemFile() + "\""), std::string::npos);
    }
    // Two saves over two damaged files keep both.
    const auto good = Pattern(sg::kSystemSaveSize, 15);
    // A save over a damaged file first moves that file to ".damaged". When this name is taken by
    // the 100-byte file, the 200-byte one goes to ".damaged-2", and neither is lost.
    s.Put(s.SystemFile(), Pattern(100, 16));
    ASSERT_EQ(Save(s.ContentName(), good), 1);
    s.Put(s.SystemFile(), Pattern(200, 17));
    ASSERT_EQ(Save(s.ContentName(), good), 1);
    EXPECT_EQ(ReadAll(s.File(s.SystemFile() + ".damaged")), AsText(Pattern(100, 16)));
    EXPECT_EQ(ReadAll(s.File(s.SystemFile() + ".damaged-2")), AsText(Pattern(200, 17)));
    EXPECT_EQ(ReadAll(s.File(s.SystemFile())), AsText(good));
    // A damaged replay the same.
    s.Put(Replay("rep9"), Pattern(sg::kReplaySaveSize - 1, 18));
    EXPECT_EQ(Load("rep9", sg::kReplaySaveSize), -3);
    ASSERT_EQ(Save("rep9", Pattern(sg::kReplaySaveSize, 19)), 1);
    EXPECT_EQ(ReadAll(s.File(Replay("rep9") + ".damaged")), AsText(Pattern(sg::kReplaySaveSize - 1, 18)));
    // The files kept aside are in the same folder by now, yet the listing shows just the two
    // saves.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{s.ContentName(), "rep9"}));
}

TEST_P(ContentSteps, ANameThatIsNoSaveFailsTheWriteWithItsLines) {
    test_support::LogFileCapture log;
    const auto bytes = Pattern(64, 20);
    s.SetWord(slot, sg::slot::kDevice, 1);
    // The content is a good one, but this path is no save path. The open does not mind; the write
    // step refuses it with -3, and its second log line has an empty name because none could be
    // formed.
    s.Request(slot, s.ContentName(), "game:\\two words", 64);
    s.FillBuffer(bytes);
    ASSERT_EQ(s.Step(&sub_820A4C58, slot, 1), 1);
    EXPECT_EQ(s.Step(&sub_820A4D68, slot), -3);
    EXPECT_NE(log.Text().find("saves: not a save file: \"game:\\two words\""), std::string::npos);
    EXPECT_NE(log.Text().find("saves: can't write the save \"\" (64 bytes)"), std::string::npos);
    // A content name that is neither the system save's nor a replay's.
    EXPECT_EQ(Save("Other.bin", bytes), -3);
    EXPECT_NE(log.Text().find("saves: not a save content: \"Other.bin\""), std::string::npos);
    // Neither the opens with mode 1 nor the refused writes may create the save folder.
    EXPECT_FALSE(std::filesystem::exists(s.Saves()));
}

TEST_P(ContentSteps, DeleteRemovesOnlyTheContentsOwnFile) {
    s.SetWord(slot, sg::slot::kDevice, 1);
    s.Put(s.SystemFile(), Pattern(sg::kSystemSaveSize, 21));
    s.Put(Replay("rep1"), Pattern(sg::kReplaySaveSize, 22));
    EXPECT_EQ(Delete("rep1"), 0);
    // Deleting a replay must leave the system save in place.
    EXPECT_TRUE(std::filesystem::exists(s.File(s.SystemFile())));
    EXPECT_FALSE(std::filesystem::exists(s.File(Replay("rep1"))));
    EXPECT_EQ(Delete("rep1"), 0);  // nothing there: success
    // A name that is no save is reported as 2, unlike an absent replay, which counts as deleted.
    EXPECT_EQ(Delete("Other.bin"), 2);
    // A folder where the file should be: it exists but can't be removed as a save, so the delete
    // must report 2 instead of success.
    std::filesystem::create_directories(s.File(Replay("rep2")));
    EXPECT_EQ(Delete("rep2"), 2);
    EXPECT_EQ(Delete(s.ContentName()), 0);
    EXPECT_FALSE(std::filesystem::exists(s.File(s.SystemFile())));
    // The delete step copies the requested content into the slot's record, which still names the
    // last one.
    EXPECT_EQ(test_support::TextAt(s.image(), slot + sg::slot::kRecord + sg::content::kFileName), s.ContentName());
}

TEST_P(ContentSteps, CloseAndThumbnailFinishAtOnce) {
    s.SetWord(slot, sg::slot::kOperationBlock, 5);
    s.SetWord(slot, sg::slot::kOperationBlock + 4, 6);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0x82000000u;
    // Given a block, the call answers 997 as if it were pending, although the block already holds
    // 0 in both words. The caller's next poll then finds it finished.
    ctx.r4 = slot + sg::slot::kOperationBlock;
    sub_82295BF0(ctx, s.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 997u);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock), 0u);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock + 4), 0u);
    // With no block there is nothing to poll, so the answer itself is the final 0.
    ctx.r4 = 0;
    sub_82295BF0(ctx, s.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    s.SetWord(slot, sg::slot::kDevice, 1);
    s.SetWord(slot, sg::slot::kOperationBlock, 5);
    EXPECT_EQ(s.Step(&sub_820A5110, slot), 1);
    EXPECT_EQ(s.Word(slot, sg::slot::kOperationBlock), 0u);
}

TEST(OverlappedResult, AnswersTheStatusAndCopiesTheResultWhenFinished) {
    test_support::GuestImage image;
    const uint32_t block = 0x40000000u, out = 0x40000100u;
    // Only 997 counts as unfinished. It is answered with 996 and no copy, even when asked to wait,
    // so the call can't block. A stored 996 is an ordinary result: it is returned and the word
    // copied.
    const struct {
        uint32_t status, wait, answer;
        bool copied;
    } cases[] = {{0, 0, 0, true}, {2, 0, 2, true}, {1627, 0, 1627, true}, {996, 0, 996, true},
                 {997, 0, 996, false}, {997, 1, 996, false}};
    for (const auto& c : cases) {
        image.Write<uint32_t>(block, c.status);
        image.Write<uint32_t>(block + 4, 0x55);
        // A marker that shows whether the result word was written.
        image.Write<uint32_t>(out, 0xEEEE);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = block;
        ctx.r4 = out;
        ctx.r5 = c.wait;
        sub_82295C98(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.answer) << c.status;
        EXPECT_EQ(image.Read<uint32_t>(out), c.copied ? 0x55u : 0xEEEEu) << c.status;
    }
    // No result word: nothing written.
    image.Write<uint32_t>(block, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = block;
    sub_82295C98(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    // A missing result pointer must not turn into a write to guest address 0.
    EXPECT_EQ(image.Read<uint32_t>(0), 0u);
}

TEST(ContentSize, IsAHeaderAndEachFileInWholeBlocks) {
    // The header is 0x10000 and each file is rounded up to blocks of 0x4000. Size 0x4001 takes two
    // blocks: 0x10000 + 0x8000 = 0x18000. Three files of 1024 take a block each: 0x1C000. The last
    // case no longer fits in 32 bits, so the sum must be made in 64.
    const struct {
        uint32_t size, files;
        uint64_t bytes;
    } cases[] = {{0, 1, 0x10000},       {1, 1, 0x14000},          {1024, 1, 0x14000},
                 {0x4000, 1, 0x14000},  {0x4001, 1, 0x18000},     {1024, 0, 0x10000},
                 {1024, 3, 0x1C000},    {0xFFFFFFFFu, 1, 0x100010000ull}};
    for (const auto& c : cases) {
        EXPECT_EQ(saves::ContentSize(c.size, c.files), c.bytes) << c.size << " " << c.files;
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = c.size;
        ctx.r4 = c.files;
        // The size is worked out from the registers alone, so no guest memory is passed.
        sub_82295C18(ctx, nullptr);
        EXPECT_EQ(ctx.r3, c.bytes);
    }
}

TEST(ContentStepsAtTheTop, SlotsAndBufferEndingAt2To32) {
    // Puts first the slots and then the buffer at the end of the guest address space, where start
    // + size wraps to 0. A bound computed in 32 bits would then refuse or misplace the copy.
    for (const SaveLayout layout : {SlotsAtTop(), BufferAtTop(sg::kReplaySaveSize)}) {
        SaveSlots s(ConstantSet::kScrambled, layout);
        const uint32_t slot = s.Slot(3);
        const auto bytes = Pattern(sg::kReplaySaveSize, 23);
        s.Request(slot, "rep5", s.SavePath(), sg::kReplaySaveSize);
        s.FillBuffer(bytes);
        s.SetWord(slot, sg::slot::kDevice, 1);
        ASSERT_EQ(s.Step(&sub_820A4C58, slot, 1), 1);
        ASSERT_EQ(s.Step(&sub_820A4D68, slot), 1);
        // Clears the buffer between write and read, so the bytes compared below must come from the
        // file.
        s.FillBuffer(std::vector<uint8_t>(sg::kReplaySaveSize, 0));
        // The request from above is still in the slot, so the same content can be opened for
        // reading without another one.
        ASSERT_EQ(s.Step(&sub_820A4C58, slot, 0), 1);
        ASSERT_EQ(s.Step(&sub_820A4EF8, slot), 1);
        EXPECT_EQ(s.BufferBytes(sg::kReplaySaveSize), bytes);
        EXPECT_EQ(s.Word(slot, sg::slot::kResult), 0u);
    }
}

// Every TEST_P above runs with both sets, so a step that relied on a particular constant in place
// of reading it would fail with one of them.
INSTANTIATE_TEST_SUITE_P(BothSets, ContentSteps, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace content_steps_test
