#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

// Plays a driver script against the running game, as a player's hands would: one command a
// line, each acting on an object of the screen set by path. Lines that are empty or start with
// '#' are skipped. The commands:
//   click PATH                  press and release on the object
//   type PATH TEXT              selects the input field and replaces its text by typing TEXT
//                               (the rest of the line; nothing empties the field)
//   hold PATH SECONDS           press on the object, let SECONDS of game time pass, release
//   frames N                    run N frames
//   wait SECONDS                let SECONDS of game time pass, frame by frame
//   sleep SECONDS               let SECONDS of real time pass while frames run (a download,
//                               a server: whatever answers in the world's time, not the game's)
//   until PATH TEXT SECONDS     run frames in real time until the object shows TEXT (its print
//                               line is TEXT, or holds it for a text), at most SECONDS; past
//                               that the script stops with the line's number
//   tap PATH [DX DY]            press on the object and release DX, DY units away (y up)
//   click-link PATH LINK-ID     click the link LINK-ID in a label at or below PATH (the lowest
//                               on the screen when several show it)
//   print PATH                  one line: a label's or an input's text, the tip's text while it
//                               shows, on/off for a toggle, active/inactive for anything else
//   log                         the message log, one JSON line {"header", "content"} a message
//   play-to-end [MAX-PRESSES]   on the main screen, press next year again and again, clicking
//                               the first open option whenever an event offers some, until the
//                               game-over screen shows (at most MAX-PRESSES presses, 100000)
// PATH is an object's full path ("Canvas/GameStart/StartButton") or its trailing part
// ("StartButton", "Attr1/Plus") when that is unique among the active objects (or, when no
// active object has it, among all objects). Only objects that show can be clicked, typed
// into, held or tapped. A path that does not resolve, a bad argument or an
// unknown command stops the script with the line's number; a request to end the program (the
// exit button) ends it after that line. Other parts of the program add
// commands of their own (AddCommand).
class ScriptDriver {
public:
    using Arguments = std::vector<std::string>;
    // Runs `frames` frames of the game.
    using FrameStepper = std::function<void(int frames)>;

    // One command: how many arguments it takes, whether its last one is the rest of the line,
    // what a line of it looks like and what it does.
    struct Command {
        int minArguments = 0;
        int maxArguments = 0;
        bool lastTakesRest = false;
        std::string usage;
        std::function<void(const Arguments&)> run;
    };

    // A command that cannot be carried out; the message says why.
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A driver that writes what it prints to `out` and passes game time with `step`, frames of
    // `deltaTime` seconds.
    ScriptDriver(std::ostream& out, FrameStepper step, float deltaTime);

    // Adds (or replaces) a command.
    void AddCommand(const std::string& name, Command command);
    // Plays every line of `in`; 0, or 1 after writing "<source>:<line>: <reason>" to `errors`.
    int Run(std::istream& in, const std::string& source, std::ostream& errors);
    // Plays the script file at `path` (as Run; a file that cannot be read is status 1 too).
    int RunFile(const std::string& path, std::ostream& errors);
    // Carries out one line; Failure when it cannot.
    void Execute(std::string_view line);

    // The object a path names (see above); Failure when none or several do.
    engine::GameObject& Resolve(std::string_view path) const;
    // What `print` writes for an object (for a list or grid view, its visible rows, one a line).
    static std::string Describe(const engine::GameObject& object);
    // The visible rows of the list or grid view on or below `object`, in order, each its texts
    // joined by " | "; absent when there is no such view or it does not show.
    static std::optional<std::vector<std::string>> VisibleRows(const engine::GameObject& object);
    // The screen point at the centre of an object's rectangle; Failure when it does not show.
    static engine::Vector2 CentreOf(const engine::GameObject& object);

private:
    void AddStandardCommands();
    // The most frames one command runs (as many as --frames takes): more is a slip of the pen,
    // and a count past it could not be held in a frame counter.
    static constexpr int kMaxFrames = 1000000;
    // The longest line a script may have (a file without line breaks is no script).
    static constexpr std::size_t kMaxLineBytes = 65536;
    // The longest time one command lets pass: kMaxFrames frames.
    double MaxSeconds() const { return kMaxFrames * static_cast<double>(deltaTime); }
    // Game time in whole frames (at least one for a positive time), at most kMaxFrames.
    int FramesFor(double seconds) const;
    // A decimal number of at most `limit` (in size); Failure naming `what` when it is none, past
    // the limit, or negative unless allowed.
    static double ParseNumber(const std::string& text, const std::string& what, double limit,
                              bool allowNegative = false);

    void Type(engine::GameObject& object, const std::string& text);
    void ClickLink(engine::GameObject& object, const std::string& linkId);
    // Runs frames while `seconds` of real time pass, or until `done` says so (checked before
    // each frame); whether `done` was met.
    bool RunInRealTime(double seconds, const std::function<bool()>& done);
    // Whether the object at `path` shows `text` now (false while the path resolves to nothing).
    bool Shows(std::string_view path, const std::string& text) const;
    void Until(const std::string& path, const std::string& textAndSeconds);
    void PrintLog();
    void PlayToEnd(double maxPresses);

    std::ostream& out;
    FrameStepper step;
    float deltaTime;
    std::map<std::string, Command> commands;
};
