/*
 * At start-up the override for sub_825D9590 passes the record and name-list addresses to
 * static_init::BuildShaderEntries, with no use of the register context.
 */
#include "strings_and_font/shader_entries.h"

#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "records/static_init.h"
#include "strings_and_font/flags.h"

namespace strings_and_font {
namespace {

QEL_ONCE_LABEL(kShaderEntriesLabel, "sub_825D9590 (the font's pixel shader entries)")

inline constexpr uint32_t kEntries = 0x826C5C04u;
inline constexpr uint32_t kNames = 0x8260333Cu;
// Four 12-byte records end at 0x826C5C34, where the strings object's address is kept, so a fifth
// would overwrite that word.
inline constexpr uint32_t kCount = 4;

void AdaptShaderEntries(PPCContext&, uint8_t* base) { InitShaderEntries(base); }

}  // namespace

void InitShaderEntries(uint8_t* base) {
    guest::LogRunning(kShaderEntriesLabel);
    static_init::BuildShaderEntries(base, kEntries, kNames, kCount);
}

}  // namespace strings_and_font

QEL_OVERRIDE(sub_825D9590, native_strings_and_font, (&::strings_and_font::AdaptShaderEntries))
