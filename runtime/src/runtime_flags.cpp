// The flags the runtime library owns: the five path roots, the logging settings, the window, the audio
// output and the kivocrt heap. Category "Runtime". Their accessors are declared
// in kivo/runtime_flags.h; this file does not include it, because each
// KIVO_DEFINE_* repeats the declaration (with the inline bool and int accessors).
#include "kivo/cvar.h"

// Paths: empty means the default the environment set-up derives.
KIVO_DEFINE_TEXT_FLAG(game_data_root, "",
    "Folder of the title's files (default.xex and its data); empty: the executable's folder", "Runtime")
KIVO_DEFINE_TEXT_FLAG(user_data_root, "",
    "Folder of the user's data; empty: the user folder joined with the application's name", "Runtime")
KIVO_DEFINE_TEXT_FLAG(update_data_root, "", "Folder of title update data; empty: none", "Runtime")
KIVO_DEFINE_TEXT_FLAG(cache_root, "", "Folder of caches; empty: the user data folder joined with 'cache'",
                      "Runtime")
KIVO_DEFINE_TEXT_FLAG(metadata_root, "", "Folder of metadata; empty: none", "Runtime")

// Logging.
KIVO_DEFINE_TEXT_FLAG(log_file, "", "Log file; empty: the runtime's default log location", "Runtime")
KIVO_DEFINE_TEXT_FLAG(log_level, "info", "Minimum log level: trace, debug, info, warning or error", "Runtime")
KIVO_DEFINE_BOOL_FLAG(log_verbose, false, "With --log_level=info, log at trace level", "Runtime")

// Window.
KIVO_DEFINE_BOOL_FLAG(fullscreen, false, "Show the window full screen", "Runtime")

// Audio output.
KIVO_DEFINE_BOOL_FLAG(audio_mute, false, "Play silence instead of the audio output", "Runtime")
KIVO_DEFINE_INT_FLAG(audio_maxqframes, 8,
    "Audio frames a client may have queued at once (read when the audio system is created; 4 to 64)",
    "Runtime")

// Runtime construction.
KIVO_DEFINE_INT_FLAG(kivocrt_heap_size_mb, 256,
    "Size in MiB of the kivocrt heap, for titles whose image asks for it (read at launch)", "Runtime")
