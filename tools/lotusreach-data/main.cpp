// lotusreach-data: builds and inspects the game's configuration packages.
//
//   lotusreach-data pack DIR -o FILE        package every file in DIR; MD5 to config.md5
//   lotusreach-data list FILE               name, offset, length, size of every entry
//   lotusreach-data extract FILE NAME [-o OUT]
//   lotusreach-data verify FILE [--md5 MD5] exit 0 when every entry decompresses, every file
//                                           the game reads is there and the MD5 matches
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "DataTool.h"

int main(int argc, char** argv)
{
    CLI::App app{"Builds and inspects Lotus Reach configuration packages", "lotusreach-data"};
    app.require_subcommand(1);
    DataTool tool(std::cout, std::cerr);
    int status = 0;

    std::string directory;
    std::string packageFile;
    CLI::App* pack = app.add_subcommand("pack", "Package every regular file of a directory");
    pack->add_option("DIR", directory, "Directory of configuration files")->required();
    pack->add_option("-o,--output", packageFile, "Package file to write")->required();
    pack->callback([&] { status = tool.Pack(directory, packageFile); });

    CLI::App* list = app.add_subcommand("list", "List the entry records of a package");
    list->add_option("FILE", packageFile, "Package file")->required();
    list->callback([&] { status = tool.List(packageFile); });

    std::string name;
    std::string outputFile;
    CLI::App* extract = app.add_subcommand("extract", "Write the decompressed bytes of one entry");
    extract->add_option("FILE", packageFile, "Package file")->required();
    extract->add_option("NAME", name, "Entry name")->required();
    CLI::Option* output =
        extract->add_option("-o,--output", outputFile, "Output file (default: standard output)");
    extract->callback([&] {
        status = tool.Extract(packageFile, name,
                              output->count() > 0 ? std::optional<std::string>(outputFile) : std::nullopt);
    });

    std::string md5File;
    CLI::App* verify = app.add_subcommand(
        "verify", "Decompress every entry of a package and check it holds every file the game reads");
    verify->add_option("FILE", packageFile, "Package file")->required();
    CLI::Option* md5 = verify->add_option("--md5", md5File, "MD5 file the package must match (config.md5)");
    verify->callback([&] {
        status =
            tool.Verify(packageFile, md5->count() > 0 ? std::optional<std::string>(md5File) : std::nullopt);
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Usage errors exit with 1 like every other failure; --help exits with 0.
        return app.exit(error) == 0 ? 0 : 1;
    }
    return status;
}
