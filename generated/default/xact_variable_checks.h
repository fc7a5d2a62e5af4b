// The check both forms of XACTVariable::DeletingDestructor make before they
// trust an array's element count, and its error line.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "records/xact.h"

namespace xact_variable_checks {

// qel-fix: the count before an array comes from guest memory; a count whose
// variables do not fit the heap block (its size as the heap reports it)
// would destroy and free memory the array does not own.
inline bool CountFits(uint32_t count, uint32_t block_size) {
    const int32_t n = static_cast<int32_t>(count);
    if (n <= 0) return true;  // nothing destroyed
    return 4ull + static_cast<uint64_t>(::xact::variable::kSize) * static_cast<uint64_t>(n) <= block_size;
}

inline void ReportCount(uint32_t count, uint32_t array, uint32_t block_size) {
    base::Log(base::LogLevel::kError,
              "XACTVariable::DeletingDestructor: {} variables at 0x{:08X} do not fit their block of {} bytes; "
              "nothing destroyed or freed",
              static_cast<int32_t>(count), array, block_size);
}

}  // namespace xact_variable_checks
