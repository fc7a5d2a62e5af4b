// Flags of the application frame's presentation. gpu_plugin is
// read once, when the presentation is set up, so its registrar is built as a
// temporary, has its lifecycle set to "read at launch" (0) and is then moved
// into the file-scope registrar. Category "GPU", like the graphics
// library's flags. They register after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

KIVO_DECLARE_TEXT_FLAG(gpu_plugin)

::kivo::cvar::TextValue& FLAGS_gpu_plugin_storage_() {
    static ::kivo::cvar::TextValue value{""};
    return value;
}

static ::kivo::cvar::FlagRegistrar kivo_flag_registrar_gpu_plugin =
    ::kivo::cvar::FlagRegistrar(::kivo::cvar::TextEntry<&FLAGS_gpu_plugin_storage_>(
                                    "gpu_plugin", "GPU", "",
                                    "GPU emulation plugin to load at startup (e.g. 'rariv'); empty disables "
                                    "GPU emulation"))
        .lifecycle(::kivo::cvar::Lifecycle::kReadAtLaunch);
