// The two-player load flow against a host model of its opening, steps 17 to
// 23 and the move to the next player, written from their description (with
// the mended refusals: a load of this flow copied only after one of its
// requests was taken, kept in the parameters' +64): each case runs on the
// translation and on the model, which must agree after every tick.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow_world.h"
#include "model_base.h"
#include "records/message_tables.h"
#include "records/save_load_flows.h"

namespace players_model_test {

using flow_world::World;
using namespace flow_models;
namespace fl = save_load_flows;

// Replays the flow in plain host code. Open sets the parameters and jumps to step 22; Step then
// runs one handler a tick, which reads the current code at +12 and either stays, jumps to another
// step or reopens a dialog with a new code. The player in turn is kept at +44, the result at +4
// and the mark of a taken load at +64. Queries go through the world's scripted slots, so their
// order and number are part of what is modelled.
class PlayersModel : public ModelBase {
public:
    explicit PlayersModel(World& w) : ModelBase(w, 5, 21, 20) {}

    void Open() override {
        Set(28, 0), Set(12, 0), Set(16, kNone);
        Jump(22);
        Set(4, 0), Set(44, 0);
        ListSetUp();
        Set(56, 1);
    }

    void Step(uint32_t step) override {
        switch (step) {
            case 17:
                Question();
                break;
            case 18:
                Message();
                break;
            case 19:
                Wait();
                break;
            case 20:
                DeviceWait();
                break;
            case 21:
                Finish();
                break;
            case 22:
                Start();
                break;
            case 23:
                CheckFailed();
                break;
            default:
                // An unknown step is reported as a failure, not passed over, so a wrong jump can't
                // look like a quiet tick.
                ADD_FAILURE() << "the two-player flow has no step " << step;
        }
    }

private:
    uint32_t P() const { return Get(44); }
    uint32_t Word(uint32_t a) const { return w_.image.Read<uint32_t>(a); }
    void ListPlayer(uint32_t p) const { w_.image.Write<uint32_t>(w_.list + 60, p); }
    // No dialog is opened here, so the code stays as it was until step 20 sees the selection end.
    void SelectFor() {
        w_.Query("Call4", P());
        Jump(20);
    }
    // The first request of a turn sets the mark either way, which drops whatever an earlier
    // attempt left. The second can only raise it: taken then refused stays 1, refused then taken
    // becomes 1, and two refusals leave 0.
    void Load(bool first) {
        const uint32_t taken = w_.Query("LoadSystemData", P());
        if (first)
            Set(64, taken != 0 ? 1 : 0);
        else if (taken != 0)
            Set(64, 1);
    }
    // After player 1 there is nobody left and the flow exits. After player 0 the turn passes to
    // player 1, and if he has no user the flow exits as well, with the list's player still set to
    // 1.
    void Next() {
        if (P() != 0) return Exit();
        Set(44, 1);
        if (w_.Query("DeviceState", 1) == 0) {
            Exit();
        } else {
            Reopen(1, kMessage, 18);
            // The count starts over so that player 1's message 1 gets its full 45 ticks.
            Set(24, 0);
        }
        ListPlayer(1);
    }
    void CopyRecord(uint32_t from, uint32_t to) const {
        for (uint32_t k = 0; k < fl::kPlayerRecordBytes; k += 4)
            w_.image.Write<uint32_t>(World::kSecond + to * fl::kPlayerRecordBytes + k,
                                     Word(World::kSecond + from * fl::kPlayerRecordBytes + k));
    }

    void Start() {
        // While either word is set the step returns before any query, and so leaves no trace in
        // the calls.
        if (Word(0x826C7960u) != 0 || Word(0x826C7964u) != 0) return;
        const uint32_t p = P();
        if (w_.Query("DeviceState", p) == 0) {
            if (p == 0)
                Set(44, 1);
            else
                Jump(21);
            return;
        }
        ListPlayer(p);
        Set(12, 1), Set(16, kMessage);
        Move(18, 5);
        Set(24, 0);
    }

    void Message() {
        const uint32_t ticks = Count();
        // Message 1 needs no press: at 45 ticks the selection starts by itself, and on that tick
        // the confirm isn't looked at. An earlier press takes the same way through the switch
        // below.
        if (Get(12) == 1 && ticks >= 45) return SelectFor();
        if (!Confirm()) return;
        switch (Get(12)) {
            case 0:
                Jump(22);
                break;
            case 1:
                SelectFor();
                break;
            case 7:
                Reopen(9, kQuestion, 17);
                break;
            case 11:
                Next();
                break;
            case 12:
            case 13:
                Reopen(8, kQuestion, 17);
                break;
        }
    }

    void DeviceWait() {
        // State 4 means the selection is still running, so nothing else is asked until it changes.
        if (w_.Query("DeviceState", P()) == 4) return;
        if (w_.Query("Call8", P()) == 0) return Reopen(2, kQuestion, 17);
        Set(24, 0);
        Reopen(3, kWait, 19);
    }

    void Wait() {
        // The state is asked before the code is looked at, so the query happens even on ticks that
        // then return without counting.
        const uint32_t state = w_.Query("DeviceState", P());
        const uint32_t code = Get(12);
        if (code != 3 && code != 10) return;
        if (Count() < 90) return;
        if (code == 3) {
            if (state == 1) return Reopen(5, kQuestion, 17);
            const uint32_t room = w_.Query("CheckRoom", P());
            // 0 and 2 both end in message 7. An answer other than 0, 1 or 2 changes nothing, and
            // the room is asked again on the next tick.
            if (room == 0 || room == 2) {
                Reopen(7, kMessage, 18);
            } else if (room == 1) {
                Reopen(4, kQuestion, 17);
                // The load is already requested while question 4 is being shown, before the player
                // has agreed to it.
                Load(true);
            }
            return;
        }
        if (state == 3) {
            // A nonzero answer keeps the flow in this wait, even though the state already reads 3.
            if (w_.Query("Call32", P()) != 0) return;
            // State 3 alone doesn't prove that this flow loaded anything. Without the mark the
            // buffer is left alone and message 12 is shown.
            if (Get(64) == 0) return Reopen(12, kMessage, 18);
            for (uint32_t k = 0; k < fl::kPlayerRecordBytes; k += 4)
                w_.image.Write<uint32_t>(World::kSecond + P() * fl::kPlayerRecordBytes + k,
                                         Word(World::kLoadBuffer + k));
            Reopen(11, kMessage, 18);
            // The result stays 1 for the rest of the flow, even if the other player's load fails
            // later, while the mark is cleared so that it can't vouch for the next load.
            Set(4, 1), Set(64, 0);
        } else if (state == 2) {
            // Call48 follows Call44 whether or not the step was changed. On a zero answer the flow
            // stays in step 19 and asks again on the next tick.
            if (w_.Query("Call44", P()) != 0) Jump(23);
            w_.Query("Call48", P());
        } else if (state == 1) {
            Reopen(5, kQuestion, 17);
        }
    }

    void Question() {
        // The list is updated before the confirm is read, so the selection used below is the one
        // left by this tick's update.
        w_.ListUpdate();
        if (Confirm()) {
            const bool first = w_.Selection() == 0;
            switch (Get(12)) {
                case 2:
                    first ? Next() : SelectFor();
                    break;
                case 4:
                    // The commas keep the order: the second request goes out first, then code 10
                    // opens, then its 90 ticks start from zero.
                    if (first)
                        Load(false), Reopen(10, kWait, 19), Set(24, 0);
                    else
                        Reopen(8, kQuestion, 17);
                    break;
                case 5:
                    if (first)
                        Reopen(1, kMessage, 18), Set(24, 0);
                    else
                        Reopen(9, kQuestion, 17);
                    break;
                case 6:
                    first ? Next() : Reopen(8, kQuestion, 17);
                    break;
                case 8:
                    if (first)
                        Next();
                    else
                        Reopen(3, kWait, 19), Set(24, 0);
                    // Going back to code 3 repeats the room check, and with it the first request
                    // of a new attempt.
                    break;
                case 9:
                    if (first)
                        Next();
                    else
                        Reopen(1, kMessage, 18), Set(24, 0);
                    break;
            }
        }
        Moved(17);
    }

    // 3 and 7 share message 12, but 3 makes Call48 before it. Any other answer than 3, 7 or 8
    // leaves the step unchanged, so the search is repeated on the next tick.
    void CheckFailed() {
        switch (w_.Query("FindSystemSave", P())) {
            case 3:
                w_.Query("Call48", P()), Reopen(12, kMessage, 18);
                break;
            case 7:
                Reopen(12, kMessage, 18);
                break;
            case 8:
                Reopen(13, kMessage, 18);
                break;
        }
    }

    void Finish() {
        // Both states are asked afresh here, so a user who came or left during the flow counts as
        // he is now. A copy is made when exactly one of them is 0; with both or neither present
        // the records stay as they are.
        const uint32_t s0 = w_.Query("DeviceState", 0), s1 = w_.Query("DeviceState", 1);
        if (s0 == 0 && s1 != 0) CopyRecord(1, 0);
        if (s1 == 0 && s0 != 0) CopyRecord(0, 1);
        game_core::PostMessage(w_.image.base(), w_.queue, 31, 0, 0);
        Set(32, 9);
    }
};

using Case = ModelCase;

void Records(World& w) {
    for (uint32_t k = 0; k < fl::kPlayerRecordBytes; k += 4) {
        w.image.Write<uint32_t>(World::kSecond + k, 0x11111111u);
        w.image.Write<uint32_t>(World::kSecond + fl::kPlayerRecordBytes + k, 0x22222222u);
    }
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"BothLoad", 2,
         [](World& w) {
             Records(w);
             w.slots[0].room = w.slots[1].room = 1;
             w.Answer(4, 0), w.Answer(11), w.Answer(4, 0), w.Answer(11);
         }},
        {"OnlyPlayer1", 2,
         [](World& w) {
             Records(w);
             w.slots[0].state = 0, w.slots[1].room = 1;
             w.Answer(4, 0), w.Answer(11);
         }},
        {"Nobody", 2, [](World& w) { Records(w), w.slots[0].state = w.slots[1].state = 0; }},
        {"NoSaveThenDeviceAgain", 2,
         [](World& w) {
             Records(w);
             w.slots[1].state = 0;
             // Row 1 of question 9 goes back to message 1 for the same player, so message 7 comes
             // up a second time before row 0 gives up.
             w.Answer(7), w.Answer(9, 1), w.Answer(7), w.Answer(9, 0);
         }},
        {"RefusedLoads", 2,
         [](World& w) {
             Records(w);
             w.slots[1].state = 0, w.slots[0].room = 1, w.slots[0].load_taken = false;
             // After the refusal, row 1 of question 8 returns to the wait of code 3 and on to
             // question 4 again, which is declined this time.
             w.Answer(4, 0), w.Answer(12), w.Answer(8, 1), w.Answer(4, 1), w.Answer(8, 0);
         }},
        {"DamagedThenDeclined", 2,
         [](World& w) {
             Records(w);
             w.slots[1].state = 0, w.slots[0].room = 1;
             w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 8;
             w.MoveRow(200);
             w.Answer(4, 0), w.Answer(13), w.Answer(8, 0);
         }},
        {"NoDeviceAndTheDeviceGoes", 2,
         [](World& w) {
             Records(w);
             w.slots[0].device = 0, w.slots[1].room = 1;
             // The first selection ends without a device and opens question 2. The device is there
             // for the second one, so the flow gets as far as the wait of code 3, where the state
             // change at tick 100 brings question 5.
             w.At(49, [&w] { w.slots[0].device = 1; });
             w.At(100, [&w] { w.slots[0].state = 1; });
             w.Answer(2, 1), w.Answer(5, 1), w.Answer(9, 0), w.Answer(4, 1), w.Answer(8, 0);
         }},
    };
    return all;
}

class PlayersModelRuns : public testing::TestWithParam<Case> {};

TEST_P(PlayersModelRuns, TheTranslationAndTheModelAgreeAfterEveryTick) {
    const Case& c = GetParam();
    // The model is built from the world it is given, so every case starts with a fresh one and
    // carries nothing over.
    RunAgainstModel(fl::fn::kPlayersOpen, c.mode, c.setup, [](World& w) { return std::make_unique<PlayersModel>(w); });
}

INSTANTIATE_TEST_SUITE_P(Table, PlayersModelRuns, testing::ValuesIn(Cases()), CaseName);

}  // namespace players_model_test
