/*
 * Parses the command line and runs the game, exiting with 2 for bad arguments, 0 for help and
 * otherwise with the code of the run.
 */
#include "app/options.h"
#include "app/runner.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kindling::ParseResult parsed = kindling::ParseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "kindling: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << kindling::UsageText();
        return 0;
    }
    kindling::InstallInterruptHandler();
    return kindling::RunGame(parsed.options, std::cout);
}
