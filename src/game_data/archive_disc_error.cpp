#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "game_data/archive_stream.h"

namespace game_data::archive {

void DiscError() {
    // qel-fix: the title answers a failed archive read with the platform's
    // damaged-disc screen and a relaunch of itself; on the host there is no
    // disc to clean and relaunching would fail the same way, so the program
    // ends here with exit code 1.
    base::Log(base::LogLevel::kError, "archive streaming: disc error: the game data can't be read; ending the program");
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace game_data::archive
