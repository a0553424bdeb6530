#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

// The command line of the game program `lotusreach`: how it runs (headless or in the window),
// the script it plays, the seed that makes a run replayable and where the configuration comes
// from (a folder of loose files or a package; neither: the packaged resources), and a settings
// file over the packaged application settings (another update server). Other parts of
// the program add their own options to Cli() before Parse.
class GameCommandLine {
public:
    GameCommandLine();

    // The parser, for options added by other parts of the program.
    CLI::App& Cli() { return cli; }
    // Reads the arguments and hands the settings file to AppConfig; the exit status when the
    // program should stop at once (0 after --help, 1 after a usage error or a settings file
    // that is not a JSON object, with the message printed).
    std::optional<int> Parse(int argc, char** argv);

    // --- what was asked for
    bool headless = false;
    // The driver script; "-" reads standard input.
    std::optional<std::string> script;
    std::optional<uint64_t> seed;
    std::optional<std::string> configsDir;
    std::optional<std::string> packageFile;
    // Application settings read over the packaged ones (AppConfig::SetCommandLineFile).
    std::optional<std::string> appConfigFile;

private:
    CLI::App cli;
};
