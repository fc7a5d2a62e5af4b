// The buffer objects commands 11 and 12 bind, noted while the buffers log is
// on, and memcpy's copies into their headers.
#include "native/buffers/buffer_objects.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "native/buffers/buffers.h"
#include "native/buffers/memcpy_recording.h"
#include "native/flags.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using native::buffers::HeaderRanges;

// One copy, given by destination and size, and whether it touches a header. The test enters
// headers at 0x40001000 and 0x40001100, and the cases lie around the first.
struct HeaderCase {
    const char* name;
    uint32_t destination, size;
    bool into_header;
};

class HeaderCopies : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCopies, AreTheCopiesThatTouchTheHeadersBytes) {
    HeaderRanges headers;
    headers.Enter(0x40001000);
    headers.Enter(0x40001100);
    const HeaderCase& c = GetParam();
    // CountCopy both answers and counts: it returns a value when the copy overlaps an entered
    // header, and adds to the counts that TakeCounts hands out.
    const auto hit = headers.CountCopy(c.destination, c.size);
    EXPECT_EQ(hit.has_value(), c.into_header);
    EXPECT_EQ(headers.TakeCounts().into_headers, c.into_header ? 1u : 0u);
}

// The cases pin a header to 32 bytes, 0x40001000 to 0x4000101F. A copy of 16 bytes to 0x40000FF0
// ends just before it, while 17 bytes reach its first byte. The last case has a destination
// smaller than a header's length, where stepping back 32 bytes from it would wrap around.
INSTANTIATE_TEST_SUITE_P(Copies, HeaderCopies,
                         testing::Values(HeaderCase{"EndingAtTheHeadersStart", 0x40000FF0, 16, false},
                                         HeaderCase{"EndingOneByteIn", 0x40000FF0, 17, true},
                                         HeaderCase{"AtItsLastByte", 0x4000101F, 1, true},
                                         HeaderCase{"JustPastIt", 0x40001020, 16, false},
                                         HeaderCase{"OverTheWholeHeader", 0x40000F00, 0x200, true},
                                         HeaderCase{"NearTheBottomOfTheAddressSpace", 0x00000004, 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderCopyCounts, PhysicalCopiesAreCountedWithTheirBytesAndThenZeroed) {
    HeaderRanges headers;
    // The copies to 0xA0000000 and 0xE0000000 count as physical, 100 + 28 = 128 bytes. The one to
    // 0x40000000 does not, so its 1000 bytes must stay out of the sum.
    headers.CountCopy(0xA0000000, 100);
    headers.CountCopy(0xE0000000, 28);
    headers.CountCopy(0x40000000, 1000);
    const auto counts = headers.TakeCounts();
    EXPECT_EQ(counts.into_physical_views, 2u);
    EXPECT_EQ(counts.physical_bytes, 128u);
    // The first TakeCounts also reset the counts, so a second one with no copy in between finds
    // zero.
    EXPECT_EQ(headers.TakeCounts().into_physical_views, 0u);
}

// Binds buffer objects by writing a command's arguments to guest memory and passing them to
// OnCommandLogged, with the buffers log switched on for the fixture's lifetime.
class BufferObjectLog : public testing::Test {
protected:
    // Fills the three header words the log prints: the common word at +0, the data address at +24
    // and the size at +28, which ends the 32 bytes. The words between are left as they were.
    void WriteHeader(uint32_t object, uint32_t common, uint32_t data, uint32_t size) const {
        image_.Write<uint32_t>(object, common);
        image_.Write<uint32_t>(object + 24, data);
        image_.Write<uint32_t>(object + 28, size);
    }
    // Command 11: stream index, object, offset, stride.
    void BindVertexBuffer(uint32_t object) const {
        image_.Write<uint32_t>(kSlots, 1);
        image_.Write<uint32_t>(kSlots + 4, object);
        image_.Write<uint32_t>(kSlots + 8, 64);
        image_.Write<uint32_t>(kSlots + 12, 24);
        native::OnCommandLogged(image_.base(), 11, kSlots, 1);
    }

    // The table lives for the process: each test binds objects it never saw.
    static uint32_t FreshObject() {
        // The first object is at 0x40200100 and each next one 0x100 further, well clear of the
        // last one's 32 bytes. The fixed object at 0x40400000 would be reached only by the 8192nd
        // call.
        static uint32_t next = 0x40200000;
        next += 0x100;
        return next;
    }

    static constexpr uint32_t kSlots = 0x40100000;
    test_support::GuestImage image_;
    test_support::ScopedSwitch log_{FLAGS_native_renderer_log_buffers_storage_(), true};
};

TEST_F(BufferObjectLog, ANewObjectAndAChangedHeaderAreEachLoggedOnce) {
    test_support::LogFileCapture log;
    const uint32_t object = FreshObject();
    WriteHeader(object, 0x00000003, 0x1A000000, 4096);
    BindVertexBuffer(object);
    BindVertexBuffer(object);  // unchanged: no line
    // The data address and the size change while the common word stays the same. The log line
    // still prints all three pairs, so the unchanged word appears on both sides of its arrow.
    WriteHeader(object, 0x00000003, 0x1A010000, 2048);
    BindVertexBuffer(object);
    const std::string text = log.Text();
    EXPECT_NE(
        text.find(fmt::format("new vertex buffer {:08X}: +0 00000003 data 1A000000 size 4096 (stream 1, offset 64, "
                              "stride 24)",
                              object)),
        std::string::npos)
        << text;
    // The count of 3 includes the bind that found the change: the first bind, the silent repeat
    // and this one.
    EXPECT_NE(text.find(fmt::format("vertex buffer {:08X} changed: +0 00000003 -> 00000003, data 1A000000 -> 1A010000, "
                                    "size 4096 -> 2048 (after 3 binds)",
                                    object)),
              std::string::npos)
        << text;
    // The first and the last match being at the same position means that the text occurs exactly
    // once.
    EXPECT_EQ(text.find(fmt::format("new vertex buffer {:08X}", object)),
              text.rfind(fmt::format("new vertex buffer {:08X}", object)))
        << "one line for the new object";
}

TEST_F(BufferObjectLog, AnIndexBufferBindEntersItsHeaderForMemcpy) {
    test_support::LogFileCapture log;
    const uint32_t object = FreshObject();
    WriteHeader(object, 0x80000000, 0x1B000000, 512);
    image_.Write<uint32_t>(kSlots, object);
    native::OnCommandLogged(image_.base(), 12, kSlots, 1);
    // Offset 16 is in the middle of the header, in none of the words written above, so the whole
    // 32 bytes must have been entered. The answer is the header's start, not the address copied
    // to.
    const auto hit = native::buffers::Headers().CountCopy(object + 16, 4);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, object);
    // The newline right after the size shows that an index buffer's line has no stream, offset or
    // stride part.
    EXPECT_NE(log.Text().find(fmt::format("new index buffer {:08X}: +0 80000000 data 1B000000 size 512\n", object)),
              std::string::npos)
        << log.Text();
}

TEST_F(BufferObjectLog, MemcpyIntoAKnownHeaderIsLoggedWithItsWriter) {
    native::buffers::InstallRecorder();
    WriteHeader(0x40400000, 0, 0x1C000000, 64);
    image_.Write<uint32_t>(kSlots, 0x40400000);
    // The object has to be bound before the copy, since the bind is what enters its header. The
    // capture starts afterwards, so it is there for the copy's line.
    native::OnCommandLogged(image_.base(), 12, kSlots, 1);
    test_support::LogFileCapture log;
    PPCContext ctx = test_support::MakeContext();
    // The copy's arguments are the destination in r3, the source in r4 and the byte count in r5.
    // The destination is header + 24, so the 8 bytes cover the data address and the size. The link
    // register supplies the writer's address in the log line.
    ctx.r3 = 0x40400018;
    ctx.r4 = 0x40500000;
    ctx.r5 = 8;
    ctx.lr = 0x82123450;
    sub_825A7410(ctx, image_.base());
    EXPECT_NE(log.Text().find("native renderer: buffers: memcpy 40400018 <- 40500000, 8 bytes, from 82123450: into the "
                              "header of buffer 40400000"),
              std::string::npos)
        << log.Text();
}

TEST_F(BufferObjectLog, ABindOfObjectZeroNotesNothing) {
    test_support::LogFileCapture log;
    image_.Write<uint32_t>(kSlots, 0);
    native::OnCommandLogged(image_.base(), 12, kSlots, 1);
    native::OnCommandLogged(image_.base(), 13, kSlots, 1);  // another command notes nothing either
    EXPECT_EQ(log.Text().find("buffer 00000000"), std::string::npos);
    // Had a header been entered at address 0, it would cover 0x00 to 0x1F and this copy to 0x10
    // would hit it.
    EXPECT_FALSE(native::buffers::Headers().CountCopy(0x00000010, 4).has_value());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
