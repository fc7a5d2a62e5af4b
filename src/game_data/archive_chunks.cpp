#include "game_data/archive_chunks.h"

#include <ucl/ucl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "game_data/archive_layout.h"
#include "game_data/guest_read.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace game_data::archive {
namespace {

// A byte-wise big-endian word: chunk fields need not be aligned.
uint32_t FieldAt(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

void ReportTruncatedRun(uint32_t source, uint64_t pos, uint64_t need, uint64_t limit) {
    base::Log(base::LogLevel::kError,
              "archive chunks: the run at {:08X} needs {} bytes at +{} but only {} were read; unpacking stops",
              source, need, pos, limit);
}

void ReportShortCompressedChunk(uint32_t source, uint64_t pos, uint32_t stored, uint32_t size) {
    base::Log(base::LogLevel::kError,
              "archive chunks: refused a compressed chunk of {} bytes (for {}) at {:08X}+{}: it can't hold its first "
              "control word; unpacking stops",
              stored, size, source, pos);
}

void ReportDestinationPastTheTop(uint32_t destination, uint32_t capacity) {
    base::Log(base::LogLevel::kError,
              "archive chunks: refused to unpack {} bytes at {:08X}: the range passes the top of guest memory",
              capacity, destination);
}

void DecompressChunk(uint8_t* base, uint32_t from, uint32_t stored, uint32_t to, uint32_t size, uint64_t bound,
                     uint32_t source, uint64_t pos) {
    const uint8_t* in = base + from;
    // qel-fix: the decompressor reads its control words 4 bytes at a time and
    // may fetch up to 4 bytes past the chunk; when those bytes are not there
    // to read (the end of what was read, or the top of guest memory), it
    // works on a copy with zeros after the chunk.
    std::vector<uint8_t> padded;
    if (uint64_t{from} + stored + kControlWordBytes > bound) {
        padded.assign(uint64_t{stored} + kControlWordBytes, 0);
        std::memcpy(padded.data(), in, stored);
        in = padded.data();
    }
    ucl_uint produced = size;
    const int status = ucl_nrv2b_decompress_safe_le32(in, stored, base + to, &produced, nullptr);
    if (status != UCL_E_OK && base::LevelEnabled(base::LogLevel::kError))
        base::Log(base::LogLevel::kError,
                  "archive chunks: a chunk of {} bytes at {:08X}+{} didn't unpack (UCL status {})", stored, source, pos,
                  status);
}

bool UnpackChunks(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source, uint32_t capacity,
                  uint64_t source_bytes) {
    // All size arithmetic in 64 bits: a hostile size cannot wrap a bound.
    if (uint64_t{destination} + capacity > kWindowEnd) {
        ReportDestinationPastTheTop(destination, capacity);
        return false;
    }
    const uint64_t limit = std::min<uint64_t>(source_bytes, kWindowEnd - source);
    const uint8_t* in = base + source;
    uint64_t total = 0;
    uint64_t pos = kChunkRunStart;
    for (;;) {
        if (pos + 4 > limit) {
            ReportTruncatedRun(source, pos, 4, limit);
            return false;
        }
        const uint32_t size = FieldAt(in + pos);
        pos += 4;
        if (size == 0) return total == capacity;
        if (pos + 4 > limit) {
            ReportTruncatedRun(source, pos, 4, limit);
            return false;
        }
        const uint32_t stored = FieldAt(in + pos);
        pos += 4;
        if (pos + stored > limit) {
            ReportTruncatedRun(source, pos, stored, limit);
            return false;
        }
        if (stored < size) {
            if (total + size > capacity) return false;
            // qel-fix: a compressed chunk shorter than one control word is
            // refused; the title unpacked it from the bytes after it and
            // counted its declared size as produced.
            if (stored < kControlWordBytes) {
                ReportShortCompressedChunk(source, pos, stored, size);
                return false;
            }
            DecompressChunk(base, static_cast<uint32_t>(source + pos), stored, static_cast<uint32_t>(destination + total),
                            size, uint64_t{source} + limit, source, pos);
            total += size;
        } else {
            if (total + stored > capacity) return false;
            const uint64_t saved_lr = ctx.lr, saved_r1 = ctx.r1;
            ctx.r3 = destination + total;
            ctx.r4 = source + pos;
            ctx.r5 = stored;
            ctx.lr = 0x822946E8;
            sub_825A7410(ctx, base);
            ctx.lr = saved_lr;
            ctx.r1 = saved_r1;
            total += stored;
        }
        pos += stored;
    }
}

}  // namespace game_data::archive
