// A bank's read that may still be pending when the string table gives the
// bank's buffer back, for both forms of Strings::Release.
#pragma once

#include <cstdint>

#include "game_data/orphan_range.h"
#include "guest_publish.h"
#include "kivo/ppc_context.h"
#include "records/strings_font.h"

namespace strings_bank_reads {

// Strings::Release's call into the archive's request slots, in the words
// before its page free.
inline constexpr uint32_t kWithdrawSite = strings_font::sites::kReleaseFree - 4;
static_assert(call_sites::Inside(kWithdrawSite, call_sites::Range{strings_font::fn::kRelease,
                                                                  strings_font::fn::kPageCount}));

// Whether the archive now frees bank `bank`'s buffer. A bank not yet
// delivered (its loaded word, read with acquire order, still 0) has its read
// withdrawn when it is still queued (the buffer stays the caller's, to free
// at once), or orphaned with the buffer when it has started: the archive
// releases the pages once the read has landed and runs no completion, so no
// loaded word is stored into a bank given back. A read whose completion ran
// after the first look but before the archive's slot was given back has its
// loaded word at 1 by then (the orphaning
// waits for a running completion and then asks the loaded word), so it is
// not orphaned and the caller frees the buffer.
inline bool ArchiveFreesBank(PPCContext& ctx, uint8_t* base, uint32_t strings, uint32_t bank) {
    const uint32_t loaded = strings + strings_font::strings::kBankLoaded + 4 * bank;
    const auto pending = [base, loaded](uint32_t) { return guest_publish::ReadPublished(base, loaded) == 0; };
    if (!pending(0)) return false;
    const auto pages = [](uint32_t) { return game_data::orphan_reads::BufferRelease{.archive_frees = true}; };
    return !game_data::orphan_reads::WithdrawReadsOf(ctx, base, loaded, pages, pending, kWithdrawSite)
                .handed_over.empty();
}

}  // namespace strings_bank_reads
