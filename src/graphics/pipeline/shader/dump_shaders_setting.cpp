/*
 * Keeps the folder in a function-local static, constructed empty on first call.
 */
#include "graphics/pipeline/shader/dump_shaders_setting.h"

std::string& FLAGS_dump_shaders_storage_() {
    static std::string folder;
    return folder;
}
