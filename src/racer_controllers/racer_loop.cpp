/*
 * Limits the missing-record error lines to one per function name and kind of record, remembering
 * the names under a lock until the test hook clears them.
 */
#include "racer_controllers/racer_loop.h"

#include <mutex>
#include <set>
#include <string>

#include "base/log.h"

namespace racer_controllers {
namespace {

// The functions that wrote each line.
struct Reported {
    std::mutex mutex;
    // Holds copies of the text, so equal names at different addresses count as one.
    std::set<std::string> functions;

    // True the first time `function` asks.
    bool First(const char* function) {
        std::lock_guard lock(mutex);
        // Lookup and insertion are one step under the lock, so two threads cannot both get true.
        return functions.insert(function).second;
    }
    void Forget() {
        std::lock_guard lock(mutex);
        functions.clear();
    }
};

Reported& Vehicles() {
    static Reported reported;
    return reported;
}

Reported& AiDrivers() {
    static Reported reported;
    return reported;
}

}  // namespace

void ReportNoVehicle(const char* function, uint32_t vehicle_index, const char* instead) {
    // The index is not part of the key: after a line for index 3, the same function stays silent
    // for index 5.
    if (!Vehicles().First(function)) return;
    base::Log(base::LogLevel::kError, "race flow: {} found no vehicle record for vehicle index {}; {}", function,
              vehicle_index, instead);
}

void ReportNoAiDriver(const char* function, uint32_t vehicle_index) {
    // Has its own set, so an earlier missing-vehicle line from this function does not suppress
    // this one.
    if (!AiDrivers().First(function)) return;
    base::Log(base::LogLevel::kError,
              "race flow: {} found no AI driver record for vehicle index {}; its idle update is skipped", function,
              vehicle_index);
}

namespace testing {
void ForgetReportedVehicles() {
    Vehicles().Forget();
    AiDrivers().Forget();
}
}  // namespace testing

}  // namespace racer_controllers
