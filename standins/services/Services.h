#pragma once

#include "services/SharingService.h"
#include "services/UpdateService.h"

namespace qb7::services
{

/** Stand-ins for the maker's web services, on one port. Each is a class that puts its pages on the server. */
struct Services
{
    explicit Services (int port = 0) : server (port) {}

    /** The services must not go while the server may still call them. */
    ~Services() { server.stop(); }

    WebServer server;
    UpdateService updates { server };
    SharingService sharing { server };
};

} // namespace qb7::services
