// Linked into every suite: the suite's process is told EPIPE by a write whose
// reader has gone (ctest's end of its output pipe, a display server, a helper
// program) instead of being ended by SIGPIPE, from before main on. A SIGPIPE
// another process sends is named on stderr, which ctest keeps in its log.
#include "kivo/ui/broken_pipes.h"

namespace {

const bool kContinuesAfterBrokenPipes = (kivo::ui::ContinueAfterBrokenPipes(), true);

}  // namespace
