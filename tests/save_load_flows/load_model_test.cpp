// The system load flow against a host model of its opening, steps 5 to 11
// and the settings copy, written from their description (with the mended
// refusals): each case runs on the translation and on the model, which must
// agree word by word after every tick.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow_world.h"
#include "model_base.h"
#include "records/message_tables.h"
#include "records/save_load_flows.h"

namespace load_model_test {

using flow_world::World;
using namespace flow_models;
namespace fl = save_load_flows;

// Each handler repeats one step's record writes and queries on the model's own world. Logs are
// compared as sequences, so the order of w_.Query and w_.Note calls matters as much as their
// results. Offsets and addresses are plain numbers, so a change to a record's layout has to be
// made here by hand too.
class LoadModel : public ModelBase {
public:
    // Transition 3 opens this flow's texts, step 9 is its exit and step 8 its device wait; Reopen,
    // Exit and Select in the base rely on these.
    explicit LoadModel(World& w) : ModelBase(w, 3, 9, 8) {}

    // Unlike Reopen, which queues the opening behind another transition, this starts transition 3
    // at once and sets the shown layout (+16) itself. Only the message branch resets the tick
    // count at +24.
    void Open() override {
        const uint32_t state = w_.Query("DeviceState", 0);
        ListSetUp();
        Set(28, 0), Set(56, 1);
        if (state == 0) {
            w_.Note("QuestionText(102)");
            Set(12, 3), Set(16, kQuestion);
            Move(5, 3);
        } else {
            w_.Note("MessageText(70)");
            Set(12, 0), Set(16, kMessage);
            Move(6, 3);
            Set(24, 0);
        }
    }

    void Step(uint32_t step) override {
        switch (step) {
            case 5:
                Question();
                break;
            case 6:
                Message();
                break;
            case 7:
                Wait();
                break;
            case 8:
                DeviceWait();
                break;
            case 9:
                Finish();
                break;
            case 10:
                OnlineWait();
                break;
            case 11:
                CheckFailed();
                break;
            default:
                // A step outside 5 to 11 fails the test but does not stop it, so the record
                // comparison after the tick can still show where the two parted.
                ADD_FAILURE() << "the load flow has no step " << step;
        }
    }

private:
    uint32_t Word(uint32_t a) const { return w_.image.Read<uint32_t>(a); }
    void Put(uint32_t a, uint32_t v) const { w_.image.Write<uint32_t>(a, v); }

    // True means the device selection may start: copied earlier, nothing to copy, or copied now.
    // False comes only from a pending request, and the caller simply tries again next tick.
    // Presence is tested before pending, so a stale pending status without settings holds nothing
    // up.
    bool CopySettings() {
        if (Get(60) != 0) return true;
        if (Word(0x826C7958u) == 0) return Set(60, 1), true;
        if (Word(0x826C6080u) == 997) return false;
        const uint32_t r = Word(Word(0x826C6AD0u) + 4), data = World::kSaveData;
        Put(data + 129136, Word(r + 632) == 0 ? 1 : 0);
        const uint32_t b = Word(r + 672);
        // The value is unsigned, so anything outside 0 to 2 fails the test and the old word stays:
        // 9 keeps it, 0 becomes 2 and 2 becomes 1.
        if (b <= 2) Put(data + 129140, b == 0 ? 2 : b - 1);
        const bool c = Word(r + 712) == 0, d = Word(r + 752) == 0;
        // Byte offsets 8 and 12 are map words 2 and 3; 4 and 36 on the next line are words 1 and
        // 9.
        Put(data + 129160 + 8, c ? 13 : 9), Put(data + 129160 + 12, c ? 9 : 13);
        Put(data + 129160 + 4, d ? 14 : 7), Put(data + 129160 + 36, d ? 7 : 14);
        Set(60, 1);
        return true;
    }

    void Question() {
        w_.ListUpdate();
        if (Confirm()) {
            const bool first = w_.Selection() == 0;
            // Codes 2, 15 and 16 retry on the first row and go on to 12, 13 and 14 on the second.
            // Those three turn the rows round: the first exits, the second returns to the question
            // before. So 15 with row 1 gives 13, and 13 with row 1 gives 15 again.
            switch (Get(12)) {
                case 1:
                    first ? Reopen(0, kMessage, 6) : Exit();
                    break;
                case 2:
                    first ? Reopen(0, kMessage, 6) : Reopen(12, kQuestion, 5);
                    break;
                case 3:
                    first ? Jump(10) : Exit();
                    break;
                case 8:
                    first ? Reopen(9, kWait, 7) : Exit();
                    break;
                case 12:
                    first ? Exit() : Reopen(2, kQuestion, 5);
                    break;
                case 13:
                    first ? Exit() : Reopen(15, kQuestion, 5);
                    break;
                case 14:
                    first ? Exit() : Reopen(16, kQuestion, 5);
                    break;
                case 15:
                    first ? Reopen(0, kMessage, 6) : Reopen(13, kQuestion, 5);
                    break;
                case 16:
                    first ? Reopen(0, kMessage, 6) : Reopen(14, kQuestion, 5);
                    break;
            }
        }
        // Runs after any answer and has to stay last: when a row moved in the same tick, its Move
        // replaces the step words the answer wrote.
        Moved(5);
    }

    void Message() {
        // Counted on every tick and for every code, since the counter is a parameter compared
        // after each tick.
        const uint32_t ticks = Count();
        // CopySettings writes memory, so it must come last in the condition, or the copy would
        // happen before tick 45. When it succeeds the step returns without polling the confirm, so
        // no confirm sound plays on that tick.
        if (Get(12) == 0 && ticks >= 45 && CopySettings()) {
            Select();
            return;
        }
        if (!Confirm()) return;
        const uint32_t code = Get(12);
        if (code == 0) {
            // A confirm can start the selection before tick 45, but not past a pending request;
            // the press then just plays its sound.
            if (CopySettings()) Select();
        } else if (code == 5 || code == 6 || code == 7 || code == 11) {
            Exit();
        }
    }

    void Wait() {
        // Asked before the count is checked, because the query is logged on each of the first 89
        // ticks too, though its answer is not used until the 90th.
        const uint32_t state = w_.Query("DeviceState", 0);
        if (Count() < 90) return;
        const uint32_t code = Get(12);
        if (code == 4) {
            if (state == 3) {
                // A nonzero answer means requests are still open; the step stays put and asks
                // again next tick, leaving the save data alone.
                if (w_.Query("Call32", 0) != 0) return;
                for (uint32_t k = 0; k < fl::kSystemSaveBytes; k += 4)
                    Put(World::kSaveData + k, Word(World::kLoadBuffer + k));
                Reopen(6, kMessage, 6);
            } else if (state == 2) {
                if (w_.Query("Call44", 0) != 0) Jump(11);
                // Follows Call44 whatever its result. Jump only writes the step record, so this
                // call still runs in the same tick, before step 11.
                w_.Query("Call48", 0);
            } else if (state == 1) {
                Reopen(1, kQuestion, 5);
            }
        } else if (code == 9) {
            if (state == 1) {
                Reopen(2, kQuestion, 5);
                return;
            }
            const uint32_t room = w_.Query("CheckRoom", 0);
            if (room == 0) {
                const uint32_t taken = w_.Query("SaveSystemData", 0);
                // The wait for code 10 is requested first and a refusal then overwrites it with
                // question 16 in the same tick, so 10 is never shown for a refused save.
                Reopen(10, kWait, 7);
                if (taken == 0) Reopen(16, kQuestion, 5);
            } else if (room == 2) {
                Reopen(15, kQuestion, 5);
            }
        } else if (code == 10) {
            if (state == 3) {
                Reopen(11, kMessage, 6);
            } else if (state == 2) {
                const uint32_t result = w_.Query("Call44", 0);
                // Result 3 asks question 15 and other nonzero results ask 16; zero opens nothing,
                // and the step keeps waiting.
                if (result == 3)
                    Reopen(15, kQuestion, 5);
                else if (result != 0)
                    Reopen(16, kQuestion, 5);
                w_.Query("Call48", 0);
            } else if (state == 1) {
                Reopen(1, kQuestion, 5);
            }
        }
    }

    void DeviceWait() {
        if (w_.Query("DeviceState", 0) == 4) return;
        if (w_.Query("Call8", 0) == 0) return Exit();
        const uint32_t room = w_.Query("CheckRoom", 0);
        // Both answers ask whether to create a save. A lack of room (2) is not reported here but
        // under code 9, which checks again and opens question 15.
        if (room == 0 || room == 2) {
            Reopen(8, kQuestion, 5);
        } else if (room == 1) {
            Reopen(4, kWait, 7);
            if (w_.Query("LoadSystemData", 0) == 0) Reopen(5, kMessage, 6);
        }
    }

    void OnlineWait() {
        // Both words must be zero before the user is looked up again; with still no user, question
        // 3 comes back.
        if (Word(0x826C7960u) != 0 || Word(0x826C7964u) != 0) return;
        if (w_.Query("DeviceState", 0) == 0)
            Reopen(3, kQuestion, 5);
        else
            Reopen(0, kMessage, 6);
    }

    void CheckFailed() {
        // Answers other than 3, 7 and 8 leave the step in place to ask again next tick. No branch
        // starts a save, so a damaged one (8) ends at message 7.
        switch (w_.Query("FindSystemSave", 0)) {
            case 3:
                w_.Query("Call48", 0), Reopen(5, kMessage, 6);
                break;
            case 7:
                Reopen(5, kMessage, 6);
                break;
            case 8:
                Reopen(7, kMessage, 6);
                break;
        }
    }

    void Finish() {
        const uint32_t mode = Word(save_load_screen::kGameModeWord);
        // Posted straight to the world's queue, not through a logged query, so the run compares it
        // with the message list at the end. Modes other than 2 and 4 post nothing.
        if (mode == 2) game_core::PostMessage(w_.image.base(), w_.queue, 47, 0, 0);
        if (mode == 4) game_core::PostMessage(w_.image.base(), w_.queue, 14, 0, 0);
        Set(32, 9);
    }
};

using Case = ModelCase;

// Runs once for each world, and the timed change acts on the world it was given. The request stays
// pending until tick 70, past the 45 tick hold, so the copy comes late. With b at 1 the choice
// becomes 0; at 9 the 0x77 survives.
void Settings(World& w, uint32_t b) {
    w.image.Write<uint32_t>(0x826C7958u, 1);
    w.image.Write<uint32_t>(0x826C6080u, 997);
    w.At(70, [&w] { w.image.Write<uint32_t>(0x826C6080u, 0); });
    w.image.Write<uint32_t>(0x826C6AD0u, 0x43000000u);
    w.image.Write<uint32_t>(0x43000004u, 0x43001000u);
    w.image.Write<uint32_t>(0x43001000u + 632, 5);
    w.image.Write<uint32_t>(0x43001000u + 672, b);
    w.image.Write<uint32_t>(0x43001000u + 712, 0);
    w.image.Write<uint32_t>(0x43001000u + 752, 3);
    w.image.Write<uint32_t>(World::kSaveData + 129140, 0x77u);  // kept for a setting above 2
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"Loaded", 2,
         [](World& w) {
             w.slots[0].room = 1;
             w.Answer(6);
         }},
        {"LoadedWithTheSettingsCopiedLate", 4,
         [](World& w) {
             Settings(w, 1);
             w.slots[0].room = 1;
             w.Answer(6);
         }},
        {"ASettingAbove2", 2,
         [](World& w) {
             Settings(w, 9);
             w.slots[0].device = 0;
         }},
        {"Damaged", 2,
         [](World& w) {
             w.slots[0].room = 1, w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 8;
             w.Answer(7);
         }},
        {"RefusedLoad", 2,
         [](World& w) {
             w.slots[0].room = 1, w.slots[0].load_taken = false;
             w.Answer(5);
         }},
        {"CreatedAfterAsking", 0, [](World& w) { w.Answer(8, 0), w.Answer(11); }},
        {"NewSaveFailsThenAgain", 2,
         [](World& w) {
             // Result 3 leads to question 15, and the presses then go 15 to 13, back to 15, on to
             // code 0, and out at the second question 8.
             w.slots[0].end_state = 2, w.slots[0].end_result = 3;
             w.Answer(8, 0), w.Answer(15, 1), w.Answer(13, 1), w.Answer(15, 0), w.Answer(8, 1);
         }},
        {"RefusedNewSave", 2,
         [](World& w) {
             w.slots[0].save_taken = false;
             w.Answer(8, 0), w.Answer(16, 1), w.Answer(14, 0);
         }},
        {"NoUserThenTheOnlineLayer", 4,
         [](World& w) {
             w.slots[0].state = 0;
             w.image.Write<uint32_t>(0x826C7960u, 1);
             w.At(20, [&w] {
                 w.image.Write<uint32_t>(0x826C7960u, 0);
                 // The user appears in the same tick the online layer is done, so the wait goes on
                 // to code 0 and not back to question 3.
                 w.slots[0].state = 3;
             });
             w.Answer(3, 0), w.MoveRow(3), w.Answer(6);
             w.slots[0].room = 1;
         }},
        {"DeviceGoneWhileLoading", 2,
         [](World& w) {
             w.slots[0].room = 1, w.slots[0].busy_ticks = 200;
             w.At(100, [&w] { w.slots[0].state = 1; });
             w.Answer(1, 0), w.Answer(6);
         }},
    };
    return all;
}

class LoadModelRuns : public testing::TestWithParam<Case> {};

TEST_P(LoadModelRuns, TheTranslationAndTheModelAgreeAfterEveryTick) {
    const Case& c = GetParam();
    // A factory is passed because RunAgainstModel creates the model's world itself, and the model
    // keeps a reference to that world.
    RunAgainstModel(fl::fn::kLoadOpen, c.mode, c.setup, [](World& w) { return std::make_unique<LoadModel>(w); });
}

INSTANTIATE_TEST_SUITE_P(Table, LoadModelRuns, testing::ValuesIn(Cases()), CaseName);

}  // namespace load_model_test
