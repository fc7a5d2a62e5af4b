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
#include "once_since_reset.h"
#include "records/race_data.h"
#include "records/race_flow.h"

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

// One latch a recording for its full line, rearmed when the car inputs are
// created.
std::array<OnceSinceReset, rec::kRecordingCount>& FullLines() {
    static std::array<OnceSinceReset, rec::kRecordingCount> lines;
    return lines;
}

// Recording n's first byte: block + 1,080,004 n, a 32-bit sum.
uint32_t RecordingStart(uint8_t* base, uint32_t recording) {
    return guest::load_be<uint32_t>(base, rd::kRecordingsPointer) + recording * rec::kRecordingSize;
}

// A CarInput's five words from `from` to `to`, all read before the first store.
void MoveInput(uint8_t* base, uint32_t to, uint32_t from) {
    constexpr uint32_t kWords = ci::kSize / 4;
    std::array<uint32_t, kWords> words{};
    for (uint32_t k = 0; k < kWords; ++k) words[k] = guest::load_be<uint32_t>(base, from + 4 * k);
    for (uint32_t k = 0; k < kWords; ++k) guest::store_be<uint32_t>(base, to + 4 * k, words[k]);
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

uint32_t RecordingAppend(uint8_t* base, uint32_t input, uint32_t recording) {
    if (recording >= rec::kRecordingCount) {
        ReportRecordingRefused("InputRecording::Append", recording);
        return 0;
    }
    const uint32_t start = RecordingStart(base, recording);
    const uint32_t position = guest::load_be<uint32_t>(base, start + rec::kPosition);
    if (position >= rec::kCapacity) {
        ReportRecordingFull(base, recording);
        return 0;
    }
    MoveInput(base, start + position * ci::kSize, input);
    guest::store_be<uint32_t>(base, start + rec::kPosition, position + 1);
    return 1;
}

uint32_t RecordingNext(uint8_t* base, uint32_t input, uint32_t recording) {
    if (recording >= rec::kRecordingCount) {
        ReportRecordingRefused("InputRecording::Next", recording);
        return 0;
    }
    const uint32_t start = RecordingStart(base, recording);
    const uint32_t position = guest::load_be<uint32_t>(base, start + rec::kPosition);
    if (position >= rec::kCapacity) return 0;
    MoveInput(base, input, start + position * ci::kSize);
    guest::store_be<uint32_t>(base, start + rec::kPosition, position + 1);
    return 1;
}

void ReportRecordingFull(uint8_t* base, uint32_t recording) {
    if (recording >= rec::kRecordingCount || !FullLines()[recording].First()) return;
    // The tick is the race rules' own counter; before the race rules exist
    // (or after they are gone) there is none and the line says tick 0.
    namespace rules = race_flow::race_rules;
    const uint32_t race_rules = guest::load_be<uint32_t>(base, rules::kPointer);
    const uint32_t tick = race_rules == 0 ? 0 : guest::load_be<uint32_t>(base, race_rules + rules::kClock);
    base::Log(base::LogLevel::kError, "input recording {} full at tick {}", recording, tick);
}

void RearmRecordingFullLines() {
    for (OnceSinceReset& line : FullLines()) line.Rearm();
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
