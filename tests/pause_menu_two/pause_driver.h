// Driving the pause menu's audio and adjustment sub-screens tick by tick as
// the pause menu's frame does (its per-tick update and screen runner are
// the pause menu's own, built apart): the running step is called with the
// switch record's +24 and its answer handed to MenuList::ClearSelection;
// then, with no step running, the current screen runs. The frame's steps 0
// (the wait) and 3 (the main list's highlight) stand in as finished at once;
// screen 0 (the main list) is not run.
#pragma once

#include <map>

#include "menu_world.h"

namespace pause_menu_two_test {

class PauseDriver {
public:
    explicit PauseDriver(MenuWorld& world) : w_(world) {}

    // The main list's row `main_row` queues the sub-screen `screen` (2 or 3)
    // as screen 0 does: steps 11 and 12, or 16 and 17.
    void Enter(uint32_t screen, uint32_t main_row = 2) {
        w_.Write<uint32_t>(w_.At().list + wd::kListRow, main_row);
        w_.Run(cl::kSwitchScreen, w_.At().record, screen, screen == 2 ? 11 : 16, screen == 2 ? 12 : 17);
        while (w_.Screen() != screen && ticks_ < 8) Tick(Idle());
    }

    // One tick; answers whether a sub-screen ran (and so read the input).
    bool Tick(const Input& in) {
        ++ticks_;
        w_.input = in;
        const uint32_t step = w_.Step();
        if (step != kNone) {
            uint32_t done = 1;
            auto it = kSteps.find(step);
            if (it != kSteps.end()) {
                w_.Run(it->second, w_.At().record + wd::kSwitchStart);
                done = w_.Answer();
            } else {
                steps_faked.push_back(step);
            }
            w_.Run(cl::kClearSelection, w_.At().record, done);
        }
        const uint32_t screen = w_.Screen();
        const bool ran = screen == 2 || screen == 3;
        if (ran) {
            w_.Run(screen == 2 ? fn::kAudioScreen : fn::kAdjustScreen);
            EXPECT_EQ(w_.Answer(), 0u);
        }
        w_.input = Idle();
        return ran;
    }

    std::vector<uint32_t> steps_faked;  // the frame's steps 0 and 3 as they came

private:
    inline static const std::map<uint32_t, uint32_t> kSteps = {
        {11, fn::kEnterAudioStep}, {12, fn::kAudioHighlightStep}, {13, fn::kAudioMoveStep},
        {14, fn::kAudioValueStep}, {15, fn::kLeaveAudioStep},      {16, fn::kEnterAdjustStep},
        {17, fn::kAdjustHighlightStep}, {18, fn::kAdjustMoveStep}, {19, fn::kAdjustValueStep},
        {20, fn::kLeaveAdjustStep}};
    MenuWorld& w_;
    uint32_t ticks_ = 0;
};

}  // namespace pause_menu_two_test
