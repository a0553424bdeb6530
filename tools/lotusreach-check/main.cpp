// lotusreach-check: checks a folder of configuration files; prints one line per problem and
// exits with 1 when there is any, otherwise prints a summary and exits with 0.
//
//   lotusreach-check [DIR]        DIR defaults to resources/configs
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>

#include "DataCheck.h"

int main(int argc, char** argv)
{
    CLI::App app{"Checks the Lotus Reach configuration data", "lotusreach-check"};
    std::string folder = "resources/configs";
    app.add_option("DIR", folder, "Folder of configuration files");
    CLI11_PARSE(app, argc, argv);

    DataCheck check;
    std::vector<std::string> problems;
    try {
        problems = check.Run(folder);
    } catch (const std::exception& error) {
        // Whatever the checks did not foresee still ends with one line and status 1.
        std::cerr << "lotusreach-check: " << folder << ": " << error.what() << "\n";
        return 1;
    }
    for (const std::string& line : problems) {
        std::cerr << "lotusreach-check: " << line << "\n";
    }
    if (!problems.empty()) {
        std::cerr << "lotusreach-check: " << problems.size() << " problem(s)\n";
        return 1;
    }
    std::cout << check.Summary() << "\n";
    return 0;
}
