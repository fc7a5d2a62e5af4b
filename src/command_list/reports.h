// The lines the command list writes where the title reports through its
// engine's diagnostic print (which shows nothing): a refused reservation and
// a chunk opened while another is open. Both are rate-limited.
#pragma once

#include <atomic>
#include <cstdint>

namespace command_list {

// Whether a report of the kind counted by `count` is logged: the first few
// are; with the first one past them a line says that further reports of
// `what` are not logged, and the rest are dropped.
bool AdmitReport(std::atomic<uint32_t>& count, const char* what);

void ReportFull(const char* operation, uint32_t list, uint32_t used, uint32_t wanted, uint32_t capacity);
void ReportSecondOpenChunk(uint32_t list, uint32_t open_count);

}  // namespace command_list
