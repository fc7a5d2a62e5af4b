// "shaders.bin" on disk: made when missing, replaced when written for
// another device or in another version, its damaged tail cut off with one
// line, appended to record by record (a translation only when the validator
// takes its module), and never a file elsewhere touched through it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/shader_cache/disk_cache_read.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_cache_state.h"
#include "shader_cache/disk_image.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"
#include "support/text_count.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

using native::ShaderCache;
using test_support::Occurrences;
using test_support::ReadAll;

// Building the vector from the string's iterators keeps zero bytes, of which the header and
// records hold many, so the result can be compared with other byte vectors directly.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string text = ReadAll(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// With its defaults this is the header a fresh file must equal. A case passes other features or
// another translator to get a header of the right shape that must still be turned away.
std::vector<uint8_t> HeaderBytes(const native::ShaderFeatures& features = SmallDevice(),
                                 uint64_t translator = native::TranslatorIdentity()) {
    const native::ShaderDiskHeader header = native::MakeShaderDiskHeader(features, translator);
    return std::vector<uint8_t>(header.begin(), header.end());
}

// Encodes to 32 bytes, so a sealed record of it takes 8 + 32 + 16 = 56 bytes in the file. The
// sizes expected further down rest on that.
std::vector<uint8_t> InterfaceBody() {
    ShaderCache::Interface interface;
    interface.interpolator_mask = 0x3;
    return native::EncodeInterfaceRecord(native::InterfaceKey{1, 2, 3, 4}, interface);
}

// The order of the members matters: path_ is built from folder_, and since destruction runs
// backwards, cache_ is destroyed before folder_ is.
class ShaderDiskFileTest : public testing::Test {
protected:
    // The capture lasts for this call alone, so a test that checks what a later append logs needs
    // a capture of its own. Calling this again replaces the cache of the earlier call.
    std::string Open(const std::filesystem::path& path, const native::ShaderFeatures& features = SmallDevice()) {
        test_support::LogFileCapture log;
        cache_ = std::make_unique<ShaderCache>(features);
        cache_->OpenDiskCache(path);
        return log.Text();
    }
    test_support::TempFolder folder_{"qel_shader_disk"};
    std::filesystem::path path_ = folder_.path() / "shaders.bin";
    std::unique_ptr<ShaderCache> cache_;
};

TEST_F(ShaderDiskFileTest, AMissingFileIsMadeWithAFreshHeader) {
    const std::string log = Open(path_);
    // The file is read back while the cache still has it open, so this also shows that the header
    // doesn't linger in a stdio buffer.
    EXPECT_EQ(FileBytes(path_), HeaderBytes());
    EXPECT_EQ(Occurrences(log, "native renderer: shader disk cache " + path_.string() +
                                   ": 0 translations and 0 interfaces loaded\n"),
              1u);
    EXPECT_EQ(Occurrences(log, "replaced"), 0u);
    // Appends go through this handle. A null one means that the cache runs without a disk file,
    // which the other checks here would not tell.
    EXPECT_NE(cache_->state().disk_file, nullptr);
}

// A starting content for "shaders.bin" from which nothing may be kept.
struct ReplacedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // False for the empty file: its header is written like the others', but the log treats it as a
    // new file and doesn't speak of a replaced one.
    bool reported_as_replaced;
};
// GoogleTest finds this through the type's namespace and prints the name with a failing case.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const ReplacedCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class ShaderDiskReplacedTest : public ShaderDiskFileTest, public testing::WithParamInterface<ReplacedCase> {};

TEST_P(ShaderDiskReplacedTest, StartsAgainFromAFreshHeader) {
    const ReplacedCase& c = GetParam();
    folder_.Write("shaders.bin", c.bytes);
    const std::string log = Open(path_);
    EXPECT_EQ(FileBytes(path_), HeaderBytes());
    EXPECT_EQ(Occurrences(log, "0 translations and 0 interfaces loaded (old or other device's file replaced)\n"),
              c.reported_as_replaced ? 1u : 0u);
    // The newline straight after "loaded" keeps this search from matching the longer "replaced"
    // message, so for a given case one of the two counts is 1 and the other 0.
    EXPECT_EQ(Occurrences(log, "0 translations and 0 interfaces loaded\n"), c.reported_as_replaced ? 0u : 1u);
    // A cache that failed to write would report 0 and 0 loaded as well, so the failure message has
    // to be ruled out separately.
    EXPECT_EQ(Occurrences(log, "can't write"), 0u);
}

// Meant for counts up to the header's 24 bytes; a larger one would pad with zeros instead of
// cutting.
std::vector<uint8_t> FirstBytesOfTheHeader(size_t count) {
    std::vector<uint8_t> bytes = HeaderBytes();
    bytes.resize(count);
    return bytes;
}

// The 16-byte header the program wrote before it named the translator.
std::vector<uint8_t> VersionOneHeader() {
    std::vector<uint8_t> bytes = FirstBytesOfTheHeader(16);
    // The version is the little-endian word at byte 4, after the four bytes of magic.
    PutLe32(bytes, 4, 1);
    return bytes;
}

// The header the program wrote before its records ended with checks, and a
// record of that layout.
std::vector<uint8_t> VersionTwoFile() {
    std::vector<uint8_t> bytes = HeaderBytes();
    PutLe32(bytes, 4, 2);
    DiskImage image;
    // Raw writes the length it is given and adds no check. The 32 here counts the payload alone,
    // where a sealed record of the same body would say 48.
    image.Raw(2, 32, InterfaceBody());
    // A DiskImage starts with a header of its own, which is skipped here so that the record
    // directly follows the version 2 header.
    bytes.insert(bytes.end(), image.bytes().begin() + native::kShaderDiskHeaderSize, image.bytes().end());
    return bytes;
}

// Puts a well-formed record behind whatever header it gets, of 24 bytes or 16. The record gives
// the parser something to load, so a count of 0 shows that the header alone turned the file away.
std::vector<uint8_t> WithRecord(std::vector<uint8_t> header) {
    DiskImage image;
    image.Record(2, InterfaceBody());
    header.insert(header.end(), image.bytes().begin() + native::kShaderDiskHeaderSize, image.bytes().end());
    return header;
}

// The cases go from files too short for a header, through headers that differ in the range, a
// feature, the translator or the version, to bytes that are no cache at all. The names become
// parts of test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ShaderDiskReplacedTest,
    testing::Values(ReplacedCase{"EmptyFile", {}, false}, ReplacedCase{"OneByte", {'Q'}, true},
                    ReplacedCase{"FifteenBytesOfTheHeader", FirstBytesOfTheHeader(15), true},
                    ReplacedCase{"AnotherStorageBufferRange",
                                 WithRecord(HeaderBytes({.max_storage_buffer_range = 0x10000000,
                                                         .clip_distance = true,
                                                         .cull_distance = true})),
                                 true},
                    ReplacedCase{"AnotherFeature",
                                 WithRecord(HeaderBytes({.max_storage_buffer_range = 0x8000000,
                                                         .clip_distance = true,
                                                         .cull_distance = false})),
                                 true},
                    ReplacedCase{"AnotherTranslator",
                                 WithRecord(HeaderBytes(SmallDevice(), native::TranslatorIdentity() + 1)), true},
                    ReplacedCase{"AVersionOneFile", WithRecord(VersionOneHeader()), true},
                    ReplacedCase{"AVersionTwoFile", VersionTwoFile(), true},
                    ReplacedCase{"NotAShaderCache", std::vector<uint8_t>(100, 'x'), true}),
    [](const testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.name); });

TEST_F(ShaderDiskFileTest, ADamagedTailIsCutOffWithOneLineAndTheRecordsBeforeItStay) {
    DiskImage image;
    image.Record(1, native::EncodeTranslationRecord(SampleKey(), SampleShader()));
    image.Record(2, InterfaceBody());
    // Where the third record will start, and so the length the file must be cut back to.
    const size_t good = image.bytes().size();
    image.Record(2, InterfaceBody());
    // The third record is 56 bytes long. Without its last 3 it leaves the 53 bytes that the log
    // line must report, although its head and payload are complete.
    image.bytes().resize(image.bytes().size() - 3);  // a crash during the last append
    folder_.Write("shaders.bin", image.bytes());

    const std::string log = Open(path_);
    EXPECT_EQ(std::filesystem::file_size(path_), good);
    EXPECT_EQ(Occurrences(log, "native renderer: shader disk cache " + path_.string() + ": damaged record at byte " +
                                   std::to_string(good) + "; 53 bytes cut off\n"),
              1u);
    EXPECT_EQ(Occurrences(log, "1 translations and 1 interfaces loaded\n"), 1u);
    EXPECT_EQ(cache_->state().waiting.size(), 1u);
    EXPECT_EQ(cache_->state().interfaces.size(), 1u);

    // The next append follows the last good record.
    cache_->state().Append(native::DiskRecord::kInterface, InterfaceBody());
    // The appended record adds its head, payload and check. Had the position stayed at the old end
    // of the file, a gap of 53 bytes would push the size higher.
    EXPECT_EQ(std::filesystem::file_size(path_), good + 8 + 32 + 16);
}

TEST_F(ShaderDiskFileTest, AFilePastTheReadLimitIsNotReadButStartedAgain) {
    // A file of this device's header with a good record, grown one byte past
    // what is read (the rest a hole, so it costs no disk).
    folder_.Write("shaders.bin", WithRecord(HeaderBytes()));
    // The size alone decides here: the header matches and the first record is good, so a cache
    // that read the file would load one interface.
    std::filesystem::resize_file(path_, native::kMostDiskCacheFileBytes + 1);
    const std::string log = Open(path_);
    EXPECT_EQ(Occurrences(log, "native renderer: shader disk cache " + path_.string() +
                                   ": more than 256 MiB; starting over\n"),
              1u);
    EXPECT_EQ(Occurrences(log, "0 translations and 0 interfaces loaded (old or other device's file replaced)\n"), 1u);
    EXPECT_EQ(FileBytes(path_), HeaderBytes());
    // Shows that the good record at the start was dropped along with the rest and not loaded
    // before the limit was noticed.
    EXPECT_TRUE(cache_->state().interfaces.empty());
    EXPECT_NE(cache_->state().disk_file, nullptr);
}

TEST_F(ShaderDiskFileTest, AGoodFileIsKeptAsItIs) {
    DiskImage image;
    image.Record(2, InterfaceBody());
    folder_.Write("shaders.bin", image.bytes());
    const std::string log = Open(path_);
    // Equal bytes mean that opening neither rewrote the header nor added or dropped a record.
    EXPECT_EQ(FileBytes(path_), image.bytes());
    EXPECT_EQ(Occurrences(log, "0 translations and 1 interfaces loaded\n"), 1u);
    EXPECT_EQ(Occurrences(log, "cut off"), 0u);
}

TEST_F(ShaderDiskFileTest, ALinkToAnotherFileIsNeitherReadNorReplaced) {
    const std::vector<uint8_t> users_file = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    folder_.Write("notes.txt", users_file);
    // Opening path_ in the ordinary way would follow the link, and writing a fresh header there
    // would destroy the notes.
    std::filesystem::create_symlink(folder_.path() / "notes.txt", path_);
    const std::string log = Open(path_);
    EXPECT_EQ(FileBytes(folder_.path() / "notes.txt"), users_file);
    EXPECT_EQ(Occurrences(log, "native renderer: shader disk cache: can't write " + path_.string() + "\n"), 1u);
    // After the refusal the cache goes without a disk file, so later appends can't reach the
    // link's target either.
    EXPECT_EQ(cache_->state().disk_file, nullptr);
}

TEST_F(ShaderDiskFileTest, ALinkToAGoodCacheIsNotCutEither) {
    DiskImage image;
    image.Record(2, InterfaceBody());
    image.bytes().push_back(9);  // a damaged tail that a plain file would lose
    folder_.Write("elsewhere.bin", image.bytes());
    std::filesystem::create_symlink(folder_.path() / "elsewhere.bin", path_);
    // The log is of no interest here. What counts is that the target keeps its last byte, as a cut
    // made through the link would remove it.
    Open(path_);
    EXPECT_EQ(FileBytes(folder_.path() / "elsewhere.bin"), image.bytes());
}

TEST_F(ShaderDiskFileTest, AFolderInThePlaceOfTheFileLeavesNoDiskCache) {
    // The inner folder makes path_ a folder with content, so a replacement that cleared the way by
    // deleting everything at path_ would show in the check below.
    std::filesystem::create_directories(path_ / "inside");
    const std::string log = Open(path_);
    EXPECT_TRUE(std::filesystem::is_directory(path_ / "inside"));
    EXPECT_EQ(Occurrences(log, "can't write " + path_.string() + "\n"), 1u);
    EXPECT_EQ(Occurrences(log, "0 translations and 0 interfaces loaded\n"), 1u);
}

TEST_F(ShaderDiskFileTest, AFolderThatDoesNotExistLeavesNoDiskCacheAndTheCacheWorksOn) {
    // The parent folder is missing, not just the file. The cache is expected not to create it.
    const std::filesystem::path path = folder_.path() / "missing" / "shaders.bin";
    const std::string log = Open(path);
    EXPECT_EQ(Occurrences(log, "native renderer: shader disk cache: can't write " + path.string() + "\n"), 1u);
    EXPECT_EQ(cache_->state().disk_file, nullptr);
    // Append must accept a null disk_file and return without effect, since the cache calls for no
    // check by its user before an append.
    cache_->state().Append(native::DiskRecord::kInterface, InterfaceBody());  // nothing to write to
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ShaderDiskFileTest, AFailedAppendStopsTheWritesWithOneLine) {
    Open(path_);
    test_support::LogFileCapture log;
    // Closed by hand because the next line overwrites the pointer, which would otherwise leak the
    // handle of the real file.
    std::fclose(cache_->state().disk_file);
    // On Linux every write to /dev/full fails with "no space left". With buffered output the
    // failure may appear only at the flush, so Append has to look at that result too.
    cache_->state().disk_file = std::fopen("/dev/full", "w");
    ASSERT_NE(cache_->state().disk_file, nullptr);
    cache_->state().Append(native::DiskRecord::kInterface, InterfaceBody());
    // The first failure sets disk_file to null, so this second append finds nothing to write to
    // and logs nothing. That is how the count stays at 1.
    cache_->state().Append(native::DiskRecord::kInterface, InterfaceBody());
    EXPECT_EQ(Occurrences(log.Text(), "native renderer: shader disk cache: write failed; not writing more\n"), 1u);
    EXPECT_EQ(cache_->state().disk_file, nullptr);
}

TEST_F(ShaderDiskFileTest, ATranslationIsWrittenOnlyWhenTheValidatorTakesItsModule) {
    Open(path_);
    test_support::LogFileCapture log;
    native::TranslatedShader outline = SampleShader();  // the outline of a module, which no validator takes
    // AppendTranslation runs the validator before it writes, unlike the plain Append used for
    // interfaces. A refused module leaves the file at its bare header.
    cache_->state().AppendTranslation(SampleKey(), outline);
    EXPECT_EQ(FileBytes(path_), HeaderBytes());
    EXPECT_EQ(
        Occurrences(log.Text(), "native renderer: shader disk cache: pixel shader 1122334455667788 not written: "),
        1u);

    native::TranslatedShader whole = SampleShader();
    whole.spirv = EmptyFragmentShader();
    cache_->state().AppendTranslation(SampleKey(), whole);
    DiskImage expected;
    expected.Record(1, native::EncodeTranslationRecord(SampleKey(), whole));
    EXPECT_EQ(FileBytes(path_), expected.bytes());
    // The capture spans both appends, so a count still at 1 means that the valid module added no
    // message.
    EXPECT_EQ(Occurrences(log.Text(), "not written"), 1u);
}

TEST_F(ShaderDiskFileTest, AnAppendedRecordIsOnDiskAtOnce) {
    Open(path_);
    const std::vector<uint8_t> body = InterfaceBody();
    cache_->state().Append(native::DiskRecord::kInterface, body);
    DiskImage expected;
    expected.Record(2, body);
    EXPECT_EQ(FileBytes(path_), expected.bytes());  // flushed while the cache still holds the file
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

// ---- Reading a cache file whole, up to a limit ----

TEST(DiskCacheRead, AFileOfExactlyTheLimitIsReadWhole) {
    // The edge of the limit: 1000 bytes under a limit of 1000 are accepted, and one byte more is
    // refused in the next test.
    test_support::TempFolder folder("qel_disk_read");
    folder.Write("cache.bin", std::vector<uint8_t>(1000, 7));
    const native::DiskCacheRead read = native::ReadDiskCacheFile(folder.path() / "cache.bin", 1000);
    EXPECT_FALSE(read.too_large);
    EXPECT_EQ(read.bytes, std::vector<uint8_t>(1000, 7));
}

TEST(DiskCacheRead, OneBytePastTheLimitKeepsNothing) {
    test_support::TempFolder folder("qel_disk_read");
    folder.Write("cache.bin", std::vector<uint8_t>(1001, 7));
    const native::DiskCacheRead read = native::ReadDiskCacheFile(folder.path() / "cache.bin", 1000);
    EXPECT_TRUE(read.too_large);
    // The result is all or nothing. A shortened prefix would look to the parser like a file with a
    // damaged tail.
    EXPECT_TRUE(read.bytes.empty());
}

TEST(DiskCacheRead, AFileWithoutASizeThatNeverEndsIsReadOnlyToTheLimit) {
    // A character device reports no size; the reading itself stops.
    const native::DiskCacheRead read = native::ReadDiskCacheFile("/dev/zero", 200000);
    // Here too_large can't come from a size asked for beforehand. The reader has to count what it
    // gets and stop once it passes 200000 bytes.
    EXPECT_TRUE(read.too_large);
    EXPECT_TRUE(read.bytes.empty());
}

TEST(DiskCacheRead, AMissingFileIsNoBytesAndNotTooLarge) {
    // Uses the default limit. A missing file gives the same empty bytes as one past the limit, so
    // too_large is what tells the two apart.
    const native::DiskCacheRead read = native::ReadDiskCacheFile("/nonexistent/qel/cache.bin");
    EXPECT_FALSE(read.too_large);
    EXPECT_TRUE(read.bytes.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test
