/*
 * Runs an HTTP server on the loopback address that answers with registered handlers and can
 * misbehave on demand. A background thread listens from construction until stop(); each request is
 * recorded under a mutex, matched to a handler and a trouble, and answered with the handler's
 * reply or a 404 page. The trouble decides how the body goes out: whole, in part, without a
 * length, or held back. Held replies sleep on a condition variable, which setTrouble() and stop()
 * wake.
 */
#include "services/WebServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qb7::services
{
namespace
{

constexpr auto loopback = "127.0.0.1";

Reply makeNotFoundPage()
{
    return { "<html><body><h1>404 Not Found</h1></body></html>", "text/html", 404 };
}

} // namespace

class WebServer::Impl
{
public:
    explicit Impl (int wantedPort)
    {
        const auto serve = [this] (const httplib::Request& in, httplib::Response& out) { answer (in, out); };
        server.Get (".*", serve);
        server.Post (".*", serve);
        server.set_tcp_nodelay (true);
        server.set_keep_alive_max_count (1);

        // The library's default would let two servers share a port.
        server.set_socket_options ([] (socket_t socket)
        {
            const int yes = 1;
            setsockopt (socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
        });

        if (wantedPort == 0)
            port = server.bind_to_any_port (loopback);
        else if (server.bind_to_port (loopback, wantedPort))
            port = wantedPort;

        // A failed bind leaves the port at -1 and starts no thread; isListening() reports it, and
        // stop() then finds nothing to join.
        if (port < 0)
            return;

        thread = std::thread ([this] { server.listen_after_bind(); });

        // A server that is not yet running would miss a stop().
        while (! server.is_running())
            std::this_thread::yield();
    }

    void stop()
    {
        {
            const std::scoped_lock lock (mutex);
            isStopping = true;
        }

        // The waiters must wake before the join below, or a reply held by a silence or a stall
        // would keep the listening thread from ending.
        troubleChanged.notify_all();

        if (thread.joinable())
        {
            server.stop();
            thread.join();
        }
    }

    int port = -1;
    std::mutex mutex;
    std::condition_variable troubleChanged;
    std::map<std::string, std::function<Reply (const Request&)>> handlers;
    std::map<std::string, Trouble> troubles;
    std::vector<Request> requests;

private:
    // Call with the mutex held. A path without a trouble of its own, or with none, falls back to
    // the one under the empty path, so setting none on a path doesn't exempt it from a general
    // trouble.
    Trouble findTrouble (const std::string& path)
    {
        const auto found = troubles.find (path);
        return found != troubles.end() && found->second != Trouble::none ? found->second : troubles[""];
    }

    void waitOut (Trouble trouble, const std::string& path)
    {
        std::unique_lock lock (mutex);
        troubleChanged.wait (lock, [&] { return isStopping || findTrouble (path) != trouble; });
    }

    void answer (const httplib::Request& in, httplib::Response& out)
    {
        const Request request { in.method, in.path, in.body, { in.params.begin(), in.params.end() } };

        std::unique_lock lock (mutex);
        requests.push_back (request);
        const auto trouble = findTrouble (request.path);
        const auto found = handlers.find (request.path);
        // Copied, so that the handler can run without the lock and may itself call handle() or
        // getRequests().
        const auto handler = found != handlers.end() && trouble != Trouble::notFound ? found->second : nullptr;
        lock.unlock();

        // Waits before taking handlerMutex, so a silent path doesn't block the others. The handler
        // runs after the wait, and its reply goes out whole, since trouble still says silence.
        if (trouble == Trouble::silence)
            waitOut (trouble, request.path);

        const std::scoped_lock oneAtATime (handlerMutex);
        send (handler ? handler (request) : makeNotFoundPage(), trouble, request.path, out);
    }

    void send (const Reply& reply, Trouble trouble, const std::string& path, httplib::Response& out)
    {
        out.status = reply.status;

        if (! reply.location.empty())
            out.set_header ("Location", reply.location);

        if (trouble == Trouble::noLength || trouble == Trouble::halfWithoutLength)
        {
            // An odd size rounds down: of 5 bytes, half is 2, and done() ends the body as though
            // it were complete.
            const auto size = trouble == Trouble::noLength ? reply.body.size() : reply.body.size() / 2;

            out.set_chunked_content_provider (reply.contentType,
                                              [body = reply.body, size] (size_t, httplib::DataSink& sink)
                                              {
                                                  sink.write (body.data(), size);
                                                  sink.done();
                                                  return true;
                                              });
        }
        else if (trouble == Trouble::stall || trouble == Trouble::cutShort)
        {
            // Runs after answer() has returned, so it holds its own copy of the body, and a stall
            // here doesn't hold handlerMutex.
            const auto sendInHalves = [this, trouble, path, body = reply.body] (size_t, size_t, httplib::DataSink& sink)
            {
                const auto half = body.size() / 2;
                sink.write (body.data(), half);

                // The full length is already in the headers, so giving up here leaves the client
                // short of the promised bytes.
                if (trouble == Trouble::cutShort)
                    return false;

                waitOut (trouble, path);
                return sink.write (body.data() + half, body.size() - half);
            };

            out.set_content_provider (reply.body.size(), reply.contentType, sendInHalves);
        }
        else
        {
            out.set_content (reply.body, reply.contentType);
        }
    }

    httplib::Server server;
    std::thread thread;
    std::mutex handlerMutex;
    bool isStopping = false;
};

WebServer::WebServer (int port) : impl (std::make_unique<Impl> (port)) {}
// A std::thread that is still joinable when destroyed ends the program, so it is joined first.
WebServer::~WebServer() { stop(); }

void WebServer::stop() { impl->stop(); }
bool WebServer::isListening() const { return impl->port >= 0; }

std::string WebServer::getBaseUrl() const
{
    return std::string ("http://") + loopback + ":" + std::to_string (impl->port);
}

void WebServer::handle (const std::string& path, std::function<Reply (const Request&)> handler)
{
    const std::scoped_lock lock (impl->mutex);
    impl->handlers[path] = std::move (handler);
}

std::string WebServer::publish (const std::string& path, Reply reply)
{
    handle (path, [reply = std::move (reply)] (const Request&) { return reply; });
    return getBaseUrl() + path;
}

void WebServer::setTrouble (const std::string& path, Trouble trouble)
{
    const std::scoped_lock lock (impl->mutex);
    impl->troubles[path] = trouble;
    impl->troubleChanged.notify_all();
}

std::vector<Request> WebServer::getRequests() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->requests;
}

int WebServer::countRequests (const std::string& path) const
{
    const std::scoped_lock lock (impl->mutex);
    // Includes requests that got a 404 page, as answer() records before it looks for a handler.
    return static_cast<int> (std::ranges::count (impl->requests, path, &Request::path));
}

} // namespace qb7::services
