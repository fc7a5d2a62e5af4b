#include "base/title_end.h"
#include "game_data/archive_stream.h"

namespace game_data::archive {

void DiscError() {
    // qel-fix: the title answers a failed archive read with the platform's
    // damaged-disc screen and a relaunch of itself; on the host there is no
    // disc to clean and relaunching would fail the same way, so the program
    // ends here with exit code 1.
    base::EndTitle(1, "archive streaming: disc error: the game data can't be read; ending the program");
}

}  // namespace game_data::archive
