// The render thread's questions to the recorded writes, over the process's
// one recording.
#include "native/buffers/buffers.h"

#include "graphics/flags.h"
#include "native/flags.h"

namespace native {

// The flag is read on each call, so a change during the run takes effect at the next question.
bool Buffers_Logging() { return FLAGS_native_renderer_log_buffers_storage_().get(); }
bool Buffers_LogPhysicalWrites() { return FLAGS_native_renderer_log_physical_writes_storage_().get(); }

uint64_t Buffers_NewestWrite(uint32_t start, uint32_t size) { return buffers::Recording().NewestWrite(start, size); }
Coverage Buffers_CoverageOf(uint32_t start, uint32_t size) { return buffers::Recording().CoverageOf(start, size); }
void Buffers_TakeNewWrites(std::vector<WrittenRange>& out) { buffers::Recording().TakeNewWrites(out); }
void Buffers_TakeMirrorWrites(std::vector<WrittenRange>& out) { buffers::Recording().TakeMirrorWrites(out); }
void Buffers_CollectMirrorWrites() { buffers::Recording().CollectMirrorWrites(); }
void Buffers_KeepSegments(bool keep) {
    // While the texture-write log is on, segments are kept even when the caller passes false. The
    // flag is looked at only here, so switching that log on or off has no effect on the segments
    // until the next call.
    buffers::Recording().SetKeepSegments(keep || FLAGS_native_renderer_log_texture_writes_storage_().get());
}
uint64_t Buffers_Sequence() { return buffers::Recording().Sequence(); }
void Buffers_TakePending() { buffers::Recording().TakePending(); }
void Buffers_OnRendererFailed() { buffers::Recording().StopAppending(); }

}  // namespace native
