// Archive reads whose owner has gone: a host list of tickets, each with the
// guest buffer its owner had allocated for the read (0 when the owner keeps
// none). The archive's completion consults it before it calls a request's
// callback: an orphaned ticket runs no callback, and its buffer, if any, is
// released once the read has landed: with the page release, or with the
// guest function the owner named (called with the buffer in r3).
//
// An owner that is destroyed or reset while its read is outstanding calls
// Orphan in place of freeing the buffer. Orphan waits for a callback of the
// ticket that is running, and then asks the owner, under the list's lock,
// whether the read is still outstanding (its state word, read with acquire):
// a callback that has run has already told the owner, so the answer cannot
// change before the completion takes the lock again.
#pragma once

#include <cstdint>
#include <functional>

namespace game_data::orphan_reads {

enum class Outcome {
    kOrphaned,   // the completion will run no callback and frees the buffer
    kCompleted,  // the callback has run: the owner frees its buffer itself
};

// `release`: the guest function that frees `owned_buffer` (r3 = the buffer);
// 0 for the page release.
Outcome Orphan(uint32_t ticket, uint32_t owned_buffer, const std::function<bool()>& still_outstanding,
               uint32_t release = 0);

// The completion's side. Begin answers whether the ticket is orphaned (and
// forgets it, giving its buffer); otherwise it marks the ticket's callback
// running until End.
struct Claim {
    bool orphaned = false;
    uint32_t buffer = 0;
    uint32_t release = 0;  // the buffer's release function; 0: the page release
};
Claim BeginCompletion(uint32_t ticket);
void EndCompletion(uint32_t ticket);

// Whether the calling thread is running this ticket's callback (between
// BeginCompletion and EndCompletion): an owner that releases the ticket's
// buffer from inside that callback has no read left to withdraw, and must
// not wait for the callback it is part of.
bool InCompletionOf(uint32_t ticket);

// Whether the ticket waits orphaned; the list forgotten (a fresh archive).
bool IsOrphaned(uint32_t ticket);
void Clear();

}  // namespace game_data::orphan_reads
