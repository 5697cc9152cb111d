/*
 * Parses the command line and runs the client with it, returning RunClient's result; a parse error
 * is reported first and exits with 2, even beside a help request.
 */
#include "client/client_app.h"
#include "client/client_options.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kindling::ClientParseResult parsed = kindling::ParseClientOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "kindling-client: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.run.help) {
        std::cout << kindling::ClientUsageText();
        return 0;
    }
    return kindling::RunClient(parsed.options, std::cout, std::cerr);
}
