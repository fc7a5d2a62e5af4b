#include "model_animation/primitive_drawer_natives.h"

#include <optional>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "records/primitive_drawer.h"

namespace model_animation {

namespace pd = primitive_drawer;

bool PrimitiveDrawerConstruct(uint8_t* base, uint32_t drawer) {
    // qel-fix: the translated constructor takes its cell through the title's
    // operator new, which reaches the native heap only while the standard
    // library's allocators are native; the native form takes the same heap.
    if (!memory::CrtHeapActive()) return false;
    const std::optional<uint32_t> cell = memory::crt::OperatorNew(base, pd::kCellSize);
    if (!cell || *cell == 0) return false;
    QEL_LOG_ONCE("sub_825A1378 PrimitiveDrawer::PrimitiveDrawer");
    guest::store_be<uint32_t>(base, drawer + pd::kVtable, pd::kTable);
    guest::store_be<uint32_t>(base, drawer + pd::kCell, *cell);
    return true;
}

void RecordClear(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_825A18D8 RecordClear");
    guest::store_be<uint32_t>(base, record + pd::kClearDepth, guest::load_be<uint32_t>(base, pd::kClearDepthWord));
    guest::store_be<uint32_t>(base, record + pd::kClearSecond, 0);
    guest::store_be<uint32_t>(base, record + pd::kClearThird, 0);
}

}  // namespace model_animation
