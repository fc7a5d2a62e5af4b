// The lines the command list writes where the title reports through its
// engine's diagnostic print (which shows nothing): a refused reservation and
// a chunk opened while another is open. Both are rate-limited.
#pragma once

#include <cstdint>

namespace command_list {

void ReportFull(const char* operation, uint32_t list, uint32_t used, uint32_t wanted, uint32_t capacity);
void ReportSecondOpenChunk(uint32_t list, uint32_t open_count);

}  // namespace command_list
