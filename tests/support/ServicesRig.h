#pragma once

#include "base/SystemHttp.h"
#include "services/Services.h"

namespace qb7::test
{

/** The stand-in services on a free port and the real client. While it lives, getServiceBaseUrl() leads to them. */
struct ServicesRig : services::Services
{
    ServicesRig() { setenv ("QB7_SERVICE_URL", server.getBaseUrl().c_str(), 1); }
    ~ServicesRig() { unsetenv ("QB7_SERVICE_URL"); }

    juce::String getAddress (const std::string& path) const { return server.getBaseUrl() + path; }

    SystemHttp http;
};

} // namespace qb7::test
