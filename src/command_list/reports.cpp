#include "command_list/reports.h"

#include <atomic>

#include "base/log.h"

namespace command_list {
namespace {

// The first reports of a kind are logged; after that one line says so and
// the rest are dropped, since a full list refuses every later request of the
// frame.
constexpr uint32_t kLoggedReports = 8;

std::atomic<uint32_t> g_full_reports{0};
std::atomic<uint32_t> g_open_reports{0};

}  // namespace

bool AdmitReport(std::atomic<uint32_t>& count, const char* what) {
    const uint32_t seen = count.fetch_add(1, std::memory_order_relaxed);
    if (seen == kLoggedReports) {
        base::Log(base::LogLevel::kWarning, "command list: further reports of {} are not logged", what);
    }
    return seen < kLoggedReports;
}

void ReportFull(const char* operation, uint32_t list, uint32_t used, uint32_t wanted, uint32_t capacity) {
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
