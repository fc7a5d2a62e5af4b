// The save-game object's slot machine run whole: the real tick over the
// translated state handlers, the host content steps and a temporary save
// folder, beside a model of the machine written from its description (the
// tick's three steps, the ten states, the lock) that calls the same host
// steps on a second image. Seeded request sequences (device selections,
// saves, loads and deletes of the system save and of replays, thumbnails,
// acknowledgements, pads coming and going, a full file system, a write poll
// reporting a full device) drive both, and every word of the object, the
// four slots, their content records and statuses and their data buffers
// must agree after every tick. Directed runs pin the outcomes: files on
// disk, results and words.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "save_world.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "saves/save_files_testing.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

namespace save_machine_test {

using namespace save_world;

// The two runs keep their files in folders of their own; a save's time
// stamp is set from the tick, so that both list the same display names.
int g_tick = 0;
// The display minute changes with the tick: tick 0 gives 07:09:59 and tick 1 already 07:10:00.
// With the real clock, two writes of the same tick could fall into different minutes and the two
// images would differ.
constexpr time_t kStamp = 1709622599;  // 2024-03-05 07:09:59 UTC
// The real rename, followed on success by a fixed modification time. A failed rename returns at
// once, so its errno reaches the caller unchanged.
int StampedRename(const char* from, const char* to) {
    const int done = ::rename(from, to);
    if (done == 0) {
        const timespec times[2] = {{kStamp + g_tick, 0}, {kStamp + g_tick, 0}};
        ::utimensat(AT_FDCWD, to, times, 0);
    }
    return done;
}


// The machine as described, on the model's image: the tick, the states and
// the lock, calling the host content steps and the title's polls.
class Model {
public:
    // Keeps the pointer to the caller's pads, not a copy, so a change a test makes is seen at the
    // next tick.
    Model(const GuestImage& image, const uint32_t* pads) : image_(image), base_(image.base()), pads_(pads) {}

    void Tick() {
        // Without a listener nothing happens at all, not even the reading of the pads.
        if (Object(ob::kListener) == 0) return;
        // All four pads are stored before any slot runs, so each slot's state works from the same
        // moment.
        for (uint32_t i = 0; i < 4; ++i) Set(SlotAt(i), sl::kPad, pads_[i]);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = SlotAt(i);
            // A pad value of 4 or more means no user; the compare is unsigned, so 0xFFFFFFFF
            // counts too. Only states 0 to 4 are reset. States 5 to 9 go on to their end, because
            // cutting one off could leave content open or the lock held.
            if (Get(s, sl::kPad) >= 4 && Get(s, sl::kState) <= 4) {
                // The result, acknowledge and delete words are not in this list and keep their
                // values through a reset.
                for (const uint32_t word : {sl::kDevice, sl::kState, sl::kFound, sl::kRequestSelect, sl::kRequestList,
                                            sl::kRequestSave, sl::kRequestLoad}) {
                    Set(s, word, 0);
                }
            }
            // Runs after the reset, so a slot reset in this tick already executes state 0 and
            // stays there while it has no user.
            Set(s, sl::kState, Run(s, Get(s, sl::kState)));
        }
    }

private:
    uint32_t Get(uint32_t slot, uint32_t word) const { return Load(base_, slot + word); }
    void Set(uint32_t slot, uint32_t word, uint32_t value) const { Store(base_, slot + word, value); }
    uint32_t Object(uint32_t word) const { return Load(base_, kObject + word); }
    // Calls a host content step as guest code would: object in r3, slot in r4, an extra argument
    // in r5. The result is cut to 32 bits before it is made signed, so 0xFFFFFFFE comes out as -2.
    int32_t Step(PPCFunc* step, uint32_t slot, uint32_t r5 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = slot;
        ctx.r5 = r5;
        step(ctx, base_);
        return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    }
    // Unlike the content steps, this call takes the address of the root name and that of the
    // slot's operation block.
    void Close(uint32_t slot) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject + ob::kRootName;
        ctx.r4 = slot + sl::kOperationBlock;
        sub_82295BF0(ctx, base_);
    }
    // The lock word holds the address of the owning slot, or 0 when free. Asking also takes a free
    // lock, and the owner gets true again on each later tick. Slots run in order from 0, so the
    // lowest waiting slot wins.
    bool Locked(uint32_t slot) const {
        const uint32_t holder = Object(ob::kLock);
        if (holder == 0) Store(base_, kObject + ob::kLock, slot);
        return holder == 0 || holder == slot;
    }
    // Ends an operation: clears its step word, frees the lock and passes on the next state. The
    // lock is cleared without a check, which holds because Run only enters states 6 to 9 for the
    // slot that owns it.
    uint32_t Done(uint32_t slot, uint32_t step_word, uint32_t state) const {
        Set(slot, step_word, 0);
        Store(base_, kObject + ob::kLock, 0);
        return state;
    }
    // Leaves the result in the slot and goes to state 2, which keeps it until the acknowledgement.
    // The lock is freed here already, so other slots need not wait for that.
    uint32_t Failed(uint32_t slot, uint32_t result) const {
        Set(slot, sl::kResult, result);
        return Done(slot, sl::kOperationStep, 2);
    }
    // Keeps the first error. A write that ended with error 2 must not turn into error 1 because
    // the close fails as well, since FailedSave picks the result from this word.
    void ErrorUnlessSet(uint32_t slot) const {
        if (Get(slot, sl::kOperationError) == 0) Set(slot, sl::kOperationError, 1);
    }

    // Executes one state for one tick and returns the state for the next. In states 6 to 9 a slot
    // that does not get the lock returns its own state with its step untouched, and so tries again
    // next tick.
    uint32_t Run(uint32_t s, uint32_t state) const {
        switch (state) {
        case 0: return Get(s, sl::kPad) < 4 ? 3 : 0;
        case 1:
            // Only answer 1 moves on to state 4. Otherwise the request word decides again at the
            // next tick.
            if (Get(s, sl::kRequestSelect) != 0) return Step(&sub_820A4960, s) == 1 ? 4 : 1;
            return Get(s, sl::kDevice) != 0 ? 3 : 1;
        case 2:
            if (Get(s, sl::kRequestAcknowledge) == 0) return 2;
            Set(s, sl::kRequestAcknowledge, 0);
            Set(s, sl::kResult, 0);
            return 3;
        case 3: return Ready(s);
        case 4: return static_cast<uint32_t>(Step(&sub_820A48B8, s));
        case 5: return Enumerate(s);
        case 6: return Locked(s) ? Check(s) : 6;
        case 7: return Locked(s) ? Save(s) : 7;
        case 8: return Locked(s) ? LoadState(s) : 8;
        case 9: return Locked(s) ? Delete(s) : 9;
        }
        return state;
    }
    // A missing device comes before everything else, then a selection. While the selection step
    // does not answer 1 the slot stays here and its other requests wait.
    uint32_t Ready(uint32_t s) const {
        if (Get(s, sl::kDevice) == 0) return 1;
        if (Get(s, sl::kRequestSelect) != 0) return Step(&sub_820A4960, s) == 1 ? 4 : 3;
        const struct {
            uint32_t request, step, state;
        } kOrder[] = {{sl::kRequestList, 0, 5}, {sl::kRequestSave, 1, 7}, {sl::kRequestLoad, 1, 8}, {sl::kRequestDelete, 9, 9}};
        // Takes one request per visit and clears only that one; the rest stay set for the next
        // return to this state. A listing comes first, so one asked for by a finished save runs
        // before a save requested after it.
        for (const auto& o : kOrder) {
            if (Get(s, o.request) == 0) continue;
            // A listing counts its steps in kEnumStep. The other three share kOperationStep, and a
            // delete starts at 9, so its steps 9 and 10 never coincide with those of a save or
            // load.
            Set(s, o.state == 5 ? sl::kEnumStep : sl::kOperationStep, o.state == 5 ? 1 : o.step);
            Set(s, o.request, 0);
            return o.state;
        }
        return 3;
    }
    // Two steps, run without the lock: start the enumeration, then wait for its end. Success leads
    // to the check in state 6, which does take the lock.
    uint32_t Enumerate(uint32_t s) const {
        const uint32_t step = Get(s, sl::kEnumStep);
        if (step == 1) {
            const int32_t a = Step(&sub_820A49D0, s);
            if (a == 1) Set(s, sl::kEnumStep, 2);
            if (a == -2) {
                Set(s, sl::kEnumStep, 0);
                return 3;
            }
            // Answer -4 sets the found count to 0 but still goes through step 2, so an empty
            // listing takes the same path through the check as a full one. Answer -2 gives up and
            // goes back to ready.
            if (a == -4) {
                Set(s, sl::kFound, 0);
                Set(s, sl::kEnumStep, 2);
            }
            return 5;
        }
        if (step == 2) {
            const int32_t a = Step(&sub_820A4A88, s);
            // 0 means not finished yet. Any other answer ends the listing, and only 1 leads on to
            // the check.
            if (a == 0) return 5;
            Set(s, sl::kEnumStep, 0);
            if (a != 1) return 3;
            Set(s, sl::kCheckStep, 1);
            return 6;
        }
        return 5;
    }
    // Opens and closes each listed content once and notes in the status array which of them
    // opened. Step 2 starts an open, step 3 waits for it and step 4 waits for the close before the
    // index moves on. The lock is held over the whole walk.
    uint32_t Check(uint32_t s) const {
        const uint32_t statuses = Get(s, sl::kContentStatus), index = Get(s, sl::kCheckIndex);
        switch (Get(s, sl::kCheckStep)) {
        case 1:
            // All entries start at 1 and only a successful open sets one to 0, so the failure
            // paths below need not touch the status.
            for (uint32_t k = 0; k < Get(s, sl::kFound); ++k) Store(base_, statuses + 4 * k, 1);
            Set(s, sl::kCheckIndex, 0);
            Set(s, sl::kCheckStep, 2);
            return 6;
        case 2: {
            // The only regular end of the walk. With nothing found it is reached on the first
            // visit to step 2.
            if (index >= Get(s, sl::kFound)) return Done(s, sl::kCheckStep, 3);
            // Answer -2 abandons the walk and any other answer but 1 skips just this content, so
            // one bad entry does not hide those after it.
            const int32_t a = Step(&sub_820A4B18, s, index);
            if (a == 1) Set(s, sl::kCheckStep, 3);
            else if (a == -2) return Done(s, sl::kCheckStep, 3);
            else Set(s, sl::kCheckIndex, index + 1);
            return 6;
        }
        case 3: {
            const int32_t a = Step(&sub_820A4B98, s);
            if (a == 0) return 6;
            if (a == 1) {
                Store(base_, statuses + 4 * index, 0);
                Set(s, sl::kCheckStep, 4);
            } else {
                Set(s, sl::kCheckStep, 2);
                Set(s, sl::kCheckIndex, index + 1);
            }
            return 6;
        }
        case 4:
            if (PollCheckDone(base_, s) != 0) {
                Set(s, sl::kCheckStep, 2);
                Set(s, sl::kCheckIndex, index + 1);
            }
            return 6;
        }
        return 6;
    }
    // Error 2, a full device, becomes result 3; every other error becomes result 2.
    uint32_t FailedSave(uint32_t s) const { return Failed(s, Get(s, sl::kOperationError) == 2 ? 3 : 2); }
    // Steps 1 to 3 open the content, start the write and wait for it; 5 and 6 close it; 7 and 8
    // handle the thumbnail if there is one. Each call makes at most one step.
    uint32_t Save(uint32_t s) const {
        switch (Get(s, sl::kOperationStep)) {
        case 1: {
            // The last argument tells the shared open step its purpose: 1 here for a save, 0 in
            // LoadState.
            const int32_t a = Step(&sub_820A4C58, s, 1);
            Set(s, sl::kOperationError, 0);
            if (a == 1) Set(s, sl::kOperationStep, 2);
            // Answer -2 goes back to ready without a result, so there is nothing to acknowledge.
            // The failures below store a result and stop in state 2.
            if (a == -2) return Done(s, sl::kOperationStep, 3);
            if (a == -5 || a == -99) return Failed(s, 2);
            if (a == -10) return Failed(s, 3);
            return 7;
        }
        case 2: {
            const int32_t a = Step(&sub_820A4D68, s);
            if (a == 1) Set(s, sl::kOperationStep, 3);
            // The content is open by now, so a failure only records the error and continues with
            // the close in step 5. Leaving from here would skip the close.
            if (a == -3 || a == -7 || a == -99) {
                Set(s, sl::kOperationError, 1);
                Set(s, sl::kOperationStep, 5);
            }
            return 7;
        }
        case 3: {
            const int32_t a = PollWrite(base_, s);
            if (a == 1) Set(s, sl::kOperationStep, 5);
            // Both answers end the write, but the error word keeps them apart: -10 is remembered
            // as 2 and later becomes result 3, while -9 is remembered as 1 and becomes result 2.
            if (a == -9 || a == -10) {
                Set(s, sl::kOperationError, a == -9 ? 1 : 2);
                Set(s, sl::kOperationStep, 5);
            }
            return 7;
        }
        case 5:
            // Only starts the close; its outcome is polled in step 6 from the next tick on.
            Close(s);
            Set(s, sl::kOperationStep, 6);
            return 7;
        case 6: {
            const int32_t a = FinishClose(base_, s);
            if (a == 0) return 7;
            // A failed close counts as a failed save even when the write went well.
            if (a != 1) ErrorUnlessSet(s);
            if (Get(s, sl::kOperationError) != 0) {
                // The listing is asked for after a failure too, and starts once the result has
                // been acknowledged and the slot is ready again.
                Set(s, sl::kRequestList, 1);
                return FailedSave(s);
            }
            if (Get(s, sl::kThumbnail) == 0) {
                Set(s, sl::kRequestList, 1);
                return Done(s, sl::kOperationStep, 3);
            }
            Set(s, sl::kOperationStep, 7);
            return 7;
        }
        case 7:
            // The save itself is complete and closed here, yet a thumbnail that cannot be started
            // still ends the operation with result 2.
            if (Step(&sub_820A5110, s) != 1) return Failed(s, 2);
            Set(s, sl::kOperationStep, 8);
            return 7;
        case 8: {
            const int32_t a = PollThumbnail(base_, s);
            if (a == 0) return 7;
            if (a != 1) ErrorUnlessSet(s);
            // Set before the error is looked at, so both outcomes of the thumbnail lead to a new
            // listing.
            Set(s, sl::kRequestList, 1);
            if (Get(s, sl::kOperationError) != 0) return FailedSave(s);
            return Done(s, sl::kOperationStep, 3);
        }
        }
        return 7;
    }
    // Follows the same open, transfer and close pattern as Save, with the read polled in step 4. A
    // load changes no content, so it asks for no listing.
    uint32_t LoadState(uint32_t s) const {
        switch (Get(s, sl::kOperationStep)) {
        case 1: {
            const int32_t a = Step(&sub_820A4C58, s, 0);
            Set(s, sl::kOperationError, 0);
            if (a == 1) Set(s, sl::kOperationStep, 2);
            if (a == -2) return Done(s, sl::kOperationStep, 3);
            if (a == -5 || a == -99) return Failed(s, 4);
            return 8;
        }
        case 2: {
            const int32_t a = Step(&sub_820A4EF8, s);
            if (a == 1) Set(s, sl::kOperationStep, 4);
            // As in a save, a failure after the open goes through the close first; step 6 then
            // turns the error word into result 4.
            if (a == -3 || a == -7 || a == -99) {
                Set(s, sl::kOperationError, 1);
                Set(s, sl::kOperationStep, 5);
            }
            return 8;
        }
        case 4: {
            const int32_t a = PollRead(base_, s);
            if (a == 1) Set(s, sl::kOperationStep, 5);
            if (a == -11) {
                Set(s, sl::kOperationError, 1);
                Set(s, sl::kOperationStep, 5);
            }
            return 8;
        }
        case 5:
            Close(s);
            Set(s, sl::kOperationStep, 6);
            return 8;
        case 6: {
            const int32_t a = FinishClose(base_, s);
            // Must come before the error word is read below. Only -8 counts as a failed close; any
            // other answer but 0 leaves the outcome to what the read recorded.
            if (a == -8) ErrorUnlessSet(s);
            if (a == 0) return 8;
            return Get(s, sl::kOperationError) != 0 ? Failed(s, 4) : Done(s, sl::kOperationStep, 3);
        }
        }
        return 8;
    }
    // Needs no open or close, so step 9 starts the delete and step 10 waits for it. A failure in
    // either gives result 5, and a success does not ask for a listing.
    uint32_t Delete(uint32_t s) const {
        switch (Get(s, sl::kOperationStep)) {
        case 9: {
            const int32_t a = Step(&sub_820A51E0, s);
            Set(s, sl::kOperationError, 0);
            if (a == 1) Set(s, sl::kOperationStep, 10);
            if (a == -2) return Done(s, sl::kOperationStep, 3);
            if (a == -12) return Failed(s, 5);
            return 9;
        }
        case 10: {
            const int32_t a = PollDelete(base_, s);
            if (a == -12) ErrorUnlessSet(s);
            if (a == 0) return 9;
            return Get(s, sl::kOperationError) != 0 ? Failed(s, 5) : Done(s, sl::kOperationStep, 3);
        }
        }
        return 9;
    }

    const GuestImage& image_;
    uint8_t* base_;
    const uint32_t* pads_;
};

// The two runs: the translation under the real tick, and the model.
class SaveMachine : public ::testing::Test {
protected:
    SaveMachine() {
        MakeObject(run);
        MakeObject(model_image);
        // Only the run image gets the lookup table and the faked title calls, because only it runs
        // the translated tick. The model calls the host steps and the polls directly.
        kivo::runtime::BuildLookupTable(run.base(), qel::kImageInfo);
        BindTitleCalls(fakes, pads);
        stamped_calls = saves::testing::SystemWriteCalls();
        stamped_calls.rename = &StampedRename;
        // Copied after the rename has been replaced, so both tables set the same time stamps and
        // differ only in the write.
        full_calls = stamped_calls;
        full_calls.write = &FullWrite;
    }
    ~SaveMachine() override {
        // The injection, the tick, the write calls and the folder are shared by the whole process
        // and would otherwise carry over into the next test.
        g_injection = {};
        g_tick = 0;
        saves::testing::UseWriteCalls(nullptr);
        saves::testing::UseFolder(std::nullopt);
    }

    // One tick of both, each on its own folder.
    void Tick() {
        // Set once for both runs, so files written by either in this tick get equal times.
        g_tick = ticks;
        saves::testing::UseWriteCalls(g_injection.full_file_system ? &full_calls : &stamped_calls);
        // The folder setting is global, so it is switched before each run. Sharing one folder
        // would let the model find the files of the translated run and hide a missing write or
        // delete.
        saves::testing::UseFolder(folder.path() / "saves");
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        sub_820A4610(ctx, run.base());
        saves::testing::UseFolder(model_folder.path() / "saves");
        model.Tick();
        saves::testing::UseWriteCalls(nullptr);
        // Raised only after both runs, so the stamps and the tick in the failure messages refer to
        // the finished tick.
        ++ticks;
    }
    // Every word the machine keeps, compared between the runs.
    void ExpectAgree() const {
        // A failed ASSERT leaves only this function, so callers that go on ticking have to look at
        // HasFatalFailure themselves.
        ASSERT_EQ(0, std::memcmp(run.base() + kObject, model_image.base() + kObject, ob::kSize)) << "object, tick " << ticks;
        for (uint32_t i = 0; i < 4; ++i) {
            // Slots are compared word by word so that a failure names the offset; the larger areas
            // below are compared whole. Bytes beyond the found count are included, so a stray
            // write there shows up too.
            for (uint32_t w = 0; w < sl::kSize; w += 4) {
                ASSERT_EQ(run.Read<uint32_t>(SlotAt(i) + w), model_image.Read<uint32_t>(SlotAt(i) + w))
                    << "slot " << i << " +" << w << " tick " << ticks;
            }
            ASSERT_EQ(0, std::memcmp(run.base() + kContents + i * kContentsStride,
                                     model_image.base() + kContents + i * kContentsStride, kMostContents * sg::content::kSize))
                << "contents of slot " << i << " tick " << ticks;
            ASSERT_EQ(0, std::memcmp(run.base() + kStatuses + i * kStatusesStride,
                                     model_image.base() + kStatuses + i * kStatusesStride, 4 * kMostContents))
                << "statuses of slot " << i << " tick " << ticks;
            ASSERT_EQ(0, std::memcmp(run.base() + BufferOf(i), model_image.base() + BufferOf(i), sg::kReplaySaveSize))
                << "buffer of slot " << i << " tick " << ticks;
        }
    }
    uint32_t Word(uint32_t i, uint32_t word) const { return run.Read<uint32_t>(SlotAt(i) + word); }
    void BothWrite(uint32_t address, uint32_t value) const {
        run.Write<uint32_t>(address, value);
        model_image.Write<uint32_t>(address, value);
    }
    void BothText(uint32_t address, const std::string& text, uint32_t size) const {
        // Clears the whole field first, since a shorter text would otherwise leave the tail of the
        // previous one behind its end.
        for (uint32_t k = 0; k < size; ++k) {
            run.Write<uint8_t>(address + k, 0);
            model_image.Write<uint8_t>(address + k, 0);
        }
        run.WriteText(address, text);
        model_image.WriteText(address, text);
    }
    // A request as the request operations leave it: names, buffer and sizes, then the request word.
    void Ask(uint32_t i, uint32_t request, const std::string& content, uint32_t size, uint32_t thumbnail = 0) const {
        const uint32_t s = SlotAt(i);
        for (uint32_t u = 0; u < sl::kDisplayNameUnits; ++u) {
            // The text is widened to 16-bit units and the rest filled with zeros. The cast through
            // uint8_t keeps a char above 0x7F from being sign-extended.
            const uint16_t unit = u < content.size() ? static_cast<uint8_t>(content[u]) : 0;
            run.Write<uint16_t>(s + sl::kDisplayName + 2 * u, unit);
            model_image.Write<uint16_t>(s + sl::kDisplayName + 2 * u, unit);
        }
        BothText(s + sl::kContentName, content, sl::kContentNameSize);
        BothText(s + sl::kSavePath, test_support::physics::save_words::kPlausibleSavePath, sl::kSavePathSize);
        BothWrite(s + sl::kBuffer, BufferOf(i));
        BothWrite(s + sl::kDataSize, size);
        // A thumbnail belongs to a save only. Other requests clear both words, so one left from an
        // earlier save does not linger.
        if (request == sl::kRequestSave) {
            BothWrite(s + sl::kThumbnail, thumbnail);
            BothWrite(s + sl::kThumbnailSize, thumbnail != 0 ? kThumbnailBytes : 0);
        } else {
            BothWrite(s + sl::kThumbnail, 0);
            BothWrite(s + sl::kThumbnailSize, 0);
        }
        BothWrite(s + request, 1);
    }
    // Gives both images the same bytes. A new seed per save lets a test tell the new contents from
    // the old.
    void FillBuffer(uint32_t i, uint32_t size, uint32_t seed) const {
        std::vector<uint8_t> bytes(size);
        std::mt19937 random(seed);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        run.WriteBytes(BufferOf(i), bytes);
        model_image.WriteBytes(BufferOf(i), bytes);
    }
    std::vector<uint8_t> BufferBytes(uint32_t i, uint32_t size) const {
        return std::vector<uint8_t>(run.base() + BufferOf(i), run.base() + BufferOf(i) + size);
    }
    // Reads from the translated run's folder. A missing file gives an empty vector just like an
    // empty file, so tests for absence ask the file system instead.
    std::vector<uint8_t> FileBytes(const std::string& name) const {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen((folder.path() / "saves" / name).c_str(), "rb");
        if (!f) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }
    // Ticks both until slot i reaches `state` (at most `most` ticks), comparing after each.
    void RunUntil(uint32_t i, uint32_t state, int most = 40) {
        // Ticks before it looks, so a slot that already is in the wanted state must first make a
        // tick. That lets a test wait for ready right after it has set a request in ready.
        for (int k = 0; k < most; ++k) {
            Tick();
            ExpectAgree();
            // Stops at the first disagreement as well, so the message below is kept for a state
            // that was really not reached.
            if (HasFatalFailure() || Word(i, sl::kState) == state) return;
        }
        FAIL() << "slot " << i << " never reached state " << state << ", is in " << Word(i, sl::kState);
    }
    std::string SystemContent() const { return test_support::physics::save_words::kPlausibleContentName; }
    std::string SystemFile() const { return test_support::physics::save_words::kPlausibleSaveFile; }

    // The order of these members matters: fakes is built on run, and model on model_image and
    // pads, so those have to be constructed first.
    GuestImage run, model_image;
    test_support::TempFolder folder{"qel_save_machine"}, model_folder{"qel_save_model"};
    FakeCallees fakes{run};
    // Each value is the user of the slot with that index. The fakes and the model both read this
    // array, so one assignment in a test reaches both runs.
    uint32_t pads[4] = {0, 1, 2, 3};
    Model model{model_image, pads};
    saves::testing::WriteCalls stamped_calls{}, full_calls{};
    int ticks = 0;
};

TEST_F(SaveMachine, SeededRequestsAgreeWithTheModelEveryTick) {
    const std::string kReplays[] = {"rep0", "rep1", "rep_a.b"};
    std::vector<uint32_t> seen_states(10, 0), seen_results(6, 0);
    // Fixed seeds make a failure repeatable. The images are not reset between them, so each
    // sequence starts from the state the previous one ended in.
    for (const uint32_t seed : {1u, 7u, 2027u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        for (int tick = 0; tick < 300; ++tick) {
            // Drawn anew for every tick, so a fault can appear or vanish in the middle of an
            // operation.
            g_injection.full_file_system = chance(12);
            g_injection.write_poll_full = chance(12);
            for (uint32_t i = 0; i < 4; ++i) {
                if (chance(3)) {
                    // 4 is the lowest value without a user, and the others lie around the sign
                    // change and at the top. A signed compare would take 0x80000000 and 0xFFFFFFFF
                    // for users.
                    const uint32_t kNoUser[] = {4u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
                    pads[i] = chance(50) ? i : kNoUser[random() % 4];
                }
                const uint32_t state = Word(i, sl::kState);
                // Unlike the operations below, a selection may be requested in any state, so it
                // also arrives while a slot is busy.
                if (chance(4)) BothWrite(SlotAt(i) + sl::kRequestSelect, 1);
                if (state == st::kStateResult && chance(30)) BothWrite(SlotAt(i) + sl::kRequestAcknowledge, 1);
                // Operations are requested only in ready, so names, sizes and buffers do not
                // change under one that is running.
                if (state != st::kStateReady || !chance(25)) continue;
                const bool system = chance(50);
                const std::string content = system ? SystemContent() : kReplays[random() % 3];
                const uint32_t size = system ? sg::kSystemSaveSize : sg::kReplaySaveSize;
                switch (random() % 3) {
                case 0:
                    // New bytes for every save. A load gets no fill and has to overwrite whatever
                    // the buffer still holds.
                    FillBuffer(i, size, static_cast<uint32_t>(random()));
                    Ask(i, sl::kRequestSave, content, size, chance(30) ? kThumbnailImage : 0);
                    break;
                case 1: Ask(i, sl::kRequestLoad, content, size); break;
                case 2: Ask(i, sl::kRequestDelete, content, size); break;
                }
            }
            Tick();
            ExpectAgree();
            // After one difference the runs would drift further apart at every tick, so the first
            // report is the useful one.
            if (HasFatalFailure()) return;
            for (uint32_t i = 0; i < 4; ++i) {
                const uint32_t state = Word(i, sl::kState), result = Word(i, sl::kResult);
                if (state < 10) ++seen_states[state];
                if (result < 6) ++seen_results[result];
            }
        }
    }
    // The sequences reach every state and every result the host steps can give.
    for (uint32_t s = 0; s < 10; ++s) EXPECT_GT(seen_states[s], 0u) << "state " << s;
    // Results 1 and 5 are counted but not required. The model never sets 1, and 5 needs a delete
    // that answers -12.
    for (const uint32_t r : {0u, 2u, 3u, 4u}) EXPECT_GT(seen_results[r], 0u) << "result " << r;
}

TEST_F(SaveMachine, SelectListSaveListAgainLoadAndDelete) {
    // Ready without a device: no device.
    Tick();
    ExpectAgree();
    EXPECT_EQ(Word(0, sl::kState), st::kStateNoDevice);
    // No save yet: the selection answers device 1 with 3 GiB and asks for a listing, which finds nothing.
    BothWrite(SlotAt(0) + sl::kRequestSelect, 1);
    // One tick is enough for the step to store the device and for the slot to move from state 1 to
    // 4.
    Tick();
    ExpectAgree();
    EXPECT_EQ(Word(0, sl::kState), st::kStateSelecting);
    EXPECT_EQ(Word(0, sl::kDevice), sg::kHostDevice);
    RunUntil(0, st::kStateListing);
    EXPECT_EQ(run.Read<uint64_t>(SlotAt(0) + sl::kFreeBytes), sg::kHostFreeBytes);
    RunUntil(0, st::kStateChecking);
    RunUntil(0, st::kStateReady);
    EXPECT_EQ(Word(0, sl::kFound), 0u);

    // A save writes the file and asks for a listing again, which finds it and checks it opens.
    FillBuffer(0, sg::kSystemSaveSize, 5);
    const auto saved = BufferBytes(0, sg::kSystemSaveSize);
    Ask(0, sl::kRequestSave, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateSaving);
    RunUntil(0, st::kStateReady);
    EXPECT_EQ(FileBytes(SystemFile()), saved);
    // The request is still waiting because the tick that ends the save only returns to ready; the
    // listing starts in the next one.
    EXPECT_EQ(Word(0, sl::kRequestList), 1u);
    EXPECT_EQ(Word(0, sl::kResult), 0u);
    // A lock left behind here would keep every other slot waiting in states 6 to 9.
    EXPECT_EQ(run.Read<uint32_t>(kObject + ob::kLock), 0u);
    RunUntil(0, st::kStateChecking);
    RunUntil(0, st::kStateReady);
    EXPECT_EQ(Word(0, sl::kFound), 1u);
    EXPECT_EQ(run.Read<uint32_t>(kStatuses), 0u);  // opened
    EXPECT_EQ(test_support::TextAt(run, kContents + sg::content::kFileName, sl::kContentNameSize), SystemContent());

    // A load brings the bytes back into a cleared buffer, without a listing.
    FillBuffer(0, sg::kSystemSaveSize, 99);
    Ask(0, sl::kRequestLoad, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateLoading);
    RunUntil(0, st::kStateReady);
    // The buffer was filled from another seed before the load, so equal bytes can only have come
    // from the file.
    EXPECT_EQ(BufferBytes(0, sg::kSystemSaveSize), saved);
    EXPECT_EQ(Word(0, sl::kRequestList), 0u);

    // A delete removes the file; a load then fails with result 4 and waits for the acknowledgement.
    Ask(0, sl::kRequestDelete, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateDeleting);
    RunUntil(0, st::kStateReady);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "saves" / SystemFile()));
    Ask(0, sl::kRequestLoad, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateResult);
    EXPECT_EQ(Word(0, sl::kResult), sg::result::kLoadFailed);
    // Without an acknowledgement the slot must stay in state 2 however often it ticks.
    for (int k = 0; k < 3; ++k) {
        Tick();
        ExpectAgree();
    }
    EXPECT_EQ(Word(0, sl::kState), st::kStateResult);
    BothWrite(SlotAt(0) + sl::kRequestAcknowledge, 1);
    RunUntil(0, st::kStateReady);
    EXPECT_EQ(Word(0, sl::kResult), 0u);
}

TEST_F(SaveMachine, AFullFileSystemFailsTheSaveAndKeepsTheOldFile) {
    // Setting the device word directly skips the selection. A ready slot with device 0 would drop
    // to state 1 and never look at the save request.
    for (uint32_t i = 0; i < 2; ++i) BothWrite(SlotAt(i) + sl::kDevice, sg::kHostDevice);
    FillBuffer(0, sg::kSystemSaveSize, 1);
    const auto first = BufferBytes(0, sg::kSystemSaveSize);
    Ask(0, sl::kRequestSave, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateReady, 20);
    ASSERT_EQ(FileBytes(SystemFile()), first);

    g_injection.full_file_system = true;
    FillBuffer(0, sg::kSystemSaveSize, 2);
    // The listing requested by the first save is still pending, so the slot lists and checks
    // before it gets to this save.
    Ask(0, sl::kRequestSave, SystemContent(), sg::kSystemSaveSize);
    RunUntil(0, st::kStateResult, 20);
    EXPECT_EQ(Word(0, sl::kResult), sg::result::kSaveFailed);
    EXPECT_EQ(Word(0, sl::kOperationError), st::kErrorFailed);
    // The failure is found after the open, so it passes the close in step 6, which asks for the
    // listing.
    EXPECT_EQ(Word(0, sl::kRequestList), 1u);
    EXPECT_EQ(FileBytes(SystemFile()), first);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "saves" / (SystemFile() + ".tmp")));
}

TEST_F(SaveMachine, AWritePollReportingAFullDeviceEndsWithResult3) {
    BothWrite(SlotAt(1) + sl::kDevice, sg::kHostDevice);
    // Here the write call itself is not made to fail; only the poll in step 3 reports the full
    // device. That sets error 2, which survives the close and becomes result 3.
    g_injection.write_poll_full = true;
    FillBuffer(1, sg::kReplaySaveSize, 3);
    Ask(1, sl::kRequestSave, "rep7", sg::kReplaySaveSize, kThumbnailImage);
    RunUntil(1, st::kStateResult, 20);
    EXPECT_EQ(Word(1, sl::kResult), sg::result::kDeviceFull);
    EXPECT_EQ(Word(1, sl::kOperationError), st::kErrorFull);
    EXPECT_EQ(Word(1, sl::kRequestList), 1u);  // the thumbnail is not tried
    EXPECT_EQ(run.Read<uint32_t>(kObject + ob::kLock), 0u);
}

TEST_F(SaveMachine, TheFirstSlotInOrderTakesTheLockTheOtherWaitsInStep1) {
    for (uint32_t i = 0; i < 4; ++i) BothWrite(SlotAt(i) + sl::kDevice, sg::kHostDevice);
    FillBuffer(1, sg::kSystemSaveSize, 1);
    FillBuffer(2, sg::kReplaySaveSize, 2);
    // Slot 2 is asked first on purpose: the order of the slots decides who gets the lock, not the
    // order of the requests.
    Ask(2, sl::kRequestSave, "rep2", sg::kReplaySaveSize);
    Ask(1, sl::kRequestSave, SystemContent(), sg::kSystemSaveSize);
    Tick();  // both go to state 7
    ExpectAgree();
    // Slot 1 comes first and takes the lock; slot 2 waits in step 1 while it saves.
    int waited = 0;
    for (; waited < 20; ++waited) {
        Tick();
        ExpectAgree();
        // Checked before the expectations because slot 1 frees the lock in the tick it finishes,
        // and slot 2, which runs later in that same tick, may already have taken it.
        if (Word(1, sl::kState) != st::kStateSaving) break;
        EXPECT_EQ(run.Read<uint32_t>(kObject + ob::kLock), SlotAt(1));
        EXPECT_EQ(Word(2, sl::kState), st::kStateSaving);
        EXPECT_EQ(Word(2, sl::kOperationStep), st::kOpOpen);
    }
    // Without a thumbnail, steps 1, 2, 3 and 5 each leave slot 1 in the saving state, so at least
    // four ticks pass before step 6 can end the save.
    EXPECT_GE(waited, 4);
    EXPECT_EQ(Word(1, sl::kState), st::kStateReady);
    RunUntil(2, st::kStateReady, 20);
    EXPECT_EQ(FileBytes(SystemFile()), BufferBytes(1, sg::kSystemSaveSize));
    EXPECT_EQ(Word(2, sl::kResult), 0u);
}

TEST_F(SaveMachine, LosingTheUserWhileSavingKeepsSavingWhileReadyResets) {
    for (uint32_t i = 0; i < 2; ++i) BothWrite(SlotAt(i) + sl::kDevice, sg::kHostDevice);
    FillBuffer(0, sg::kSystemSaveSize, 4);
    Ask(0, sl::kRequestSave, SystemContent(), sg::kSystemSaveSize);
    Tick();
    ExpectAgree();
    ASSERT_EQ(Word(0, sl::kState), st::kStateSaving);
    // Slot 0 is in state 7, outside the range that is reset, while slot 1 is idle and loses its
    // device at once.
    pads[0] = 4;
    pads[1] = 0xFFFFFFFFu;
    Tick();
    ExpectAgree();
    EXPECT_EQ(Word(1, sl::kState), st::kStateNoUser);
    EXPECT_EQ(Word(1, sl::kDevice), 0u);
    EXPECT_EQ(Word(0, sl::kState), st::kStateSaving);
    // The reset looks at the state at the start of a tick, so the tick that ends the save still
    // leaves the slot in ready even though it has no user.
    RunUntil(0, st::kStateReady, 20);
    EXPECT_EQ(FileBytes(SystemFile()), BufferBytes(0, sg::kSystemSaveSize));
    Tick();  // ready without a user: reset at once
    ExpectAgree();
    EXPECT_EQ(Word(0, sl::kState), st::kStateNoUser);
    pads[0] = 0;
    // With a user again the slot goes from state 0 to 3 and then, because the reset cleared its
    // device, to state 1: two ticks within the limit of three.
    RunUntil(0, st::kStateNoDevice, 3);
}

}  // namespace save_machine_test
