// The folder that shader microcode dumps go to: empty (the default) writes
// none. Nothing in the program assigns it; it is not a registered flag.
#pragma once

#include <string>

std::string& FLAGS_dump_shaders_storage_();
