/*
 * Declares the program's own options on a CLI11 parser whose results land in the public fields,
 * then parses in two stages: CLI11 checks the arguments first, and only then is the settings file
 * checked and handed to AppConfig. A returned status means stop; an absent one means the run goes
 * on.
 */
#include "app/lotusreach/GameCommandLine.h"

#include <iostream>

#include "app/AppConfig.h"
#include "engine/services/Random.h"

GameCommandLine::GameCommandLine()
    : cli("Lotus Reach: a text-driven cultivation life simulator.", "lotusreach")
{
    cli.add_flag("--headless", headless, "run without a window");
    // No file check here, since "-" need not name a file.
    cli.add_option("--script", script,
                   "play the driver commands of FILE, one a line (- reads standard input)")
        ->type_name("FILE");
    cli.add_option("--seed", seed, "seed of every random source, which makes a run replayable")
        ->type_name("N")
        ->check([](const std::string& text) {
            return engine::Random::ParseSeed(text) ? std::string() : std::string(engine::Random::kSeedRule);
        });
    // Kept so that --package can exclude it: giving both is a usage error.
    CLI::Option* configs =
        cli.add_option("--configs", configsDir, "play on the loose configuration files of DIR")
            ->check(CLI::ExistingDirectory)
            ->type_name("DIR");
    cli.add_option("--package", packageFile, "play on the configuration package FILE")
        ->check(CLI::ExistingFile)
        ->type_name("FILE")
        ->excludes(configs);
    cli.add_option("--app-config", appConfigFile,
                   "read the application settings of FILE over the packaged ones (the members it names win)")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
}

std::optional<int> GameCommandLine::Parse(int argc, char** argv)
{
    // CLI11 throws for --help too; exit prints the matching text and returns its code, 0 for help.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Usage errors exit with 1 like every other failure; --help exits with 0.
        return cli.exit(error) == 0 ? 0 : 1;
    }
    if (appConfigFile) {
        if (const std::optional<std::string> problem = AppConfig::CheckSettingsFile(*appConfigFile)) {
            std::cerr << "lotusreach: --app-config: " << *problem << "\n";
            return 1;
        }
        AppConfig::SetCommandLineFile(*appConfigFile);
    }
    return std::nullopt;
}
