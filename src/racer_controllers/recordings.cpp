#include "racer_controllers/recordings.h"

#include <array>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/title_end.h"
#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "records/race_data.h"

namespace racer_controllers {
namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rec = race_data::recordings;

// The refusals already reported, by function name and recording number. A
// bad number comes back every tick; one line for each says what happened.
struct Reported {
    std::mutex mutex;
    std::set<std::pair<std::string, uint32_t>> seen;
};

Reported& Refusals() {
    static Reported reported;
    return reported;
}

}  // namespace

unsigned int RecordingHasRoom(unsigned char* base, unsigned int recording) {
    unsigned int has_room = 0;
    if (recording >= rec::kRecordingCount) {
        ReportRecordingRefused("InputRecording::HasRoom", recording);
    } else {
        const uint32_t block = guest::load_be<uint32_t>(base, rd::kRecordingsPointer);
        const uint32_t position =
            guest::load_be<uint32_t>(base, block + recording * rec::kRecordingSize + rec::kPosition);
        has_room = position < rec::kCapacity ? 1u : 0u;
    }
    guest::LogRunning(kRecordingHasRoomLabel);
    return has_room;
}

bool DestroyInputs(unsigned char* base, unsigned int* r3) {
    if (!memory::NativeHeapActive()) return false;
    std::array<uint32_t, ci::kTableSlots> records{};
    for (uint32_t slot = 0; slot < ci::kTableSlots; ++slot) {
        records[slot] = guest::load_be<uint32_t>(base, rd::kCarInputTable + 4 * slot);
        if (records[slot] == 0) continue;
        if (!memory::IsHeapBlock(records[slot])) return false;
        // qel-fix: two slots naming one block would free it twice, the second
        // time as no block at all; such a table is left to the translated
        // destroy, whose frees go one by one through the free override.
        for (uint32_t earlier = 0; earlier < slot; ++earlier)
            if (records[earlier] == records[slot]) return false;
    }
    guest::LogRunning(kDestroyInputsLabel);
    for (const uint32_t record : records) memory::crt::OperatorDelete(record);
    *r3 = records[ci::kTableSlots - 1];
    return true;
}

void ReportRecordingRefused(const char* function, uint32_t recording) {
    Reported& reported = Refusals();
    {
        std::lock_guard lock(reported.mutex);
        if (!reported.seen.emplace(function, recording).second) return;
    }
    base::Log(base::LogLevel::kError,
              "input recordings: {} was asked for recording {}, which does not exist (only 0 and 1 do); refused "
              "with 0",
              function, recording);
}

void EndForCarInput(uint32_t slot) {
    base::EndTitle(1, fmt::format("car inputs: operator new({}) gave no CarInput record for table slot {}; ending "
                                  "the program",
                                  ci::kSize, slot));
}

namespace testing {
void ForgetReportedRecordings() {
    Reported& reported = Refusals();
    std::lock_guard lock(reported.mutex);
    reported.seen.clear();
}
}  // namespace testing

}  // namespace racer_controllers
