/*
 * Stands in for the guest's resource archive by binding two bodies that log, hold and land reads.
 * A request gets its ticket, joins requests_, and then either lands inside the call or waits in
 * held_ until Deliver or the host thread takes it. Every path ends in Land, which copies the file,
 * calls the completion and logs the ticket. One mutex guards the lists, the file map and stop_,
 * and it is released before guest code is called.
 */
#include "support/scenery_archive.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "guest/indirect_call.h"

namespace test_support::course_scenery {
namespace {

constexpr uint32_t kCompletionSite = 0x8209D5A0u;  // inside the archive's completion
// The completions' stacks: a read landed at once runs this far below the
// requester's r1; one landed by the test between calls runs on the main
// stack; the second thread has a stack of its own.
constexpr uint32_t kNestedGap = 0x1000u;
constexpr uint32_t kMainStack = kStackTop - 0x100u;
// Lies 0x8F00 bytes below kMainStack, so the two threads' frames stay apart while the main stack
// keeps within that span.
constexpr uint32_t kThreadStack = kStackTop - 0x9000u;

}  // namespace

// The bound bodies capture `this`, so guest code must not reach them after the archive is
// destroyed.
SceneryArchive::SceneryArchive(FakeCallees& fakes, std::map<uint32_t, std::vector<uint8_t>> files, Delivery delivery)
    : delivery_(delivery), files_(std::move(files)) {
    fakes.BindBody(kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        if (on_request) on_request();
        Request request{0, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)};
        {
            std::lock_guard lock(mutex_);
            // Tickets follow the number of reads logged since the last Reset: the third read gets
            // kFirstTicket + 2 = 0x302.
            request.ticket = kFirstTicket + static_cast<uint32_t>(requests_.size());
            requests_.push_back(request);
            if (delivery_ == Delivery::kHeld) held_.push_back(request);
        }
        queued_.notify_all();
        // Here the completion runs before the requester has its ticket, which is put in r3 only
        // afterwards. Land uses a context of its own, so the requester's registers are kept.
        if (delivery_ == Delivery::kAtOnce) Land(request, base, static_cast<uint32_t>(ctx.r1) - kNestedGap);
        ctx.r3 = request.ticket;
    });
    fakes.BindBody(kQueueCount, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        // A read whose completion is still running counts as queued, because Land logs the ticket
        // after the callback.
        ctx.r3 = static_cast<uint32_t>(requests_.size() - landed_.size());
    });
}

SceneryArchive::~SceneryArchive() { StopThread(); }

void SceneryArchive::Reset() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    held_.clear();
    landed_.clear();
}

void SceneryArchive::Serve(uint32_t id, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[id] = std::move(bytes);
}

std::vector<SceneryArchive::Request> SceneryArchive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<uint32_t> SceneryArchive::Landed() const {
    std::lock_guard lock(mutex_);
    return landed_;
}

size_t SceneryArchive::Held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

bool SceneryArchive::Deliver(const GuestImage& image, size_t n) {
    Request request{};
    {
        std::lock_guard lock(mutex_);
        if (n >= held_.size()) return false;
        request = held_[n];
        // Taken out before landing, so a completion that calls back into delivery can't land the
        // same read twice.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    Land(request, image.base(), kMainStack);
    return true;
}

size_t SceneryArchive::DeliverAll(const GuestImage& image) {
    // Reads queued by the completions themselves are delivered and counted too, since held_ is
    // looked at afresh each time.
    size_t n = 0;
    while (Deliver(image)) ++n;
    return n;
}

void SceneryArchive::StartThread(const GuestImage& image) {
    uint8_t* base = image.base();
    thread_ = std::thread([this, base] {
        for (;;) {
            Request request{};
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [this] { return stop_ || !held_.empty(); });
                // A stop request alone doesn't end the loop: reads still held are landed first,
                // and StopThread's join waits for them.
                if (held_.empty()) return;
                request = held_.front();
                held_.erase(held_.begin());
            }
            Land(request, base, kThreadStack);
        }
    });
}

void SceneryArchive::StopThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    queued_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SceneryArchive::Land(const Request& request, uint8_t* base, uint32_t stack) {
    std::vector<uint8_t> bytes;
    {
        // The bytes are copied under the lock, so a concurrent Serve can't change them during the
        // landing. An unknown id leaves them empty, and the completion is then called with r5 = 0.
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) bytes = file->second;
    }
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    if (size != 0) {
        // The bytes up to the top of the guest space, the rest from guest 0 on.
        const uint64_t room = (uint64_t{1} << 32) - request.buffer;
        // For a buffer at 0xFFFFFFF0 and 0x20 bytes, room is 0x10: 16 bytes go at the top and 16
        // at guest 0.
        const size_t first = static_cast<size_t>(std::min<uint64_t>(room, size));
        std::memcpy(base + request.buffer, bytes.data(), first);
        if (size > first) std::memcpy(base, bytes.data() + first, size - first);
    }
    if (request.callback != 0) {
        PPCContext ctx = MakeContext(stack);
        ctx.r3 = request.ticket;
        ctx.r4 = request.buffer;
        ctx.r5 = size;
        ctx.r6 = request.argument;
        ctx.lr = kCompletionSite;
        guest::CallIndirect(ctx, base, request.callback);
    }
    std::lock_guard lock(mutex_);
    landed_.push_back(request.ticket);
}

}  // namespace test_support::course_scenery
