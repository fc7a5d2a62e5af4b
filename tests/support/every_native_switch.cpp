/*
 * Walks the flag registry, notes the value of each boolean flag whose name starts with native_,
 * forces it, and writes the noted values back on destruction.
 */
#include "support/every_native_switch.h"

#include "kivo/cvar.h"

namespace test_support {

EveryNativeSwitch::EveryNativeSwitch(bool on) {
    for (const kivo::cvar::FlagInfo& flag : kivo::cvar::ListFlags()) {
        if (flag.type != kivo::cvar::FlagType::kBool || flag.name.rfind("native_", 0) != 0) continue;
        // Noted before the write, since the destructor restores from this copy.
        saved_.emplace_back(flag.name, flag.value);
        kivo::cvar::SetFlag(flag.name, on ? "true" : "false", kivo::cvar::Source::kCommandLine);
    }
}

EveryNativeSwitch::~EveryNativeSwitch() {
    for (const auto& [name, value] : saved_) kivo::cvar::SetFlag(name, value, kivo::cvar::Source::kCommandLine);
}

}  // namespace test_support
