#include "support/course_archive.h"

#include <algorithm>
#include <cstring>

#include "guest/indirect_call.h"

namespace test_support::course {

// The image is the one the fakes were made for; the bound bodies write into
// whichever image's base a call hands them, so clones of it work too.
CourseArchive::CourseArchive(FakeCallees& fakes, const GuestImage& /*image*/, Delivery delivery)
    : delivery_(delivery) {
    fakes.BindBody(kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        const auto id = static_cast<uint32_t>(ctx.r3);
        std::lock_guard lock(mutex_);
        const auto file = files_.find(id);
        ctx.r3 = file == files_.end() ? 0 : file->second.size();
    });
    fakes.BindBody(kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        const Request request{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                              static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8)};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (delivery_ == Delivery::kOnDemand) {
                held_.push_back(request);
                return;
            }
        }
        Deliver(request, base, static_cast<uint32_t>(ctx.r1) - kCompletionStackGap);
    });
}

void CourseArchive::Add(uint32_t id, CourseFile file) {
    std::lock_guard lock(mutex_);
    files_[id] = std::move(file);
}

std::vector<CourseArchive::Request> CourseArchive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t CourseArchive::Held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

bool CourseArchive::DeliverNext(const GuestImage& image) { return DeliverNext(image.base()); }

bool CourseArchive::DeliverNext(uint8_t* base) {
    Request request;
    {
        std::lock_guard lock(mutex_);
        if (held_.empty()) return false;
        request = held_.front();
        held_.pop_front();
    }
    Deliver(request, base, static_cast<uint32_t>(MakeContext().r1));
    return true;
}

void CourseArchive::Deliver(const Request& request, uint8_t* base, uint32_t stack) {
    {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) {
            // The bytes up to the top of the guest space, the rest from guest 0 on.
            const std::vector<uint8_t>& bytes = file->second.bytes;
            const uint64_t room = (uint64_t{1} << 32) - request.buffer;
            const size_t first = static_cast<size_t>(std::min<uint64_t>(room, bytes.size()));
            if (first) std::memcpy(base + request.buffer, bytes.data(), first);
            if (bytes.size() > first) std::memcpy(base, bytes.data() + first, bytes.size() - first);
        }
    }
    uint32_t size = 0;
    {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) size = static_cast<uint32_t>(file->second.bytes.size());
    }
    if (request.callback == 0) return;
    // The completion runs as on the thread that completes a read: a context of its own,
    // with the destination, the size read and the request's argument.
    PPCContext completion = MakeContext(stack);
    completion.r4 = request.buffer;
    completion.r5 = size;
    completion.r6 = request.argument;
    completion.lr = 0;
    guest::CallIndirect(completion, base, request.callback);
}

}  // namespace test_support::course
