#include "racer_controllers/racer_loop.h"

#include <mutex>
#include <set>
#include <string>

#include "base/log.h"

namespace racer_controllers {
namespace {

struct Reported {
    std::mutex mutex;
    std::set<std::string> functions;
};

Reported& Vehicles() {
    static Reported reported;
    return reported;
}

}  // namespace

void ReportNoVehicle(const char* function, uint32_t vehicle_index, const char* instead) {
    Reported& reported = Vehicles();
    {
        std::lock_guard lock(reported.mutex);
        if (!reported.functions.insert(function).second) return;
    }
    base::Log(base::LogLevel::kError, "race flow: {} found no vehicle record for vehicle index {}; {}", function,
              vehicle_index, instead);
}

namespace testing {
void ForgetReportedVehicles() {
    std::lock_guard lock(Vehicles().mutex);
    Vehicles().functions.clear();
}
}  // namespace testing

}  // namespace racer_controllers
