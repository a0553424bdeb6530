/*
 * Finds the lotusreach-sim executable relative to the game's own folder, turns the parsed command
 * line into that program's arguments and hands the process over to it with execv. The path found
 * serves both as the file to execute and as argv[0].
 */
#include "app/lotusreach/TerminalPlay.h"

#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/lotusreach/GameCommandLine.h"

namespace {

// The simulator beside the game: installed in the same folder, or in the build tree's tools.
std::optional<std::string> FindSimulator()
{
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path folder(base);
    SDL_free(base);
    for (const std::filesystem::path& candidate :
         {folder / "lotusreach-sim", folder / ".." / ".." / "tools" / "lotusreach-sim" / "lotusreach-sim"}) {
        // The error_code overload makes a missing or unreadable candidate count as not found
        // instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
            return candidate.lexically_normal().string();
        }
    }
    return std::nullopt;
}

}  // namespace

int TerminalPlay::Run(const GameCommandLine& commandLine)
{
    const std::optional<std::string> simulator = FindSimulator();
    if (!simulator) {
        std::cerr << "lotusreach: the terminal play (lotusreach-sim) is not installed beside the game\n";
        return 1;
    }
    std::vector<std::string> arguments{*simulator};
    if (isatty(STDIN_FILENO) != 0) {
        arguments.emplace_back("--interactive");
    } else {
        arguments.insert(arguments.end(), {"--lives", "1"});
    }
    if (commandLine.seed) {
        arguments.insert(arguments.end(), {"--seed", std::to_string(*commandLine.seed)});
    }
    if (commandLine.configsDir) {
        arguments.insert(arguments.end(), {"--configs", *commandLine.configsDir});
    }
    if (commandLine.packageFile) {
        arguments.insert(arguments.end(), {"--package", *commandLine.packageFile});
    }
    // These pointers refer into the strings of arguments, so that vector must not change between
    // here and execv.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // A successful execv discards this process's memory, buffered output included, so the flush
    // must come first.
    std::cout.flush();
    execv(simulator->c_str(), argv.data());
    // Reached only when execv fails, because on success it does not return.
    std::cerr << "lotusreach: cannot start " << *simulator << "\n";
    return 1;
}
