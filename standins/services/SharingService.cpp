#include "services/SharingService.h"

#include "simulator/FactoryContent.h"
#include "simulator/Preset.h"

#include <algorithm>
#include <cstdio>

namespace qb7::services
{
namespace
{

using Item = SharingService::Item;
using Words = std::vector<std::string>;

constexpr int firstPresetId = 1001, firstCabId = 5001, numSetups = 7;

const std::string& pick (const Words& words, int index) { return words[(size_t) index % words.size()]; }

Item makeItem (int id, int index, const std::string& name)
{
    static const Words authors { "Tamsin Orlevo", "fuzzbadger", "Ildefons Brack", "pedal_hermit", "Noor Vesterlin" };

    char date[32];
    std::snprintf (date, sizeof (date), "%d-%02d-%02d", 2023 + index % 3, index * 5 % 12 + 1, index * 11 % 28 + 1);

    Item item;
    item.id = id;
    item.downloads = (index * 379 + 53) % 997;
    item.flags["quorrel"] = index % 5 == 2;
    item.texts = {
        { "name", name }, { "author", pick (authors, index) }, { "date", date }, { "filename", name + ".syx" }
    };
    return item;
}

Item makePreset (int index)
{
    static const Words moods { "Velvet", "Rusty", "Midnight", "Hollow", "Copper", "Paper", "Tidal", "Gravel", "Amber",
                               "Frozen", "Crooked", "Sunday" };
    static const Words things { "Lantern", "Freeway", "Orchard", "Engine", "Harbour",
                                "Comet",   "Attic",   "Canyon",  "Parade" };
    static const Words genres { "Rock", "Blues", "Ambient", "Metal", "Country", "Funk", "Jazz" };
    static const Words artists { "The Tin Herons", "Marrow & Moth",   "Odalys Crane Trio",
                                 "Ninth Ferry",    "Saltmarsh Radio", "" };
    static const Words songs { "Last Bus to Ombry", "Kettle Weather", "Borrowed Ladder", "Slow Semaphore", "" };
    static const Words instruments { "Single-coil guitar", "Humbucker guitar", "Baritone guitar",
                                     "Semi-hollow guitar" };
    static const Words advice {
        "Roll the guitar's volume back for the verse, and leave the rest to your right hand.",
        "Scene 1 is the rhythm sound; the others add level and space for solos.",
        "Made at gig volume. At home you may want a little more bass.\nTap the tempo before you start."
    };

    auto item =
        makeItem (firstPresetId + index, index, pick (moods, index) + " " + pick (things, index / 12 + index % 12));
    item.setup = index % 2 == 0 ? 1 : index / 2 % numSetups + 1;
    item.texts.insert ({ { "fw", "1.0" + std::to_string (index % 5) }, { "genre", pick (genres, index) },
                         { "artist", pick (artists, index) }, { "song", pick (songs, index) },
                         { "instrument", pick (instruments, index) }, { "description", pick (advice, index) } });

    if (index % 18 < 7)
        item.texts["author"] = "Rock & Roll Rosalind";

    return item;
}

Item makeCab (int index)
{
    static const Words sizes { "1x12", "2x12", "4x10", "4x12" };
    static const Words woods { "Birch", "Pine", "Cedar", "Alder", "Walnut" };

    auto item = makeItem (firstCabId + index, index, pick (sizes, index) + " " + pick (woods, index));
    item.isCab = true;
    item.texts.insert ({ { "cabtype", pick (sizes, index) }, { "description", "One microphone, close to the cone." } });
    item.flags.insert ({ { "lumiris", index % 2 == 0 }, { "live", index % 10 == 2 } });
    return item;
}

std::string makeFile (const Item& item)
{
    constexpr int numFilledPresets = 32;

    sim::SimulatedUnit unit;
    sim::Bytes dump;

    if (item.isCab)
    {
        auto image = sim::getFactoryCabinets().at ((size_t) (item.id - firstCabId));
        sim::writeText (image, 0, item.texts.at ("name"), sim::cabinetTypeOffset);
        unit.setCabinetImage (0, image);
        dump = unit.getCabinetDump (0);
    }
    else
    {
        auto preset = sim::Preset::fromImage (sim::getFactoryPresets().at ((size_t) (item.id % numFilledPresets)));
        preset.name = item.texts.at ("name");
        unit.setPresetImage (0, preset.toImage());
        dump = unit.getPresetDump (0);
    }

    return { dump.begin(), dump.end() };
}

//==============================================================================
template <typename Value>
Value lookUp (const std::map<std::string, Value>& values, const std::string& key)
{
    const auto found = values.find (key);
    return found != values.end() ? found->second : Value();
}

int getNumber (const Request& request, const std::string& key)
{
    return std::atoi (lookUp (request.fields, key).c_str());
}

std::string toLower (std::string text)
{
    std::ranges::transform (text, text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

bool mentions (const Item& item, int field, const std::string& terms)
{
    static const std::vector<Words> keysByField { { "name", "description", "author", "artist", "song", "genre",
                                                    "cabtype" },
                                                  { "name" },
                                                  { "description" },
                                                  { "author" },
                                                  { "artist", "song" },
                                                  { "genre" } };

    return field >= 0 && field < (int) keysByField.size()
           && std::ranges::any_of (
               keysByField[(size_t) field], [&] (const std::string& key)
               { return toLower (lookUp (item.texts, key)).find (toLower (terms)) != std::string::npos; });
}

bool matches (const Item& item, const Request& request)
{
    const auto setup = getNumber (request, "setup");

    // Nothing here was made for another product.
    return lookUp (request.fields, "searchType") == (item.isCab ? "cab" : "preset")
           && getNumber (request, "product") == 0 && (item.isCab || setup == 0 || setup == item.setup)
           && mentions (item, getNumber (request, "field"), lookUp (request.fields, "terms"))
           && mentions (item, 0, lookUp (request.fields, "filterText"));
}

std::pair<int, std::string> getSortValue (const Item& item, const std::string& key)
{
    const auto number = key == "id" ? item.id : key == "downloads" ? item.downloads : (int) lookUp (item.flags, key);
    return { number, toLower (lookUp (item.texts, key)) };
}

std::string quote (const std::string& text)
{
    std::string quoted;

    for (const auto c : text)
        quoted += c == '\n' ? "\\n" : c == '"' || c == '\\' ? std::string { '\\', c } : std::string { c };

    return '"' + quoted + '"';
}

std::string toJson (const Item& item)
{
    auto json = "{\"id\":" + std::to_string (item.id) + ",\"downloads\":" + std::to_string (item.downloads);

    for (const auto& [key, text] : item.texts)
        json += "," + quote (key) + ":" + quote (text);

    for (const auto& [key, flag] : item.flags)
        json += "," + quote (key) + (flag ? ":true" : ":false");

    return json + "}";
}

Reply makeJsonReply (std::string json)
{
    Reply reply;
    reply.body = std::move (json);
    reply.contentType = "application/json";
    return reply;
}

} // namespace

SharingService::SharingService (WebServer& server)
{
    for (int index = 0; index < numPresets; ++index)
        items[firstPresetId + index] = makePreset (index);

    for (int index = 0; index < numCabs; ++index)
        items[firstCabId + index] = makeCab (index);

    for (const auto& entry : items)
        server.handle (getPath (entry.first), [this, id = entry.first] (const Request&)
        {
            Reply reply;
            reply.body = getFile (id);
            return reply;
        });

    server.handle ("/vorn/search", [this] (const Request& request) { return search (request); });
    server.handle ("/vorn/count", [this] (const Request& request) { return count (request); });
}

Item SharingService::getItem (int id) const
{
    const std::scoped_lock lock (mutex);
    return items.at (id);
}

int SharingService::getDownloads (int id) const { return getItem (id).downloads; }
std::string SharingService::getFile (int id) const { return makeFile (getItem (id)); }

std::string SharingService::getPath (int id) const
{
    const auto item = getItem (id);
    return (item.isCab ? "/cabs/" : "/presets/") + item.texts.at ("filename");
}

Reply SharingService::search (const Request& request) const
{
    const std::scoped_lock lock (mutex);
    std::vector<const Item*> found;

    for (const auto& entry : items)
        if (matches (entry.second, request))
            found.push_back (&entry.second);

    const auto key = lookUp (request.fields, "sortBy");
    const auto forwards = getNumber (request, "isSortedForwards") != 0;

    std::stable_sort (found.begin(), found.end(), [&] (const Item* a, const Item* b)
                      { return getSortValue (forwards ? *a : *b, key) < getSortValue (forwards ? *b : *a, key); });

    const auto wanted = getNumber (request, "itemsPerPage");
    const auto pageSize = wanted > 0 ? (size_t) wanted : std::max<size_t> (1, found.size());
    const auto first = (size_t) (std::max (1, getNumber (request, "pageNumber")) - 1) * pageSize;
    std::string results;

    for (auto i = first; i < std::min (found.size(), first + pageSize); ++i)
        results += (i == first ? "" : ",") + toJson (*found[i]);

    return makeJsonReply ("{\"totalPages\":" + std::to_string ((found.size() + pageSize - 1) / pageSize)
                          + ",\"totalResults\":" + std::to_string (found.size()) + ",\"results\":[" + results + "]}");
}

Reply SharingService::count (const Request& request)
{
    const std::scoped_lock lock (mutex);
    const auto found = items.find (getNumber (request, "id"));

    if (found == items.end() || lookUp (request.fields, "searchType") != (found->second.isCab ? "cab" : "preset"))
        return makeJsonReply (R"({"success":false,"message":"No such item."})");

    ++found->second.downloads;
    return makeJsonReply (R"({"success":true,"message":"Counted."})");
}

} // namespace qb7::services
