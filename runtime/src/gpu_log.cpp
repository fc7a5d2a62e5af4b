/*
 * Registers the "gpu" log category once and returns its id.
 */
#include "kivo/gpu_log.h"

namespace kivo::log {

LogCategoryId gpu() {
    static const LogCategoryId id = RegisterLogCategory("gpu");
    return id;
}

}  // namespace kivo::log
