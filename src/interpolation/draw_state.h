// The interpolation's draw state: the one object that every matrix product
// and copy the title forms is reported to. Until the frame pacing takes it
// over it notes products and copies only on the thread it holds (none at
// start), and writes no guest memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace interpolation {

// A product out = a x b as the title formed it, with its operands' words as
// they were when it was reported.
struct NotedProduct {
    uint32_t out, a, b;
    uint32_t site;  // the call-site tag: the caller's return address
    float a_words[16];
    float b_words[16];
};

struct NotedCopy {
    uint32_t dst, src;
    uint32_t site;
};

class DrawState {
public:
    // The one draw state, made on first use by whichever caller comes first.
    static DrawState& Get();

    // Returns at once unless it runs on the held thread; there it copies the
    // sixteen words of a and of b from guest memory and notes out = a x b
    // under the tag `site`.
    void OnMultiply(unsigned char* base, unsigned int out, unsigned int a, unsigned int b, unsigned int site);
    // The same for a whole-matrix copy.
    void OnCopy(unsigned char* base, unsigned int dst, unsigned int src, unsigned int site);

    // The thread whose products are noted; the notes are kept and taken on it.
    void HoldThread(std::thread::id thread);
    std::vector<NotedProduct> TakeProducts();
    std::vector<NotedCopy> TakeCopies();

    // The thread held now: the one that last announced a draw.
    std::thread::id HeldThread() const { return held_.load(std::memory_order_acquire); }

    // The guest address of the message handler running now (0 between handlers).
    void SetHandler(uint32_t handler) { handler_.store(handler, std::memory_order_relaxed); }
    uint32_t Handler() const { return handler_.load(std::memory_order_relaxed); }

private:
    DrawState() = default;
    bool OnHeldThread() const { return held_.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    std::atomic<std::thread::id> held_{};
    std::atomic<uint32_t> handler_{0};
    std::vector<NotedProduct> products_;
    std::vector<NotedCopy> copies_;
};

}  // namespace interpolation
