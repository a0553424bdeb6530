/*
 * Checks how ConfigFileUnpack turns a package into named entries, using packages that the fixture
 * helpers build in memory. A package is a 16-bit header end H, then records of name length, name
 * and data length L, then the data areas in record order. Construction walks the records and
 * throws on a damaged header, while an entry is range-checked and decompressed only when it is
 * requested. The tests follow that split: header errors are expected from the constructor, entry
 * errors from the getters, and an unknown name gives nullopt instead of an error.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ConfigFileUnpack.h"
#include "engine/services/FileSystem.h"
#include "tests/config/PackageFixture.h"

using packagefixture::AppendLE;
using packagefixture::Bytes;
using packagefixture::CompressedArea;
using packagefixture::CompressedPackage;
using packagefixture::Header;
using packagefixture::Package;
using packagefixture::Record;

namespace {

std::vector<std::uint8_t> Filler(std::size_t size)
{
    return std::vector<std::uint8_t>(size, 0xAB);
}

// The ASSERT has to come first because the lines after it dereference the iterator. It leaves only
// this helper, so the calling test goes on after a missing name.
void ExpectRange(const ConfigFileUnpack& unpack, const std::string& name, std::int64_t start,
                 std::int64_t length)
{
    const auto found = unpack.FilesData().find(name);
    ASSERT_NE(found, unpack.FilesData().end()) << name;
    EXPECT_EQ(found->second.start, start) << name;
    EXPECT_EQ(found->second.length, length) << name;
}

}  // namespace

TEST(ConfigFileUnpack, ReadsTheTwoEntryExampleHeader)
{
    const auto package = Package({{"GAMECFG.json", Filler(100)}, {"textConfig.txt", Filler(250)}});
    ASSERT_EQ(package.size(), 390u);
    const std::vector<std::uint8_t> head(package.begin(), package.begin() + 40);
    // Numbers are little-endian. 0x28 is H = 2 + (2 + 12 + 4) + (2 + 14 + 4) = 40, 0x0C and 0x0E
    // are the name lengths, and 0x64 and 0xFA are the data lengths 100 and 250.
    std::vector<std::uint8_t> expected = {0x28, 0x00, 0x0C, 0x00};
    const std::string first = "GAMECFG.json";
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), {0x64, 0x00, 0x00, 0x00, 0x0E, 0x00});
    const std::string second = "textConfig.txt";
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), {0xFA, 0x00, 0x00, 0x00});
    ASSERT_EQ(head, expected);

    const ConfigFileUnpack unpack(package);
    EXPECT_EQ(unpack.GetFileList(), (std::vector<std::string>{"GAMECFG.json", "textConfig.txt"}));
    // Ranges count from the start of the file, not from the end of the header: the first area
    // begins at H = 40, the second at 40 + 100 = 140.
    ExpectRange(unpack, "GAMECFG.json", 40, 100);
    ExpectRange(unpack, "textConfig.txt", 140, 250);
    EXPECT_EQ(unpack.BinData(), package);
}

TEST(ConfigFileUnpack, ReturnsEntriesAsBytesAndText)
{
    const std::string json = R"({"data":[{"id":1,"name":"金灵根"}]})";
    const std::string text = "TXT_A:甲\nTXT_B:乙\n";
    const ConfigFileUnpack unpack(
        CompressedPackage({{"RoleSpiritRoot.json", json}, {"textConfig.txt", text}}));
    EXPECT_EQ(unpack.TryGetFileText("RoleSpiritRoot.json"), json);
    EXPECT_EQ(unpack.TryGetFileBytes("textConfig.txt"), Bytes(text));
    // Every request decodes anew and gives the same result.
    EXPECT_EQ(unpack.TryGetFileText("textConfig.txt"), text);
    EXPECT_EQ(unpack.TryGetFileText("textConfig.txt"), text);
    // Text is decoded as UTF-8, invalid sequences as U+FFFD; the bytes stay as they are.
    const ConfigFileUnpack invalid(CompressedPackage({{"bad.txt",
                                                       "a\xFF"
                                                       "b"}}));
    // The literals are split because a hex escape takes in every hex digit that follows, and the
    // letter b is one.
    EXPECT_EQ(invalid.TryGetFileText("bad.txt"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(invalid.TryGetFileBytes("bad.txt"), Bytes("a\xFF"
                                                        "b"));
    // Names are compared exactly.
    EXPECT_EQ(unpack.TryGetFileText("textconfig.txt"), std::nullopt);
    EXPECT_EQ(unpack.TryGetFileBytes("RoleSpiritRoot"), std::nullopt);
}

TEST(ConfigFileUnpack, RoundTripsEveryEntryWrittenWithCompress)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i) {
        std::string content;
        // Sizes run from 0 to 11 * 400 = 4400 bytes. The values include zero bytes and sequences
        // that are not UTF-8, so the entries are compared as bytes, not as text.
        for (int j = 0; j < i * 400; ++j) {
            content += static_cast<char>((j * 7 + i) % 251);
        }
        files.emplace_back("file" + std::to_string(i) + ".bytes", content);
    }
    const ConfigFileUnpack unpack(CompressedPackage(files));
    ASSERT_EQ(unpack.GetFileList().size(), files.size());
    for (const auto& [name, content] : files) {
        EXPECT_EQ(unpack.TryGetFileBytes(name), Bytes(content)) << name;
    }
}

TEST(ConfigFileUnpack, EmptyPackageHasNoEntries)
{
    const ConfigFileUnpack unpack(std::vector<std::uint8_t>{0x02, 0x00});
    EXPECT_TRUE(unpack.GetFileList().empty());
    EXPECT_TRUE(unpack.FilesData().empty());
    EXPECT_EQ(unpack.TryGetFileText("GAMECFG.json"), std::nullopt);
    EXPECT_EQ(unpack.TryGetFileBytes(""), std::nullopt);
}

TEST(ConfigFileUnpack, HeaderEndOutsideTheSignedFieldFindsNoEntries)
{
    // H above 32767 reads as negative, H of 0 or 1 lies before the first record: no entries.
    for (int headerEnd : {0x8000, 0xFFFF, 0, 1}) {
        // 0x8000 reads as -32768 and 0xFFFF as -1. The file has 20 + 100 = 120 bytes, so an
        // unsigned reading of these two would put H past its end and count as a damaged header.
        auto package = Header({{"GAMECFG.json", 100}}, headerEnd);
        package.resize(package.size() + 100);
        const ConfigFileUnpack unpack(package);
        EXPECT_TRUE(unpack.GetFileList().empty()) << headerEnd;
    }
}

TEST(ConfigFileUnpack, LaterDuplicateWinsAndOffsetsAdvanceOverEveryRecord)
{
    const auto package = Package({{"a.txt", CompressedArea("first a")},
                                  {"b.txt", CompressedArea("b")},
                                  {"a.txt", CompressedArea("second a")},
                                  {"c.txt", CompressedArea("c")}});
    const ConfigFileUnpack unpack(package);
    EXPECT_EQ(unpack.GetFileList(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(unpack.TryGetFileText("a.txt"), "second a");
    EXPECT_EQ(unpack.TryGetFileText("b.txt"), "b");
    EXPECT_EQ(unpack.TryGetFileText("c.txt"), "c");
    // Records() keeps the replaced a.txt although the name list shows it once. Its area still
    // takes up room in the file, so skipping its length would move the start of every later entry.
    ASSERT_EQ(unpack.Records().size(), 4u);
    // The first area starts at H, put together here from its two bytes; each later start is the
    // previous start plus the previous L.
    std::int64_t offset = package[0] | package[1] << 8;
    for (const auto& record : unpack.Records()) {
        EXPECT_EQ(record.range.start, offset) << record.name;
        offset += record.range.length;
    }
    EXPECT_EQ(offset, static_cast<std::int64_t>(package.size()));
}

TEST(ConfigFileUnpack, EntryOfSizeZeroIsEmpty)
{
    const ConfigFileUnpack unpack(CompressedPackage({{"textFilter.txt", ""}}));
    // An entry without content is still present: it gives an empty value, not the nullopt of an
    // unknown name.
    EXPECT_EQ(unpack.TryGetFileText("textFilter.txt"), std::string());
    EXPECT_EQ(unpack.TryGetFileBytes("textFilter.txt"), std::vector<std::uint8_t>());
    // A bare 9-byte framing with U = 0 is as good.
    std::vector<std::uint8_t> bare = {93, 0, 0, 0x40, 0, 0, 0, 0, 0};
    EXPECT_EQ(ConfigFileUnpack(Package({{"x", bare}})).TryGetFileText("x"), std::string());
}

TEST(ConfigFileUnpack, DamagedHeadersFailAtConstruction)
{
    // H = 12 falls inside the name, which takes bytes 4 to 15. Padding the file to 200 bytes makes
    // H the limit that is broken, not the end of the file.
    auto nameRunsPastHeaderEnd = Header({{"GAMECFG.json", 4}}, 12);  // the record needs 20 bytes
    nameRunsPastHeaderEnd.resize(200);
    // The name ends at byte 4, so L would take bytes 5 to 8 and cross H = 6.
    auto lengthRunsPastHeaderEnd = Header({{"a", 4}}, 6);  // L would be read from the data areas
    lengthRunsPastHeaderEnd.resize(200);
    auto emptyName = Header({{"", 4}});
    emptyName.resize(emptyName.size() + 4);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> package;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"one byte", {0x02}},
        {"file shorter than H", Header({{"GAMECFG.json", 0}}, 100)},
        {"header cut inside a record", std::vector<std::uint8_t>{0x0A, 0x00, 0x0C, 0x00, 'G'}},
        {"name length past the header end", nameRunsPastHeaderEnd},
        {"data length past the header end", lengthRunsPastHeaderEnd},
        {"record with an empty name", emptyName},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(ConfigFileUnpack{c.package}, std::runtime_error) << c.what;
    }
}

TEST(ConfigFileUnpack, DamagedEntriesFailWhenRequested)
{
    const auto good = CompressedArea("contents of a good entry");
    auto corrupt = CompressedArea(std::string(3000, 'z') + "tail");
    // The 9-byte framing stays intact, so the damage lies in the compressed stream and shows up
    // only when the entry is decoded.
    for (std::size_t i = 12; i < corrupt.size(); ++i) {
        corrupt[i] = static_cast<std::uint8_t>(i * 31);
    }
    // Records: good, one whose L runs past the end of the file, one with a negative L.
    auto outside =
        Header({{"good", static_cast<std::int32_t>(good.size())}, {"outside", 1000}, {"negative", -20}});
    outside.insert(outside.end(), good.begin(), good.end());
    outside.resize(outside.size() + 30);
    const ConfigFileUnpack unpack(outside);
    EXPECT_EQ(unpack.TryGetFileText("good"), "contents of a good entry");
    EXPECT_THROW(unpack.TryGetFileText("outside"), std::runtime_error);
    EXPECT_THROW(unpack.TryGetFileBytes("outside"), std::runtime_error);
    EXPECT_THROW(unpack.TryGetFileBytes("negative"), std::runtime_error);
    EXPECT_THROW(unpack.UncompressedSize(unpack.Records()[1]), std::runtime_error);

    // Data areas summing past 2 GiB do not wrap around into the file.
    auto huge = Header({{"big", 0x7FFFFFFF}, {"big2", 0x7FFFFFFF}, {"wrapped", 9}});
    // H is 34, so "wrapped" starts at 34 + 2 * 2147483647 = 4294967328. In 32 bits that would
    // become 32, and 9 bytes from there lie inside this 98-byte file, so offsets need 64 bits.
    huge.resize(huge.size() + 64);
    const ConfigFileUnpack hugeUnpack(huge);
    EXPECT_THROW(hugeUnpack.TryGetFileBytes("wrapped"), std::runtime_error);

    // The damaged entry stands first to show that the one behind it still decodes: its position
    // follows from the lengths in the header, not from decoding what precedes it.
    const ConfigFileUnpack corruptUnpack(Package({{"corrupt", corrupt}, {"ok", good}}));
    EXPECT_THROW(corruptUnpack.TryGetFileText("corrupt"), std::runtime_error);
    EXPECT_EQ(corruptUnpack.TryGetFileText("ok"), "contents of a good entry");
}

TEST(ConfigFileUnpack, ReadsAPackageFile)
{
    const auto directory =
        std::filesystem::temp_directory_path() / ("ConfigFileUnpackTest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string path = (directory / "config.bin").string();
    ASSERT_TRUE(engine::FileSystem::WriteAllBytes(path, CompressedPackage({{"GAMECFG.json", "{}"}})));
    EXPECT_EQ(ConfigFileUnpack(path).TryGetFileText("GAMECFG.json"), "{}");
    // A file that is not there is an error, unlike a package without entries.
    EXPECT_THROW(ConfigFileUnpack((directory / "missing.bin").string()), std::runtime_error);
    std::filesystem::remove_all(directory);
}
