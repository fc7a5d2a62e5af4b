// The bound of a normalising loop. Each loop steps a position while its
// offset lies outside its section, and the next position is a function of the
// current one alone (the route, the mask list and the path stay as they are),
// so a loop that does not end passes a position it held before: a ring of
// sections of 0 slices, or of negative counts that wrap the offset round its
// 16 bits. The guard notices the repeat with a constant-memory cycle test
// (Brent's: the saved position moves to the current one whenever the steps
// since it reach the next power of two), and the loop then ends as it does
// where no next section exists, with one error line. A loop that ends by
// itself never repeats a position, so the guard changes nothing for it. Both
// forms of every normaliser test their loops here. A loop whose next step
// also reads a lane (the lane stepping) hands the guard its whole state, the
// position word and the lane in one 64-bit value.
#pragma once

#include <cstdint>
#include <string_view>

namespace track_route {

class LoopGuard {
public:
    // True when the state `position` (the position word, section high and
    // offset low, alone or with more state above it) is one the loop held
    // before; call it once per pass, before each step.
    bool Repeats(uint64_t position) {
        if (!started_) {
            started_ = true;
            saved_ = position;
            return false;
        }
        ++steps_;
        if (position == saved_) return true;
        if (steps_ == power_) {
            saved_ = position;
            power_ *= 2;
            steps_ = 0;
        }
        return false;
    }

private:
    bool started_ = false;
    uint64_t saved_ = 0;
    uint64_t power_ = 1;
    uint64_t steps_ = 0;
};

// "<what>: the position at 0x<address> came back to section <s> offset <o>
// without reaching a slice; taken as having no next section".
void ReportRouteCycle(std::string_view what, uint32_t address, uint32_t position);

}  // namespace track_route
