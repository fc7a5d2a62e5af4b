// The buffer objects that commands 11 and 12 bind, noted while
// native_renderer_log_buffers is set, and the buffers summary every 5 s.
#include "native/buffers/buffer_objects.h"

#include <chrono>
#include <unordered_map>

#include "base/log.h"
#include "guest/byte_order.h"
#include "native/buffers/buffers.h"
#include "native/buffers/memcpy_recording.h"
#include "native/buffers/physical_write_log.h"

namespace native::buffers {
namespace {

constexpr uint32_t kStreamSourceCommand = 11;
constexpr uint32_t kIndicesCommand = 12;
// Four 32-bit words. For command 11 they are stream, object address, offset and stride; for
// command 12 the object address is the first word and the others aren't read.
constexpr uint32_t kSlotSize = 16;
constexpr std::chrono::nanoseconds kSummaryPeriod{5'000'000'000};

// The header words as last seen, against which the next bind is compared. `binds` counts over the
// whole run and isn't reset by the summary.
struct BufferObject {
    uint32_t common_word;
    uint32_t data_word;
    uint32_t size_word;
    bool index;
    uint64_t binds;
};

struct VertexBinding {
    uint32_t stream, offset, stride;
};

// Render-thread state of the table.
struct BufferTable {
    std::unordered_map<uint32_t, BufferObject> objects;
    // These three counters start over with each summary, while `objects` only grows.
    uint64_t binds = 0;
    uint64_t new_objects = 0;
    uint64_t changed_headers = 0;
    std::chrono::steady_clock::time_point last_summary;
};

const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

BufferTable& Table() {
    static BufferTable* const table = [] {
        auto* made = new BufferTable;
        // Counting from program start lets the first summary come with the first logged command,
        // if 5 s have passed by then.
        made->last_summary = kProgramStart;
        return made;
    }();
    return *table;
}

// One allowance of 400 messages, shared by the "new" and the "changed" lines. When it is used up,
// the counters and the table still go on.
Allowance& ObjectMessages() {
    static Allowance* const allowance = new Allowance(400);
    return *allowance;
}

double SecondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

const char* KindOf(bool index) { return index ? "index" : "vertex"; }

// `binding` is used only in the message for a new vertex buffer; index binds pass an empty one.
void Seen(uint8_t* base, uint32_t object, bool index, const VertexBinding& binding) {
    // An empty binding is neither counted nor looked up.
    if (object == 0) return;
    BufferTable& table = Table();
    ++table.binds;
    const uint32_t common = guest::load_be<uint32_t>(base, object + kHeaderCommonWord);
    const uint32_t data = guest::load_be<uint32_t>(base, object + kHeaderDataWord);
    const uint32_t size = guest::load_be<uint32_t>(base, object + kHeaderSizeWord);
    if (auto it = table.objects.find(object); it != table.objects.end()) {
        BufferObject& known = it->second;
        // Raised before the comparison, so the message includes this bind: an object bound once
        // before and changed now logs "after 2 binds".
        ++known.binds;
        if (known.common_word != common || known.data_word != data || known.size_word != size) {
            ++table.changed_headers;
            if (ObjectMessages().Take()) {
                base::Log(base::LogLevel::kInfo,
                          "native renderer: buffers: {:.2f} s {} buffer {:08X} changed: +0 {:08X} -> {:08X}, data "
                          "{:08X} -> {:08X}, size {} -> {} (after {} binds)",
                          SecondsSinceStart(), KindOf(index), object, known.common_word, common, known.data_word, data,
                          known.size_word, size, known.binds);
            }
            // Stored whether or not a message was left, so one change is counted once and not
            // again on each later bind.
            known.common_word = common;
            known.data_word = data;
            known.size_word = size;
            known.index = index;
        }
        return;
    }
    table.objects.emplace(object, BufferObject{common, data, size, index, 1});
    ++table.new_objects;
    // From here on CountCopy can recognise copies into this header. A known object returned above,
    // so each address is entered once.
    Headers().Enter(object);
    if (ObjectMessages().Take()) {
        const std::string where =
            index ? std::string()
                  : fmt::format(" (stream {}, offset {}, stride {})", binding.stream, binding.offset, binding.stride);
        base::Log(base::LogLevel::kInfo,
                  "native renderer: buffers: {:.2f} s new {} buffer {:08X}: +0 {:08X} data {:08X} size {}{}",
                  SecondsSinceStart(), KindOf(index), object, common, data, size, where);
    }
}

void SummaryWhenDue() {
    BufferTable& table = Table();
    const auto now = std::chrono::steady_clock::now();
    // Runs on each logged command and mostly returns here. The 5 s are a minimum: without commands
    // no summary comes, and the next one then covers the longer gap.
    if (now - table.last_summary < kSummaryPeriod) return;
    table.last_summary = now;
    const HeaderRanges::CopyCounts copies = Headers().TakeCounts();
    uint64_t index_objects = 0;
    // The bool adds 0 or 1.
    for (const auto& [address, object] : table.objects) index_objects += object.index;
    base::Log(base::LogLevel::kInfo,
              "native renderer: buffers: {} objects known ({} index), {} new and {} headers changed in 5 s, {} binds; "
              "memcpy into headers {} times, into the physical views {} times ({:.1f} MB)",
              table.objects.size(), index_objects, table.new_objects, table.changed_headers, table.binds,
              copies.into_headers, copies.into_physical_views, static_cast<double>(copies.physical_bytes) / 1048576.0);
    // The mirrored ranges' two lines follow, and start again with the rest.
    LogMirroredRanges();
    // The table itself is kept: with 10 objects known and 3 more bound in the next period, the
    // next summary says 13 known and 3 new.
    table.binds = 0;
    table.new_objects = 0;
    table.changed_headers = 0;
}

}  // namespace
}  // namespace native::buffers

namespace native {

void Buffers_OnCommand(uint8_t* base, uint32_t command_id, uint32_t slots, uint32_t slot_count) {
    if (Buffers_Logging()) {
        OnCommandLogged(base, command_id, slots, slot_count);
    } else {
        // Needed on each command while the log is off, so that once the flag is cleared memcpy
        // stops reporting copies below the physical views. When nothing changed the call returns
        // at once.
        buffers::HearCopiesBelowThePhysicalViews(false);
    }
}

void OnCommandLogged(uint8_t* base, uint32_t command_id, uint32_t slots, uint32_t slot_count) {
    using namespace buffers;
    // Buffer object headers lie anywhere in guest memory.
    HearCopiesBelowThePhysicalViews(true);
    // The command is part of the loop's condition, so other commands read no slots but still reach
    // the summary check below.
    for (uint32_t i = 0; i < slot_count && (command_id == kStreamSourceCommand || command_id == kIndicesCommand); ++i) {
        const uint32_t slot = slots + i * kSlotSize;
        if (command_id == kStreamSourceCommand) {
            const VertexBinding binding{guest::load_be<uint32_t>(base, slot), guest::load_be<uint32_t>(base, slot + 8),
                                        guest::load_be<uint32_t>(base, slot + 12)};
            Seen(base, guest::load_be<uint32_t>(base, slot + 4), false, binding);
        } else {
            Seen(base, guest::load_be<uint32_t>(base, slot), true, {});
        }
    }
    SummaryWhenDue();
}

}  // namespace native
