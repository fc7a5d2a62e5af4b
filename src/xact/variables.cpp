// XACT's variables and the fader natively: the same words as the translated
// functions of qel_recomp.1403.cpp, frames aside.
#include "xact/variables.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "records/xact.h"
#include "xact/guest_words.h"
#include "xact/node_pools.h"
#include "xact_variable_checks.h"

namespace xact {

// Builds, fills and tears down variable and fader records in guest memory. A variable is
// constructed first, linked to itself with an empty pool, and Init then ties it to an engine, a
// cue and a record. Destruction moves the pool's live nodes to its free list before the chunks go,
// and the deleting form does this for one variable or an array. The fader functions share no state
// with the variables; a constructed fader is in state 0, for which FaderStep answers 0.
void VariableConstruct(uint8_t* base, uint32_t v) {
    QEL_LOG_ONCE("sub_825C20B0 XACTVariable::XACTVariable");
    Put(base, v + variable::kValue, Word(base, kZeroWord));
    Put(base, v + variable::kNext, v);
    Put(base, v + variable::kPrevious, v);
    Put(base, v, variable::kClassTable);
    Put(base, v + variable::kEngine, 0);
    Put(base, v + variable::kRecord, 0);
    NodePoolConstruct(base, v + variable::kPool);
    Put(base, v + variable::kWord240, 0);
    Put(base, v + variable::kCue, 0);
    // 0xFFFF marks a variable without an index until Init stores one.
    guest::store_be<uint16_t>(base, v + variable::kIndex, 0xFFFF);
}

// Sets neither the list links nor the pool, so VariableConstruct has to run first. The record must
// be readable, since the starting value is copied from it.
void VariableInit(uint8_t* base, uint32_t v, uint32_t engine, uint32_t cue, uint32_t index, uint32_t record) {
    Put(base, v + variable::kEngine, engine);
    Put(base, v + variable::kRecord, record);
    Put(base, v + variable::kWord240, 0);
    guest::store_be<uint16_t>(base, v + variable::kIndex, static_cast<uint16_t>(index));
    Put(base, v + variable::kCue, cue);
    Put(base, v + variable::kValue, Word(base, record + variable::kRecordValue));
    QEL_LOG_ONCE("sub_825C1DE0 XACTVariable::Init");
}

uint32_t VariableDestruct(uint8_t* base, uint32_t v) {
    QEL_LOG_ONCE("sub_825C2128 XACTVariable::~XACTVariable");
    // The variable's own table goes in before the teardown and the base's after it, the order in
    // which nested C++ destructors run.
    Put(base, v, variable::kClassTable);
    const uint32_t p = v + variable::kPool;
    for (uint32_t n = Word(base, p + pool::kHead); n != 0;) {
        // Read before the next line reuses the same link for the free list.
        const uint32_t next = Word(base, n + node::kNext);
        Put(base, n + node::kNext, Word(base, p + pool::kFreeHead));
        // Pushing at the front reverses the order: live nodes A, B, C leave a free list of C, B,
        // A, ahead of what was free before.
        Put(base, p + pool::kFreeHead, n);
        Put(base, p + pool::kHead, next);
        n = next;
    }
    Put(base, p + pool::kTail, 0);
    Put(base, p + pool::kCount, 0);
    const uint32_t result = NodePoolFreeChunks(base, p);
    Put(base, v, variable::kBaseClassTable);
    return result;
}

std::optional<uint32_t> VariableDeletingDestruct(uint8_t* base, uint32_t v, uint32_t flags) {
    if ((flags & 2) == 0) {
        QEL_LOG_ONCE("sub_825C3EE0 XACTVariable::DeletingDestructor");
        VariableDestruct(base, v);
        if (flags & 1) memory::crt::XMemFree(v, variable::kSingleAttributes);
        return v;
    }
    // An array's block starts one word before its first variable, and that word is the count.
    const uint32_t block = v - 4;
    // The size the translated form asks the heap for; a block the native heap
    // does not own goes to the title's own query there.
    const std::optional<uint32_t> size = memory::crt::Msize(block);
    if (!size) return std::nullopt;
    QEL_LOG_ONCE("sub_825C3EE0 XACTVariable::DeletingDestructor");
    const uint32_t count = Word(base, block);
    // The count decides how far the loop walks, so it is held against the block's size first. On a
    // mismatch nothing is destroyed or freed, and the block is still returned.
    if (!xact_variable_checks::CountFits(count, *size)) {
        xact_variable_checks::ReportCount(count, v, *size);
        return block;
    }
    // Last to first, as C++ destroys arrays: a count of 3 visits 2, 1, 0. The signed index lets a
    // count of 0 skip the loop.
    for (int32_t k = static_cast<int32_t>(count) - 1; k >= 0; --k) {
        VariableDestruct(base, v + variable::kSize * static_cast<uint32_t>(k));
    }
    if (flags & 1) memory::crt::XMemFree(block, variable::kArrayAttributes);
    return block;
}

void FaderConstruct(uint8_t* base, uint32_t f) {
    const uint32_t one = Word(base, kOneWord);
    Put(base, f, fader::kClassTable);
    Put(base, f + fader::kValue, one);
    guest::store_be<uint16_t>(base, f + fader::kHalf8, 0);
    Put(base, f + fader::kWord12, 0);
    Put(base, f + fader::kState, 0);
    Put(base, f + fader::kTarget, one);
    QEL_LOG_ONCE("sub_825CC0A0 XACTFader::XACTFader");
}

void FaderDestruct(uint8_t* base, uint32_t f) {
    Put(base, f, fader::kClassTable);
    QEL_LOG_ONCE("sub_825CC0D0 XACTFader::~XACTFader");
}

std::optional<uint32_t> FaderStep(uint8_t* base, uint32_t f) {
    const uint32_t state = Word(base, f + fader::kState);
    if (state == 1 || state == 2) return std::nullopt;
    QEL_LOG_ONCE("sub_825CC1D0 XACTFader::Step");
    return 0u;
}

}  // namespace xact
