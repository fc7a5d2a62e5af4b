#include "base/title_end.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/log.h"

namespace base {
namespace {

[[noreturn]] void EndProcess(int exit_code) { std::_Exit(exit_code); }

std::atomic<TitleEndHandler> g_handler{&EndProcess};

}  // namespace

void EndTitle(int exit_code, std::string_view line) {
    // Written whatever the minimum level, and to the terminal too: the line
    // is why the program ends.
    WriteLogLine(LogLevel::kError, "qel", line);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(nullptr);
    g_handler.load(std::memory_order_acquire)(exit_code);
    // A handler that returns would let the title run on from the fault.
    std::abort();
}

TitleEndHandler SetTitleEndHandler(TitleEndHandler handler) {
    return g_handler.exchange(handler ? handler : &EndProcess, std::memory_order_acq_rel);
}

}  // namespace base
