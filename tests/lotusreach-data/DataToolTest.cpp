/*
 * Tests the data tool from the outside: the fixture starts it through the shell in a folder of its
 * own and collects exit status, standard output and standard error. The tests then compare these,
 * and the files left behind, with what the pack, list, extract and verify commands should give.
 * Packages the tool writes are read back with ConfigFileUnpack, and packages built by the fixture
 * helpers or damaged on purpose are fed to the tool. Tool removes its own capture files before it
 * returns, so that folder listings show only what the test and the tool created.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ConfigFileUnpack.h"
#include "engine/services/FileSystem.h"
#include "tests/config/PackageFixture.h"

namespace fs = std::filesystem;
using packagefixture::CompressedArea;
using packagefixture::CompressedPackage;
using packagefixture::Header;
using packagefixture::Package;

namespace {

struct ToolRun {
    int status = -1;  // exit status; -1 when the program did not exit normally (a crash)
    std::string out;
    std::string err;
};

// Wraps the text in single quotes, within which a POSIX shell takes each character literally. A
// single quote cannot stand inside them, so it closes the quotes, adds an escaped quote and opens
// them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the data tool against files in a fresh folder of its own.
class DataTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time in separate
        // processes out of each other's folders.
        root = fs::temp_directory_path() /
               ("lotusreach-data-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder of the same name, and its files would
        // upset the folder listings.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Path(const std::string& name) const { return (root / name).string(); }

    ToolRun Tool(const std::vector<std::string>& args) const
    {
        std::string command = Quote(LOTUSREACH_DATA);
        for (const std::string& arg : args) {
            command += " " + Quote(arg);
        }
        // Both streams go to files inside the test folder, so binary output with NUL bytes comes
        // back whole.
        command += " >" + Quote(Path("stdout")) + " 2>" + Quote(Path("stderr"));
        const int raw = std::system(command.c_str());
        ToolRun run;
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, and WEXITSTATUS turns it back into 1.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = engine::FileSystem::ReadAllText(Path("stdout")).value_or("");
        run.err = engine::FileSystem::ReadAllText(Path("stderr")).value_or("");
        // Removed before returning, because tests compare Files() before and after a run and would
        // take the captures for leftovers of the tool.
        fs::remove(Path("stdout"));
        fs::remove(Path("stderr"));
        return run;
    }

    void Write(const std::string& name, const std::string& content) const
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool can be started on it.
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& content) const
    {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(engine::FileSystem::WriteAllBytes(Path(name), content));
    }

    // Every file name in the folder, to see that a failed command left nothing behind.
    std::vector<std::string> Files(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        // Looks at one level only, so a change inside a subfolder needs a call that names that
        // subfolder.
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            names.push_back(entry.path().filename().string());
        }
        // The directory iterator gives no fixed order, so the names are sorted to make listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

std::string Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Sets size to the digest's length, 16 bytes for MD5, which gives 32 lower-case hex digits
    // below.
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    // Two digits and the closing NUL; %02x keeps the leading zero, so byte 10 gives "0a".
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// One line of the list command: the name as shown, the record's range and the size.
std::string ListLine(const std::string& shownName, const ConfigFileUnpack::EntryRecord& record, int size)
{
    // The range describes the stored, compressed area, while size is the length of the content
    // after decompression, so the two lengths normally differ.
    return shownName + "\t" + std::to_string(record.range.start) + "\t" +
           std::to_string(record.range.length) + "\t" + std::to_string(size) + "\n";
}

}  // namespace

TEST_F(DataTool, PacksListsExtractsAndVerifies)
{
    Write("in/textConfig.txt", "TXT_A:甲\n");
    Write("in/GAMECFG.json", R"({"trade_tax":7})");
    Write("in/灵根.json", std::string(5000, 'x'));
    Write("in/empty.txt", "");
    // The length is given because the text starts with a NUL byte, at which a plain literal would
    // end. With the empty file and the non-ASCII name, this covers contents and names that are
    // easy to mangle.
    Write("in/Binary.bytes", std::string("\0\1\2\xFF", 4));
    fs::create_directories(root / "in" / "subfolder");
    Write("in/subfolder/ignored.txt", "not packed");
    // The output folder has to exist beforehand: packing into a missing one is an error, as the
    // table of bad input shows.
    fs::create_directories(root / "out");

    const ToolRun pack = Tool({"pack", Path("in"), "-o", Path("out/config.bin")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    const std::string package = engine::FileSystem::ReadAllText(Path("out/config.bin")).value();
    const std::string md5 = Md5Hex(package);
    // Standard output ends the digest with a line end; the .md5 file holds the bare digits.
    EXPECT_EQ(pack.out, md5 + "\n");
    EXPECT_EQ(engine::FileSystem::ReadAllText(Path("out/config.md5")), md5);
    EXPECT_EQ(Files("out"), (std::vector<std::string>{"config.bin", "config.md5"}));

    // Entries in byte order of the names; the subfolder is not packed.
    const ConfigFileUnpack unpack(Path("out/config.bin"));
    // Byte order puts upper case before lower case, and the UTF-8 bytes of 灵 after all ASCII
    // letters.
    const std::vector<std::string> names = {"Binary.bytes", "GAMECFG.json", "empty.txt", "textConfig.txt",
                                            "灵根.json"};
    EXPECT_EQ(unpack.GetFileList(), names);
    EXPECT_EQ(unpack.TryGetFileText("灵根.json"), std::string(5000, 'x'));

    const ToolRun list = Tool({"list", Path("out/config.bin")});
    ASSERT_EQ(list.status, 0) << list.err;
    std::string expected;
    for (const auto& record : unpack.Records()) {
        expected += record.name + "\t" + std::to_string(record.range.start) + "\t" +
                    std::to_string(record.range.length) + "\t" +
                    std::to_string(unpack.TryGetFileBytes(record.name)->size()) + "\n";
    }
    EXPECT_EQ(list.out, expected);
    // The first area starts where the header ends: 2 bytes, then 6 bytes plus the name for each of
    // the five entries. The names take 12, 12, 9, 14 and 11 bytes (each Chinese character is 3),
    // so the start is 2 + 30 + 58 = 90. This checks the layout by plain arithmetic, apart from the
    // reader used above.
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')),
              "Binary.bytes\t" + std::to_string(2 + 5 * 6 + 12 + 12 + 9 + 14 + 11) + "\t" +
                  std::to_string(unpack.Records()[0].range.length) + "\t4");

    // Without -o the entry goes to standard output byte for byte, with no line end added.
    const ToolRun toStdout = Tool({"extract", Path("out/config.bin"), "Binary.bytes"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, std::string("\0\1\2\xFF", 4));
    const ToolRun toFile =
        Tool({"extract", Path("out/config.bin"), "textConfig.txt", "-o", Path("text.out")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(engine::FileSystem::ReadAllText(Path("text.out")), "TXT_A:甲\n");
    // A FIFO that someone reads gets the entry through it and stays a FIFO.
    ASSERT_EQ(::mkfifo(Path("entry.fifo").c_str(), 0600), 0);
    // O_NONBLOCK lets the open return although nobody writes yet. The reader has to be open before
    // the tool starts, since opening a FIFO for writing normally waits for one. The entry is 10
    // bytes and fits in the pipe, so the tool can finish before the read below.
    const int reader = ::open(Path("entry.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const ToolRun toFifo =
        Tool({"extract", Path("out/config.bin"), "textConfig.txt", "-o", Path("entry.fifo")});
    ASSERT_EQ(toFifo.status, 0) << toFifo.err;
    char got[32] = {};
    // read gives -1 on failure, which would turn into a huge length as size_t; the max makes it an
    // empty string, and the comparison then fails normally.
    EXPECT_EQ(std::string(got, static_cast<size_t>(std::max<ssize_t>(0, ::read(reader, got, sizeof got)))),
              "TXT_A:甲\n");
    ::close(reader);
    // Writing a temporary file and renaming it over the target would have put a regular file here.
    EXPECT_TRUE(fs::is_fifo(Path("entry.fifo")));

    // Every entry is whole, but the package lacks the files the game reads besides these two.
    const ToolRun verify = Tool({"verify", Path("out/config.bin")});
    EXPECT_EQ(verify.status, 1) << verify.err;
    EXPECT_EQ(verify.err,
              "lotusreach-data: " + Path("out/config.bin") +
                  ": no entry for a file the game reads: RoleTalent.json, RoleSpiritRoot.json, "
                  "RoleState.json, EventTmpl.json, TriggerTmpl.json, HeaderImage.json, SurName.json, "
                  "MaleName.json, FemaleName.json, VarTmpl.json, textFilter.txt\n");
}

TEST_F(DataTool, PacksTheShippedConfigurationFiles)
{
    const fs::path configs = fs::path(LOTUS_SOURCE_DIR) / "resources" / "configs";
    const ToolRun pack = Tool({"pack", configs.string(), "-o", Path("config.bin")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    // Unlike the small package of the test above, this one has to hold every file the game reads
    // for verify to succeed.
    EXPECT_EQ(Tool({"verify", Path("config.bin")}).status, 0);
    const ConfigFileUnpack unpack(Path("config.bin"));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(configs)) {
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(unpack.TryGetFileBytes(entry.path().filename().string()),
                      engine::FileSystem::ReadAllBytes(entry.path().string()))
                << entry.path();
        }
    }
    // The loop shows that each file is in the package; the equal count shows that nothing else is.
    EXPECT_EQ(unpack.GetFileList().size(), files);
}

TEST_F(DataTool, PacksAnEmptyFolderAsAnEmptyPackage)
{
    fs::create_directories(root / "in");
    const ToolRun pack = Tool({"pack", Path("in"), "-o", Path("config.bin")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    // The two bytes are a little-endian header length that counts itself, so an empty package has
    // length 2. The explicit string length keeps the NUL byte.
    EXPECT_EQ(engine::FileSystem::ReadAllText(Path("config.bin")), std::string("\x02\x00", 2));
    // The empty package lists nothing, which is a failure to look into, as is a two-byte file whose
    // header ends before it begins.
    Write("zero.bin", std::string("\x00\x00", 2));
    for (const char* name : {"config.bin", "zero.bin"}) {
        const ToolRun list = Tool({"list", Path(name)});
        EXPECT_EQ(list.status, 1) << name;
        EXPECT_EQ(list.out, "") << name;
        EXPECT_EQ(list.err, "lotusreach-data: " + Path(name) + ": holds no entries\n") << name;
    }
}

TEST_F(DataTool, BadInputFailsWithOneLineAndNoOutputFile)
{
    const auto good = CompressedArea("good content");
    auto corrupt = CompressedArea(std::string(4000, 'q'));
    // Leaves the first 12 bytes alone, including the declared size in bytes 5 to 8, so the failure
    // comes from the compressed data and not from the size checks.
    for (std::size_t i = 12; i < corrupt.size(); ++i) {
        corrupt[i] = static_cast<std::uint8_t>(i * 37);
    }
    Write("good.bin", Package({{"good.txt", good}}));
    Write("small/a.txt", "a");
    const auto whole = Package({{"good.txt", good}, {"second.txt", good}});
    // The header of this package takes 2 + 2 * 6 + 8 + 10 = 32 bytes, so a cut after 20 falls
    // inside it.
    Write("truncated.bin", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 20));
    // The record carries 5000, but only the small area of good.txt follows, so its range lies
    // outside the file.
    auto pastEnd = Header({{"far.txt", 5000}});
    pastEnd.insert(pastEnd.end(), good.begin(), good.end());
    Write("past-end.bin", pastEnd);
    Write("corrupt.bin", Package({{"good.txt", good}, {"corrupt.txt", corrupt}}));
    Write("record-past-header.bin", [] {
        // The record needs 2 + 6 + 12 = 20 bytes, more than the header end of 10 allows. Padding
        // the file to 100 bytes makes the header end the limit that is broken, not the end of the
        // file.
        auto bytes = Header({{"GAMECFG.json", 9}}, 10);
        bytes.resize(100);
        return bytes;
    }());
    // 1200 names of 23 bytes need a header of 2 + 1200 * 29 = 34802 bytes.
    for (int i = 0; i < 1200; ++i) {
        char name[32];
        // "many/", the 23 characters of the name and the closing NUL take 29 of the 32 bytes.
        std::snprintf(name, sizeof name, "many/entry-%06d-abcdef.txt", i);
        Write(name, "x");
    }
    // Declared sizes: past the entry limit, and past what a few compressed bytes can make.
    const auto withDeclaredSize = [](std::vector<std::uint8_t> area, std::uint32_t size) {
        // Overwrites the size stored in bytes 5 to 8 of the area, lowest byte first: 60 MiB is
        // 0x03C00000 and is stored as 00 00 C0 03. The area is passed by value, so the caller's
        // bytes stay as they were.
        for (int i = 0; i < 4; ++i) {
            area[5 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        return area;
    };
    Write(
        "huge.bin",
        Package({{"GAMECFG.json", withDeclaredSize(CompressedArea(std::string(100000, '\0')), 1990000000)}}));
    // 60 MiB stays under the limit of 67108864 bytes (64 MiB), so only the comparison with the
    // compressed length can refuse this one.
    Write("tiny.bin", Package({{"GAMECFG.json", withDeclaredSize(CompressedArea("x"), 60 * 1024 * 1024)}}));
    // Not regular files: a folder, a device that never ends, a FIFO nobody writes to.
    fs::create_directories(root / "folder.bin");
    // Opening this FIFO for reading in the ordinary way would wait for a writer that never comes,
    // so a tool that did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(Path("fifo.bin").c_str(), 0600), 0);
    // The shipped configuration with one bit of an entry name flipped (EventTmpl.json -> .nson).
    const fs::path configs = fs::path(LOTUS_SOURCE_DIR) / "resources" / "configs";
    fs::create_directories(root / "shipped");
    ASSERT_EQ(Tool({"pack", configs.string(), "-o", Path("shipped/config.bin")}).status, 0);
    std::vector<std::uint8_t> flipped = engine::FileSystem::ReadAllBytes(Path("shipped/config.bin")).value();
    const std::string name = "EventTmpl.json";
    // The first match is the name in the header. Offset 10 is the character after "EventTmpl.";
    // changing it keeps the name's length, so the header still parses and only the check for
    // required names can notice.
    const auto at = std::search(flipped.begin(), flipped.end(), name.begin(), name.end());
    ASSERT_NE(at, flipped.end());
    at[10] ^= 0x04;  // 'j' (0x6a) becomes 'n' (0x6e)
    Write("flipped.bin", flipped);
    // The file ends with a line end, yet the expected message names the 32 digits alone, so the
    // tool has to strip it.
    Write("wrong.md5", "0123456789abcdef0123456789abcdef\n");
    // Folders to pack: one with a link out of it, one whose MD5 file cannot be written.
    Write("linked/a.txt", "a");
    fs::create_symlink("/etc/passwd", root / "linked" / "passwd");
    // A folder stands where the MD5 file belongs. The package itself could be written here, so
    // this case shows that a failure on the second file leaves no package behind either.
    fs::create_directories(root / "md5-blocked" / "config.md5");

    struct Case {
        std::vector<std::string> args;
        std::string file;     // the file the message names
        std::string problem;  // part of the message
        std::string output;   // an output that must not appear
    };
    // All cases run over the same files, and each is expected to leave the folder as it was, so
    // their order does not matter. A new case needs at least two arguments, because the failure
    // label below reads args[1].
    const std::vector<Case> cases = {
        {{"list", Path("missing.bin")}, Path("missing.bin"), "no such file", ""},
        {{"verify", Path("truncated.bin")}, Path("truncated.bin"), "header ends at byte", ""},
        {{"extract", Path("truncated.bin"), "good.txt", "-o", Path("out.txt")},
         Path("truncated.bin"),
         "header",
         "out.txt"},
        {{"list", Path("past-end.bin")}, Path("past-end.bin"), "outside", ""},
        {{"extract", Path("past-end.bin"), "far.txt", "-o", Path("out.txt")},
         Path("past-end.bin"),
         "outside",
         "out.txt"},
        // A package that lacks the game's files is refused for that before anything is
        // decompressed.
        {{"verify", Path("corrupt.bin")}, Path("corrupt.bin"), "no entry for a file the game reads", ""},
        {{"extract", Path("corrupt.bin"), "corrupt.txt", "-o", Path("out.txt")},
         Path("corrupt.bin"),
         "LZMA",
         "out.txt"},
        {{"verify", Path("record-past-header.bin")},
         Path("record-past-header.bin"),
         "past the header end",
         ""},
        {{"extract", Path("good.bin"), "Good.txt", "-o", Path("out.txt")},
         Path("good.bin"),
         "no entry named Good.txt",
         "out.txt"},
        {{"pack", Path("many"), "-o", Path("many.bin")}, Path("many"), "over the limit of 32767", "many.bin"},
        {{"pack", Path("no-such-folder"), "-o", Path("x.bin")},
         Path("no-such-folder"),
         "no such directory",
         "x.bin"},
        {{"pack", Path("small"), "-o", Path("no-such-folder/x.bin")},
         Path("no-such-folder/x.bin"),
         "cannot be written",
         ""},
        {{"verify", Path("huge.bin")},
         Path("huge.bin"),
         "no entry for a file the game reads: textConfig.txt",
         ""},
        {{"extract", Path("huge.bin"), "GAMECFG.json", "-o", Path("out.txt")},
         Path("huge.bin"),
         "1990000000 bytes is over the limit of 67108864",
         "out.txt"},
        {{"extract", Path("tiny.bin"), "GAMECFG.json", "-o", Path("out.txt")},
         Path("tiny.bin"),
         "compressed bytes can hold",
         "out.txt"},
        {{"list", Path("folder.bin")}, Path("folder.bin"), "is a directory", ""},
        {{"verify", "/dev/zero"}, "/dev/zero", "is not a regular file", ""},
        {{"extract", Path("fifo.bin"), "GAMECFG.json"}, Path("fifo.bin"), "is not a regular file", ""},
        {{"verify", Path("flipped.bin")},
         Path("flipped.bin"),
         "no entry for a file the game reads: EventTmpl.json",
         ""},
        {{"verify", Path("shipped/config.bin"), "--md5", Path("wrong.md5")},
         Path("shipped/config.bin"),
         "differs from the 0123456789abcdef0123456789abcdef that " + Path("wrong.md5") + " names",
         ""},
        {{"verify", Path("shipped/config.bin"), "--md5", Path("missing.md5")},
         Path("missing.md5"),
         "no such file",
         ""},
        {{"pack", Path("small"), "-o", Path("config.md5")},
         Path("config.md5"),
         "is where the package's MD5 goes",
         "config.md5"},
        {{"pack", Path("linked"), "-o", Path("linked.bin")},
         Path("linked/passwd"),
         "is a symbolic link",
         "linked.bin"},
        {{"pack", Path("small"), "-o", Path("fifo.bin")}, Path("fifo.bin"), "is not a regular file", ""},
        {{"pack", Path("small"), "-o", Path("md5-blocked/config.bin")},
         Path("md5-blocked/config.md5"),
         "cannot be written",
         "md5-blocked/config.bin"},
    };
    // Taken after all inputs are in place; any input written later would look like a leftover.
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.args);
        const std::string what = c.args[0] + " " + c.args[1];
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.out, "") << what;
        // Position 0 means the message begins with the program name and the file at fault; this
        // also rules out an empty message.
        EXPECT_EQ(run.err.find("lotusreach-data: " + c.file + ": "), 0u) << what << ": " << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << what << ": " << run.err;
        // The first line end has to be the last character, so the message is exactly one finished
        // line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": " << run.err;
        EXPECT_EQ(Files(), before) << what;  // no output file, no temporary file left behind
        // An empty output marks a case with no file to look for; joined to root it would name the
        // test folder, which does exist.
        if (!c.output.empty()) {
            EXPECT_FALSE(fs::exists(root / c.output)) << what;
        }
    }
    // The listings in the loop cover only the top folder, so this subfolder is checked on its own.
    EXPECT_EQ(Files("md5-blocked"), std::vector<std::string>{"config.md5"});
}

TEST_F(DataTool, PackingIntoTheInputFolderLeavesTheOldPackageOut)
{
    Write("in/textConfig.txt", "TXT_A:甲\n");
    const ToolRun first = Tool({"pack", Path("in"), "-o", Path("in/config.bin")});
    ASSERT_EQ(first.status, 0) << first.err;
    // By now the input folder also holds config.bin and config.md5 from the first run. If either
    // were packed, the digest printed here would differ from the first.
    const ToolRun second = Tool({"pack", Path("in"), "-o", Path("in/config.bin")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(ConfigFileUnpack(Path("in/config.bin")).GetFileList(),
              std::vector<std::string>{"textConfig.txt"});
    EXPECT_EQ(Files("in"), (std::vector<std::string>{"config.bin", "config.md5", "textConfig.txt"}));
}

TEST_F(DataTool, VerifyChecksTheMd5FileWhenGivenOne)
{
    const fs::path configs = fs::path(LOTUS_SOURCE_DIR) / "resources" / "configs";
    ASSERT_EQ(Tool({"pack", configs.string(), "-o", Path("config.bin")}).status, 0);
    // config.md5 is the file that pack wrote beside the package, so this also shows that verify
    // accepts pack's own format.
    const ToolRun verify = Tool({"verify", Path("config.bin"), "--md5", Path("config.md5")});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_NE(verify.out.find("all whole, MD5 as " + Path("config.md5") + " names"), std::string::npos)
        << verify.out;
}

TEST_F(DataTool, UsageErrorsExitWithOne)
{
    // In order: no command, an unknown command, pack without -o, and extract without an entry
    // name. The first element spells out its type because the element type of the braced list is
    // deduced from it; the others are plain braces and take it over.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"unpack"}, {"pack", Path("in")}, {"extract", Path("x.bin")}}) {
        EXPECT_EQ(Tool(args).status, 1) << args.size();
    }
    EXPECT_EQ(Tool({"--help"}).status, 0);
}

TEST_F(DataTool, ListsAPackageOfTheWorkedExampleLayout)
{
    // A package written by hand in the documented layout lists its ranges and sizes.
    Write("example.bin", CompressedPackage({{"GAMECFG.json", "{}"}, {"textConfig.txt", "A:B"}}));
    const ToolRun list = Tool({"list", Path("example.bin")});
    ASSERT_EQ(list.status, 0) << list.err;
    const ConfigFileUnpack unpack(Path("example.bin"));
    const auto& records = unpack.Records();
    ASSERT_EQ(records.size(), 2u);
    // The header takes 2 + 2 * 6 + 12 + 14 = 40 bytes, and the second area follows the first
    // without a gap.
    EXPECT_EQ(records[0].range.start, 40);
    EXPECT_EQ(records[1].range.start, 40 + records[0].range.length);
    // The sizes are those of the contents: "{}" has 2 bytes and "A:B" has 3.
    EXPECT_EQ(list.out, ListLine("GAMECFG.json", records[0], 2) + ListLine("textConfig.txt", records[1], 3));
}

TEST_F(DataTool, ListKeepsOneLineOfFourFieldsForNamesWithTabsOrLineEnds)
{
    Write("odd.bin", CompressedPackage({{"a\tb\nc.txt", "x"}, {"d.txt", "yz"}}));
    const ToolRun list = Tool({"list", Path("odd.bin")});
    ASSERT_EQ(list.status, 0) << list.err;
    const ConfigFileUnpack unpack(Path("odd.bin"));
    const auto& records = unpack.Records();
    ASSERT_EQ(records.size(), 2u);
    // The tab and the line end each show as one question mark, since either would split the line
    // into more fields or rows. The expected name is written out because the record still holds
    // the original characters.
    EXPECT_EQ(list.out, ListLine("a?b?c.txt", records[0], 1) + ListLine("d.txt", records[1], 2));
}
