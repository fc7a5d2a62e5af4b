/*
 * Formats the command list's two warnings and passes each through a limiter with its own counter,
 * so that a flood of one kind does not use up the other's allowance.
 */
#include "command_list/reports.h"

#include <atomic>

#include "base/log.h"
#include "base/report_limit.h"

namespace command_list {
namespace {

// A full list refuses every later request of the frame, so only the first
// reports of a kind are logged.
std::atomic<uint32_t> g_full_reports{0};
std::atomic<uint32_t> g_open_reports{0};

}  // namespace

// The qualified call reaches the shared limiter in base, not this function again. The lambda
// supplies the closing line, which names the kind through `what`.
bool AdmitReport(std::atomic<uint32_t>& count, const char* what) {
    return base::AdmitReport(count, [what] {
        base::Log(base::LogLevel::kWarning, "command list: further reports of {} are not logged", what);
    });
}

void ReportFull(const char* operation, uint32_t list, uint32_t used, uint32_t wanted, uint32_t capacity) {
    // Admission comes first, so a dropped report costs no formatting.
    if (!AdmitReport(g_full_reports, "full command lists")) return;
    base::Log(base::LogLevel::kWarning,
              "{}: command list 0x{:08X} is full ({} slots used, {} more wanted, capacity {}); nothing reserved",
              operation, list, used, wanted, capacity);
}

void ReportSecondOpenChunk(uint32_t list, uint32_t open_count) {
    if (!AdmitReport(g_open_reports, "chunks opened while another is open")) return;
    base::Log(base::LogLevel::kWarning,
              "CommandList::OpenChunk: command list 0x{:08X} opens a chunk while {} other chunk(s) are open",
              list, open_count);
}

}  // namespace command_list
