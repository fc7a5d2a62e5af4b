/*
 * Writes the error lines for table data that fails the header's checks. The three reports return,
 * so their callers carry on with a bounded result, while StopCreation ends the process.
 */
#include "data_tables/table_checks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"

namespace data_tables {

void ReportMissingEnd(std::string_view kind, uint32_t table, uint32_t size) {
    base::Log(base::LogLevel::kError,
              "data tables: the {} table at 0x{:08X} has no end entry within its {} bytes; the walk stops there",
              kind, table, size);
}

void ReportFind20WithoutEnd(uint32_t table) {
    static std::atomic<bool> reported{false};
    // The exchange sets the flag and reads its old value in one step, so of several threads
    // arriving together just one logs.
    if (reported.exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError,
              "data tables: DataTables::Find20 found no end entry in the 20-byte table at 0x{:08X}; it answers -1",
              table);
}

void ReportWordOutsideWindow(uint32_t address) {
    base::Log(base::LogLevel::kError,
              "data tables: SwapWord refused the word at 0x{:08X}, which crosses the top of guest memory", address);
}

void StopCreation(std::string_view reason) {
    const std::string line = fmt::format("data tables: DataTables::Create stops: {}", reason);
    base::Log(base::LogLevel::kError, "{}", line);
    std::fprintf(stderr, "%s\n", line.c_str());
    // abort need not flush open streams, so the line is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace data_tables
