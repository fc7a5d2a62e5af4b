// The game systems' guest world: the mode fixture's heap, delegates and
// logging fakes, plus logging bodies for the services the game systems call
// and a game component interface whose slots answer fixed objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modes_fixture.h"

namespace game_systems_test {

using Behaviour = std::function<void(PPCContext&, uint8_t*)>;

class SystemsTest : public game_core_test::ModesTest {
protected:
    // Binds a logging body at a service that is not translated yet, or at a
    // translated one this suite stands in for.
    void Service(uint32_t address, std::string name, Behaviour behaviour = {});
    // The logged names, in call order.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // The r3 a logged service received, for its n-th call.
    uint32_t R3Of(uint32_t address, size_t n = 0) const;
    uint32_t R4Of(uint32_t address, size_t n = 0) const;
};

}  // namespace game_systems_test
