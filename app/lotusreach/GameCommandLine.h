#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

// The command line of the game program `lotusreach`: how it runs (headless or in the window),
// the script it plays, the seed that makes a run replayable and where the configuration comes
// from (a folder of loose files or a package; neither: the packaged resources). Other parts of
// the program add their own options to Cli() before Parse.
class GameCommandLine {
public:
    GameCommandLine();

    // The parser, for options added by other parts of the program.
    CLI::App& Cli() { return cli; }
    // Reads the arguments; the exit status when the program should stop at once (0 after
    // --help, 1 after a usage error, with the message printed).
    std::optional<int> Parse(int argc, char** argv);

    // --- what was asked for
    bool headless = false;
    // The driver script; "-" reads standard input.
    std::optional<std::string> script;
    std::optional<uint64_t> seed;
    std::optional<std::string> configsDir;
    std::optional<std::string> packageFile;

private:
    CLI::App cli;
};
