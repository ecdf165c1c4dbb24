#pragma once

#include "services/WebServer.h"

#include <mutex>

namespace qb7::services
{

/** Vorn-Change: searches, serves and counts invented presets and cabinets that the simulated QB7 accepts.
    42 of the presets are by "Rock & Roll Rosalind". Safe on any thread.
*/
class SharingService
{
public:
    static constexpr int numPresets = 108, numCabs = 20;

    explicit SharingService (WebServer&);

    /** These take the id of a preset or a cabinet, and throw if there is none. */
    int getDownloads (int id) const;
    std::string getPath (int id) const;
    std::string getFile (int id) const;

    struct Item
    {
        int id = 0, downloads = 0, setup = 0;
        bool isCab = false;
        std::map<std::string, std::string> texts;
        std::map<std::string, bool> flags;
    };

private:
    Item getItem (int id) const;
    Reply search (const Request&) const;
    Reply count (const Request&);

    mutable std::mutex mutex;
    std::map<int, Item> items;
};

} // namespace qb7::services
