// The audio library's processing lock as the silent stand-in keeps it: the
// parameter operations of the sound effects take it through sub_8245ED60, and
// whatever runs an effect's processing on the host holds it around the call.
#pragma once

#include <mutex>

namespace sound_platform {

std::recursive_mutex& ProcessingLock();

}  // namespace sound_platform
