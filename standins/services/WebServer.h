#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qb7::services
{

struct Request
{
    std::string method, path, body;
    std::map<std::string, std::string> fields; ///< Of the query and of a form, decoded.
};

struct Reply
{
    std::string body;
    std::string contentType = "application/octet-stream";
    int status = 200;
    std::string location; ///< For a redirect.
};

enum class Trouble
{
    none,
    notFound,         ///< Status 404, with a web page.
    silence,          ///< No answer until the trouble is lifted.
    stall,            ///< Half of the body, and the rest when the trouble is lifted.
    cutShort,         ///< Half of the body, then the connection closes.
    noLength,         ///< The whole body, without its length.
    halfWithoutLength ///< Half of the body, without its length, as if that were all.
};

/** A web server on this computer's loopback address, on which the services put their pages. Safe on any thread. */
class WebServer
{
public:
    /** Port 0 picks a free one. */
    explicit WebServer (int port = 0);
    ~WebServer();

    bool isListening() const;

    /** Such as "http://127.0.0.1:8040". */
    std::string getBaseUrl() const;

    /** Answers GET and POST for exactly this path. Handlers run on the server's threads, one at a time. */
    void handle (const std::string& path, std::function<Reply (const Request&)>);

    /** Always gives the same reply. Returns the full address. */
    std::string publish (const std::string& path, Reply);

    /** Applies to one path, or to every path for an empty one. */
    void setTrouble (const std::string& path, Trouble);

    std::vector<Request> getRequests() const;
    int countRequests (const std::string& path) const;

    /** Stops answering, and waits for the handlers that are running. */
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace qb7::services
