// Every native_* switch set one way for a boot, but for the switches whose
// overrides on the boot's path have no translated form (an unbuilt title
// function behind the switch), which stay on either way.
#pragma once

#include <cstddef>

#include "kivo/cvar.h"
#include "support/every_native_switch.h"

namespace game_boot_test {

inline constexpr const char* kSwitchesWithoutTranslations[] = {
    // The heap's routing to the native allocation layer (the process heap's
    // functions, whose own forms are the platform's), as the whole race's
    // comparison holds it (support/fresh_heap.h). With native_c_runtime_heap
    // off the standard library's allocators run their translations (or the
    // bodies the world binds for them), which reach the native heap through
    // the process heap's functions.
    "native_heap",
};

class BootSwitches {
public:
    explicit BootSwitches(bool on) : every_(on) {
        for (const char* name : kSwitchesWithoutTranslations)
            kivo::cvar::SetFlag(name, "true", kivo::cvar::Source::kCommandLine);
    }
    size_t count() const { return every_.count(); }

private:
    test_support::EveryNativeSwitch every_;  // puts every switch back as it found it
};

}  // namespace game_boot_test
