#include "services/Services.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>

namespace
{

using namespace qb7::services;

struct Options
{
    int port = 0;
    EditorRelease editor;
    FirmwareRelease firmware;
};

std::optional<Options> parseOptions (const std::vector<std::string>& arguments)
{
    constexpr int highestPort = 65535;
    Options options;
    auto& [port, editor, firmware] = options;

    for (auto next = arguments.begin(); next != arguments.end();)
    {
        const auto& option = *next++;

        if (option == "--package")
        {
            firmware.isPackage = true;
            continue;
        }

        const auto* value = next != arguments.end() ? next++->c_str() : "";

        const auto isUnderstood =
            (option == "--port" && std::sscanf (value, "%d", &port) == 1 && port >= 0 && port <= highestPort)
            || (option == "--editor"
                && std::sscanf (value, "%d.%d.%d", &editor.major, &editor.minor, &editor.revision) == 3)
            || (option == "--firmware" && std::sscanf (value, "%d.%d", &firmware.major, &firmware.revision) == 2);

        if (! isUnderstood)
            return {};
    }

    return options;
}

} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions ({ argv + 1, argv + argc });

    if (! options)
    {
        std::cerr << "Usage: qb7-services [--port N] [--editor 1.1.0] [--firmware 1.05] [--package]\n"
                     "Port 0 picks a free one. The first line printed is the value for QB7_SERVICE_URL.\n";
        return 2;
    }

    // Blocked before any thread starts, so that only sigwait() sees them.
    sigset_t stopSignals;
    sigemptyset (&stopSignals);

    for (const auto number : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&stopSignals, number);

    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    Services services (options->port);

    if (! services.server.isListening())
    {
        std::cerr << "Cannot listen on port " << options->port << "\n";
        return 1;
    }

    services.updates.offerEditor (options->editor);
    services.updates.offerFirmware (options->firmware);
    std::cout << services.server.getBaseUrl() << std::endl;

    int received = 0;
    sigwait (&stopSignals, &received);
    return 0;
}
