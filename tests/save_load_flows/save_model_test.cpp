// The system save flow against a host model of its opening and steps 0 to 4
// written from their description (with the mended refusals): every case of
// a table of answers and presses runs on the translation and on the model,
// each in a world of its own, and the step record, the parameters, the calls
// and the sounds must agree after every tick.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_world.h"
#include "model_base.h"
#include "records/message_tables.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace save_model_test {

using flow_world::World;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;

using namespace flow_models;

// The model, over the model world's records.
class SaveModel : public ModelBase {
public:
    explicit SaveModel(World& w) : ModelBase(w, 0, 4, 3) {}

    // Parameter 4 is the result, 12 the message code and 24 the tick counter. The order of the
    // queries and notes matters as much as the values, since the calls are compared too.
    void Open() override {
        Set(4, 0), Set(28, 0);
        ListSetUp();
        if (w_.Query("DeviceState", 0) == 0) {
            w_.Note("MessageText(69)");
            Set(12, 2);
        } else {
            w_.Note("MessageText(70)");
            // Only code 3 is timed, so only this branch restarts the counter. With code 2 the old
            // count stays and has no effect.
            Set(12, 3), Set(24, 0);
        }
        Set(16, kMessage);
        // The flow starts at step 1, the message, although step 0 is the question.
        Move(1, 0);
        Set(56, 1);
    }

    // Runs one tick of the step with this number. A number outside 0 to 4 is reported as a
    // failure, so a wrong move shows at once and not as a silent tick.
    void Step(uint32_t step) override {
        switch (step) {
            case 0:
                Question();
                break;
            case 1:
                Message();
                break;
            case 2:
                Wait();
                break;
            case 3:
                DeviceWait();
                break;
            case 4:
                Finish();
                break;
            default:
                ADD_FAILURE() << "the save flow has no step " << step;
        }
    }

private:
    // The list is updated first, so that the confirm and the selection below see this tick's
    // input. The handling of a moved row comes last and runs after a confirm too.
    void Question() {
        w_.ListUpdate();
        if (Confirm()) {
            const uint32_t item = w_.Selection();
            switch (Get(12)) {
                case 1:
                case 5:
                    if (item == 0) {
                        // The wait has to be set before the save is asked for. A refusal then
                        // overwrites code 8 with 10; in the other order the wait would hide the
                        // failure message.
                        Reopen(8, kWait, 2);
                        if (w_.Query("SaveSystemData", 0) == 0) Reopen(10, kMessage, 1);
                    } else {
                        // Item 1 declines the save, but question 6 has to confirm that before the
                        // flow ends.
                        Reopen(6, kQuestion, 0);
                    }
                    break;
                case 4:
                    if (item == 0)
                        Select();
                    else
                        Reopen(6, kQuestion, 0);
                    break;
                case 6:
                    // Leaves parameter 4 at the 0 of the opening, which Finish reports as not
                    // saved. Item 1 goes back to the wait and a new room check.
                    if (item == 0)
                        Exit();
                    else
                        Reopen(0, kWait, 2);
                    break;
                case 11:
                    // The items are the other way round than in code 4: here 0 ends the flow and 1
                    // selects a device again.
                    if (item == 0)
                        Exit();
                    else
                        Select();
                    break;
            }
        }
        Moved(0);
    }

    void Message() {
        // Counted before anything else and for all codes, though only code 3 looks at the number.
        const uint32_t ticks = Count();
        if (Get(12) == 3 && ticks >= 45) {
            Select();
            // On the tick of the timeout the confirm is not read at all, so a press in it has no
            // further effect.
            return;
        }
        if (!Confirm()) return;
        switch (Get(12)) {
            case 2:
                Exit();
                break;
            case 3:
                Select();
                break;
            case 7:
            case 10:
                Reopen(6, kQuestion, 0);
                break;
            case 9:
                // The only place that sets the result to 1. It takes code 9, which Wait opens only
                // once the device reports state 3.
                Set(4, 1), Exit();
                break;
        }
    }

    void Wait() {
        const uint32_t state = w_.Query("DeviceState", 0);
        // Tested before the counter, so a device that goes away is noticed in the first tick of
        // the wait, and also while a save is running under code 8.
        if (state == 1) {
            Reopen(4, kQuestion, 0);
            return;
        }
        // Holds both waits for 90 counts even if the answer is there sooner. Past that the count
        // stays high, so the code below runs on each further tick.
        if (Count() < 90) return;
        if (Get(12) == 0) {
            // Answers other than 0, 1 and 2 match no case: the wait stays up and the next tick
            // asks again.
            switch (w_.Query("CheckRoom", 0)) {
                case 0:
                    Reopen(1, kQuestion, 0);
                    break;
                case 1:
                    Reopen(5, kQuestion, 0);
                    break;
                case 2:
                    Reopen(7, kMessage, 1);
                    break;
            }
        } else if (Get(12) == 8) {
            if (state == 3) {
                Reopen(9, kMessage, 1);
            } else if (state == 2) {
                // Result 3 is the full device and any other value but 0 a failed write. A 0 opens
                // nothing, so code 8 stays until state 3 is seen.
                const uint32_t result = w_.Query("Call44", 0);
                if (result == 3)
                    Reopen(7, kMessage, 1);
                else if (result != 0)
                    Reopen(10, kMessage, 1);
                // Follows for all results, 0 included, and must come after the result has been
                // read to match the order of the calls.
                w_.Query("Call48", 0);
            }
        }
    }

    // State 4 means the selection is still going on. Once it is over, Call8 decides: 0 means that
    // no device was chosen and opens question 11, anything else starts the wait for the room
    // check.
    void DeviceWait() {
        if (w_.Query("DeviceState", 0) == 4) return;
        if (w_.Query("Call8", 0) == 0)
            Reopen(11, kQuestion, 0);
        else
            Reopen(0, kWait, 2);
    }

    void Finish() {
        const uint32_t mode = w_.image.Read<uint32_t>(save_load_screen::kGameModeWord);
        // Tests for 1 exactly, so any other value in the parameter reports as not saved.
        const bool saved = Get(4) == 1;
        if (mode == 2) game_core::PostMessage(w_.image.base(), w_.queue, saved ? 44 : 45, 0, 0);
        if (mode == 6) game_core::PostMessage(w_.image.base(), w_.queue, saved ? 30 : 31, 0, 0);
        Set(32, 9);
    }
};

using Case = ModelCase;

// The second field is the game mode, which picks the message pair at the end; in mode 0 none is
// posted.
const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"Saved", 2, [](World& w) { w.Answer(1, 0), w.Answer(9); }},
        {"SavedInMode6WithAnEarlyConfirm", 6,
         [](World& w) {
             // A press at tick 7 ends the opening message long before its 45 counts are over.
             w.Confirm(7);
             w.slots[0].room = 1;
             w.Answer(5, 0), w.Answer(9);
         }},
        {"NoUser", 2,
         [](World& w) {
             w.slots[0].state = 0;
             w.Answer(2);
         }},
        {"NoRoomThenDeclined", 2,
         [](World& w) {
             // Item 1 at question 6 goes back to the wait, where the room is still short. Message
             // 7 therefore comes a second time before item 0 ends it.
             w.slots[0].room = 2;
             w.Answer(7), w.Answer(6, 1), w.Answer(7), w.Answer(6, 0);
         }},
        {"FailedWrite", 6,
         [](World& w) {
             w.slots[0].end_state = 2, w.slots[0].end_result = 2;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         }},
        {"RefusedSave", 2,
         [](World& w) {
             w.slots[0].save_taken = false;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         }},
        {"UnknownResult", 2,
         [](World& w) {
             w.slots[0].end_state = 2, w.slots[0].end_result = 4;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         }},
        {"RoomNotReadyAndRowsMoved", 2,
         [](World& w) {
             // Two unready answers shift the question from tick 140 to tick 142, so the first move
             // comes just after it has opened.
             w.slots[0].rooms = {3, 4};
             w.MoveRow(143), w.MoveRow(150);
             w.Answer(1, 1), w.Answer(6, 0);
         }},
        {"NoDeviceThenTheDeviceGoes", 0,
         [](World& w) {
             w.slots[0].device = 0;
             // The first selection fails at about tick 46 and leads to question 11. The device is
             // there from tick 49, so selecting again succeeds, and tick 120 then takes it away
             // during the wait.
             w.At(49, [&w] { w.slots[0].device = 1; });
             w.At(120, [&w] { w.slots[0].state = 1; });
             w.Answer(11, 1), w.Answer(4, 1), w.Answer(6, 0);
         }},
    };
    return all;
}

class SaveModelRuns : public testing::TestWithParam<Case> {};

TEST_P(SaveModelRuns, TheTranslationAndTheModelAgreeAfterEveryTick) {
    const Case& c = GetParam();
    // The setup is run on both worlds, so it must depend on nothing but the world it is given. The
    // factory builds the model on its own world.
    RunAgainstModel(fl::fn::kSaveOpen, c.mode, c.setup, [](World& w) { return std::make_unique<SaveModel>(w); });
}

INSTANTIATE_TEST_SUITE_P(Table, SaveModelRuns, testing::ValuesIn(Cases()), CaseName);

}  // namespace save_model_test
