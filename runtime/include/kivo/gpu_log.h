// The log category "gpu": the lines of the graphics pipeline (the shader
// translator's errors among them).
#pragma once

#include "kivo/logging.h"

namespace kivo::log {

LogCategoryId gpu();  // registered on first use

}  // namespace kivo::log
