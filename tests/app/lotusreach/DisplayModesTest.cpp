#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "XvfbDisplay.h"
#include "engine/services/FileSystem.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the game program in a fresh folder of its own, with standard input from /dev/null.
class DisplayModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("lotusreach-display-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Path(const std::string& name) const { return (root / name).string(); }

    // `environment` goes before the program ("env -u DISPLAY", or "").
    ProgramRun Game(const std::vector<std::string>& args, const std::string& environment = "") const
    {
        // Seed 7 unless the arguments name one.
        const bool namesSeed = std::find(args.begin(), args.end(), "--seed") != args.end();
        std::string command = environment + " " + Quote(LOTUSREACH) + (namesSeed ? "" : " --seed 7");
        for (const std::string& arg : args) {
            command += " " + Quote(arg);
        }
        command += " </dev/null >" + Quote(Path("stdout")) + " 2>" + Quote(Path("stderr"));
        const int raw = std::system(command.c_str());
        ProgramRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = engine::FileSystem::ReadAllText(Path("stdout")).value_or("");
        run.err = engine::FileSystem::ReadAllText(Path("stderr")).value_or("");
        return run;
    }
    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(Path(name)) << content;
    }

    // The pixel size of a PNG file, or (0, 0).
    static std::pair<int, int> PictureSize(const std::string& file)
    {
        SDL_Surface* picture = IMG_Load(file.c_str());
        if (picture == nullptr) {
            return {0, 0};
        }
        const std::pair<int, int> size{picture->w, picture->h};
        SDL_FreeSurface(picture);
        return size;
    }

    fs::path root;
};

}  // namespace

TEST_F(DisplayModes, ScreenshotsAreDrawnOffscreenAtTheAskedSize)
{
    struct Case {
        std::vector<std::string> args;
        std::pair<int, int> size;
    };
    const Case cases[] = {
        {{"--screenshot", "shot.png"}, {720, 1280}},  // the layouts' reference size
        {{"--screenshot", "shot.png", "--size", "360x640", "--frames", "3"}, {360, 640}},
        {{"--screenshot", "shot.png", "--size", "1080x1080"}, {1080, 1080}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args[1] = Path(args[1]);
        fs::remove(args[1]);
        // No display at all: the software renderer needs none.
        const ProgramRun run = Game(args, "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(PictureSize(args[1]), c.size) << c.args.back();
    }
}

TEST_F(DisplayModes, ScriptsTakeScreenshotsWhereTheyAsk)
{
    Write("play.txt", "frames 2\nscreenshot " + Path("first.png") + "\nwait 0.1\nscreenshot " +
                          Path("second.png") + "\n");
    const ProgramRun run = Game({"--headless", "--script", Path("play.txt"), "--size", "180x320"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PictureSize(Path("first.png")), (std::pair<int, int>{180, 320}));
    EXPECT_EQ(PictureSize(Path("second.png")), (std::pair<int, int>{180, 320}));

    // A picture that cannot be written fails the script on its line.
    Write("bad.txt", "frames 1\nscreenshot " + Path("missing/folder/shot.png") + "\n");
    const ProgramRun bad = Game({"--headless", "--script", Path("bad.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(":2:"), std::string::npos) << bad.err;
}

TEST_F(DisplayModes, ToolRunsPrintNoOrdinaryLogLines)
{
    Write("play.txt", "frames 2\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"screenshot", {"--screenshot", Path("shot.png")}},
        {"headless script", {"--headless", "--script", Path("play.txt")}},
        {"screenshot after a script", {"--script", Path("play.txt"), "--screenshot", Path("shot.png")}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Game(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_EQ(run.out.find("log: "), std::string::npos) << c.name << ": " << run.out;
    }
}

TEST_F(DisplayModes, BadSizesAndFrameCountsAreUsageErrors)
{
    for (const char* size : {"0x640", "360", "360x", "x640", "9000x10", "ax b", "360x640x2", "-3x4"}) {
        const ProgramRun run = Game({"--screenshot", Path("shot.png"), "--size", size});
        EXPECT_EQ(run.status, 1) << size;
        EXPECT_NE(run.err.find("--size"), std::string::npos) << size << ": " << run.err;
    }
    EXPECT_EQ(Game({"--screenshot", Path("shot.png"), "--frames", "-1"}).status, 1);
    EXPECT_FALSE(fs::exists(Path("shot.png")));
}

TEST_F(DisplayModes, AConfigurationThatLacksWhatTheGameReadsEndsWithStatusOne)
{
    // An empty folder, and a folder whose tables hold no rows: once the game played on nothing
    // and exited 0.
    fs::create_directories(Path("empty"));
    fs::copy(std::string(LOTUS_SOURCE_DIR) + "/resources/configs", Path("rowless"));
    Write("rowless/EventTmpl.json", R"({"data": []})");
    const ProgramRun empty = Game({"--configs", Path("empty"), "--screenshot", Path("shot.png")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("lotusreach: " + Path("empty") + "/"), std::string::npos) << empty.err;
    const ProgramRun rowless = Game({"--configs", Path("rowless"), "--screenshot", Path("shot.png")});
    EXPECT_EQ(rowless.status, 1);
    EXPECT_NE(rowless.err.find("lotusreach: " + Path("rowless") + "/EventTmpl.json: holds no rows"),
              std::string::npos)
        << rowless.err;
    EXPECT_FALSE(fs::exists(Path("shot.png")));
}

TEST_F(DisplayModes, AScreenshotThatCannotBeWrittenIsAFailure)
{
    // /dev/full takes nothing: the picture is lost, and the program says so.
    const ProgramRun run = Game({"--screenshot", "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write /dev/full"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(DisplayModes, SeedsOutsideTheRangeOfASeedAreUsageErrors)
{
    // Each of these once became some seed it did not name (a sign dropped, a number clamped).
    for (const char* seed : {"-1", "18446744073709551616", "1e23", "7.5", "0x10"}) {
        const ProgramRun run = Game({"--seed", seed, "--screenshot", Path("shot.png")});
        EXPECT_EQ(run.status, 1) << seed;
        EXPECT_NE(run.err.find("a seed is a whole number from 0 to 18446744073709551615"), std::string::npos)
            << seed << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(Path("shot.png")));
    EXPECT_EQ(Game({"--seed", "18446744073709551615", "--screenshot", Path("shot.png")}).status, 0);
}

TEST_F(DisplayModes, WithoutADisplayTheGameSaysSoAndPlaysInTheTerminal)
{
    const ProgramRun run = Game({}, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "lotusreach: no display to open the window on; playing in the terminal instead");
    // Standard input is no terminal: one life is simulated, year by year.
    EXPECT_NE(run.out.find("1岁"), std::string::npos) << run.out.substr(0, 200);
}

TEST_F(DisplayModes, ScriptsPlayInTheWindow)
{
    engine_test::XvfbDisplay display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start (scripts/setup-deps installs it)";
    Write("play.txt", "frames 3\nscreenshot " + Path("window.png") + "\nwait 0.2\n");
    // Under LeakSanitizer the system's GL driver, unloaded by SDL at the end, would count as
    // the program's leak; the window's own memory is checked by the engine's window tests.
    const ProgramRun run =
        Game({"--script", Path("play.txt"), "--size", "360x640"}, "env ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PictureSize(Path("window.png")), (std::pair<int, int>{360, 640}));
    EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
}

TEST_F(DisplayModes, CtrlCEndsALongPressInTheWindowAtOnce)
{
    engine_test::XvfbDisplay display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start (scripts/setup-deps installs it)";
    Write("hold.txt", "hold StartButton 600\nprint StartButton\n");
    // Ctrl-C after a second and a half; had the window not seen it, the kill five seconds later
    // would end the program instead (status 137 from timeout).
    const ProgramRun run =
        Game({"--script", Path("hold.txt")}, "env ASAN_OPTIONS=detect_leaks=0 timeout -k 5 --signal=INT 1.5");
    EXPECT_EQ(run.status, 124) << run.err;
    // The script ended with the press: its next line was not played.
    EXPECT_EQ(run.out, "");
}
