/*
 * Decides, under one mutex, whether an owner or the archive's completion has the last word on a
 * read. Orphan adds a ticket to the list; BeginCompletion either takes that entry away or marks
 * the ticket running. After an unorphaned claim EndCompletion must follow, or a later Orphan of
 * that ticket waits forever.
 */
#include "game_data/orphan_reads.h"

#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace game_data::orphan_reads {
namespace {

struct List {
    std::mutex mutex;
    std::condition_variable finished;
    struct Owned {
        uint32_t buffer, release;
    };
    std::unordered_map<uint32_t, Owned> orphans;  // ticket -> owned buffer and its release
    std::unordered_set<uint32_t> running;            // tickets whose callback runs
};

// The ticket whose callback this thread runs (the streaming thread's), if any.
thread_local bool completing = false;
thread_local uint32_t completing_ticket = 0;

List& TheList() {
    static List list;
    return list;
}

}  // namespace

Outcome Orphan(uint32_t ticket, uint32_t owned_buffer, const std::function<bool()>& still_outstanding,
               uint32_t release) {
    List& list = TheList();
    std::unique_lock lock(list.mutex);
    // The wait gives up the mutex, which lets EndCompletion remove the ticket. Called from the
    // ticket's own callback it would never return; InCompletionOf tells such a caller beforehand.
    list.finished.wait(lock, [&] { return !list.running.contains(ticket); });
    // Runs with the list locked, so the test must not call back into this list.
    if (!still_outstanding()) return Outcome::kCompleted;
    list.orphans[ticket] = {owned_buffer, release};
    return Outcome::kOrphaned;
}

Claim BeginCompletion(uint32_t ticket) {
    List& list = TheList();
    std::lock_guard lock(list.mutex);
    if (auto it = list.orphans.find(ticket); it != list.orphans.end()) {
        const Claim claim{true, it->second.buffer, it->second.release};
        list.orphans.erase(it);
        return claim;
    }
    list.running.insert(ticket);
    completing = true;
    completing_ticket = ticket;
    return {};
}

void EndCompletion(uint32_t ticket) {
    completing = false;
    List& list = TheList();
    {
        std::lock_guard lock(list.mutex);
        list.running.erase(ticket);
    }
    list.finished.notify_all();
}

bool InCompletionOf(uint32_t ticket) { return completing && completing_ticket == ticket; }

bool IsOrphaned(uint32_t ticket) {
    List& list = TheList();
    std::lock_guard lock(list.mutex);
    return list.orphans.contains(ticket);
}

void Clear() {
    List& list = TheList();
    std::lock_guard lock(list.mutex);
    // Running tickets are kept: their EndCompletion is still to come.
    list.orphans.clear();
}

}  // namespace game_data::orphan_reads
