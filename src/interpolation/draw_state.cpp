#include "interpolation/draw_state.h"

#include <utility>

#include "guest/byte_order.h"

namespace interpolation {

DrawState& DrawState::Get() {
    static DrawState state;
    return state;
}

void DrawState::OnMultiply(unsigned char* base, unsigned int out, unsigned int a, unsigned int b,
                           unsigned int site) {
    if (!OnHeldThread()) return;
    NotedProduct noted{out, a, b, site, {}, {}};
    for (uint32_t k = 0; k < 16; ++k) {
        noted.a_words[k] = guest::load_be<float>(base, a + 4 * k);
        noted.b_words[k] = guest::load_be<float>(base, b + 4 * k);
    }
    products_.push_back(noted);
}

void DrawState::OnCopy(unsigned char*, unsigned int dst, unsigned int src, unsigned int site) {
    if (!OnHeldThread()) return;
    copies_.push_back({dst, src, site});
}

void DrawState::HoldThread(std::thread::id thread) { held_.store(thread, std::memory_order_release); }

std::vector<NotedProduct> DrawState::TakeProducts() { return std::exchange(products_, {}); }

std::vector<NotedCopy> DrawState::TakeCopies() { return std::exchange(copies_, {}); }

}  // namespace interpolation
