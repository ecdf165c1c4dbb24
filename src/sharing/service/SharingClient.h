#pragma once

#include "base/BackgroundFetcher.h"
#include "sharing/service/SharingProtocol.h"

namespace qb7
{

/** Talks to the Vorn-Change service off the message thread, one request at a time and in order.

    Used on the message thread, where the answers come too. A request that has been replaced or cancelled never answers.
*/
class SharingClient
{
public:
    /** A download replaces an unfinished one of the same purpose only, so that listening on never drops a save. */
    enum class Purpose { audition, saveToDisk, saveToDevice };

    /** The whole file, or nothing and why not in the user's words. */
    struct Download
    {
        Bytes file;
        juce::String fault;
    };

    explicit SharingClient (Http& http) : fetcher (http) {}

    /** Replaces an unfinished search of the same kind. A search that fails has no results. */
    void search (const SearchRequest&, std::function<void (SearchReply)> onDone);

    /** Fetches the result's file, and has the service count it once it is here. Gives no file unless it came whole.
        Does nothing for one that is already on its way for this purpose. A result without a usable file name is told
        at once, as a download that failed.
    */
    void download (Purpose, ResultKind, const ResultRecord&, std::function<void (Download)> onDone);

    void cancelAll();

    bool isSearching (ResultKind kind) const { return searches[(size_t) kind].isPending; }

    /** True while a search or a download is still to answer. */
    bool isBusy() const;

private:
    /** The latest request of one sort. */
    struct Slot
    {
        std::stop_source stop;
        juce::String address;
        bool isPending = false;
    };

    /** The reader is given the reply and what was counted of it on its way. */
    template <typename Read, typename Callback>
    void replace (Slot&, HttpRequest, Read readOffTheMessageThread, Callback onDone);

    std::array<Slot, 2> searches;
    std::array<Slot, 3> downloads;
    BackgroundFetcher fetcher;
};

} // namespace qb7
