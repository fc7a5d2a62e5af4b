// Platform stand-in: the runtime library's atexit (0x825A7068). The title
// registers the exit routines of its statics through it and never ends its
// process, so only the registration is kept: a bounded list on the host side.
// The title's own instructions for it are not translated here.
#include <mutex>
#include <vector>

#include "base/log.h"
#include "qel_pch.h"
#include "records/exit_list.h"

namespace {

struct ExitList {
    std::mutex lock;
    std::vector<uint32_t> routines;
};

ExitList& List() {
    static ExitList list;
    return list;
}

}  // namespace

namespace exit_list {

std::vector<uint32_t> Registered() {
    ExitList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    return list.routines;
}

void ResetForTesting() {
    ExitList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    list.routines.clear();
}

}  // namespace exit_list

// int atexit(void (*routine)(void))
//
// r3 = the routine's guest address. Appends it to the exit list and answers
// r3 = 0; a full list keeps what it has and answers -1 with an error line.
// No other register changes.
PPC_FUNC_IMPL(__imp__sub_825A7068) {
    const auto routine = static_cast<uint32_t>(ctx.r3);
    ExitList& list = List();
    std::lock_guard<std::mutex> hold(list.lock);
    if (list.routines.size() >= exit_list::kCapacity) {
        base::Log(base::LogLevel::kError, "atexit: the exit list is full ({} routines); {:#010x} is not registered",
                  exit_list::kCapacity, routine);
        ctx.r3 = exit_list::kRefused;
        return;
    }
    if (list.routines.capacity() == 0) list.routines.reserve(exit_list::kCapacity);
    list.routines.push_back(routine);
    ctx.r3 = 0;
}
