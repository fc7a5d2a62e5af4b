// The installed pass-kind query and input-read counter.
#include "debug/pause_menu_log_pass.h"

#include <atomic>

#include "frame_pacing/input_reads.h"
#include "frame_pacing/pass_facts.h"

namespace debug {
namespace {

// Null in either pointer selects frame pacing's own function. Both are atomic, so one can be
// replaced while another thread loads it.
std::atomic<RenderOnlyPassQuery> g_render_only_query{nullptr};
std::atomic<InputReadNote> g_input_read_note{nullptr};

}  // namespace

void SetRenderOnlyPassQuery(RenderOnlyPassQuery query) { g_render_only_query.store(query); }
void SetInputReadNote(InputReadNote note) { g_input_read_note.store(note); }

bool IsRenderOnlyPass() {
    // Loaded once, so the null test and the call use the same pointer even if it is replaced
    // between them. The relaxed load orders no other data that a query may depend on.
    const RenderOnlyPassQuery query = g_render_only_query.load(std::memory_order_relaxed);
    return query != nullptr ? query() : frame_pacing::GameMessages_IsRenderOnlyPass();
}

void NoteInputRead(uint32_t callee, uint32_t caller, uint32_t processor, uint32_t mask, bool result) {
    const InputReadNote note = g_input_read_note.load(std::memory_order_relaxed);
    if (note != nullptr) {
        note(callee, caller, processor, mask, result);
        return;
    }
    frame_pacing::GameMessages_NoteInputRead(callee, caller, processor, mask, result ? 1 : 0);
}

}  // namespace debug
