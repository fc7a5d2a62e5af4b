// The flags the runtime library owns and the program reads through their
// accessors FLAGS_<name>_storage_(). Category "Runtime"; they are
// not among the program's own flags.
#pragma once

#include "kivo/cvar.h"

// The path roots: text, empty by default.
KIVO_DECLARE_TEXT_FLAG(game_data_root)
KIVO_DECLARE_TEXT_FLAG(user_data_root)
KIVO_DECLARE_TEXT_FLAG(update_data_root)
KIVO_DECLARE_TEXT_FLAG(cache_root)
KIVO_DECLARE_TEXT_FLAG(metadata_root)

// Logging: log_file empty, log_level "info", log_verbose false.
KIVO_DECLARE_TEXT_FLAG(log_file)
KIVO_DECLARE_TEXT_FLAG(log_level)
KIVO_DECLARE_BOOL_FLAG(log_verbose)

// The window: false.
KIVO_DECLARE_BOOL_FLAG(fullscreen)

// The audio output: audio_mute false, audio_maxqframes 8.
KIVO_DECLARE_BOOL_FLAG(audio_mute)
KIVO_DECLARE_INT_FLAG(audio_maxqframes)

// The kivocrt heap: 256 MiB.
KIVO_DECLARE_INT_FLAG(kivocrt_heap_size_mb)
