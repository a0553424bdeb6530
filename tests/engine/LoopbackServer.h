#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 at a free port, run on its own threads while a test lives. Each
// path is answered as its Reply says: whole, cut short after part of the body (the whole
// length declared, then the connection closed), held until the test releases it, or streamed
// (a piece sent over and over up to a total that need not fit in memory, with or without its
// length declared). Paths without a reply get a 404. It counts the requests of each path.
namespace loopback {

struct Reply {
    enum class Way { Whole, Cut, Held, Streamed };
    int status = 200;
    std::string body;
    Way way = Way::Whole;
    // Cut: the bytes of the body sent before the connection closes.
    size_t cutAfter = 0;
    // Sent as the Location header when not empty (redirects).
    std::string location;
    // Streamed: the bytes sent in all, and whether that length is declared (else chunked).
    size_t streamTotal = 0;
    bool declareLength = false;

    static Reply Whole(int status, std::string body) { return Make(status, std::move(body), Way::Whole); }
    // A 200 whose whole length is declared but only `sent` bytes arrive.
    static Reply Cut(std::string body, size_t sent)
    {
        Reply reply = Make(200, std::move(body), Way::Cut);
        reply.cutAfter = sent;
        return reply;
    }
    // A 200 answered only once the test releases it.
    static Reply Held(std::string body) { return Make(200, std::move(body), Way::Held); }
    // A 200 whose body is `piece` repeated up to `total` bytes, made as it is sent.
    static Reply Streamed(std::string piece, size_t total, bool declareLength)
    {
        Reply reply = Make(200, std::move(piece), Way::Streamed);
        reply.streamTotal = total;
        reply.declareLength = declareLength;
        return reply;
    }
    static Reply Redirect(std::string to)
    {
        Reply reply = Make(302, "", Way::Whole);
        reply.location = std::move(to);
        return reply;
    }

private:
    static Reply Make(int status, std::string body, Way way)
    {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.way = way;
        return reply;
    }
};

class LoopbackServer {
public:
    LoopbackServer()
    {
        // One request per connection, so a stop never waits for an idle client.
        server.set_keep_alive_max_count(1);
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request.path, response);
        });
        port = server.bind_to_any_port("127.0.0.1");
        listener = std::thread([this] { server.listen_after_bind(); });
        // A stop before the accept loop runs would be missed and leave it waiting forever.
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackServer()
    {
        Release();
        server.stop();
        listener.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int Port() const { return port; }

    // How `path` ("/a/b") is answered from now on.
    void Serve(const std::string& path, Reply reply)
    {
        const std::lock_guard lock(mutex);
        replies[path] = std::move(reply);
    }
    // The number of requests for `path` so far.
    int Requests(const std::string& path) const
    {
        const std::lock_guard lock(mutex);
        const auto found = counts.find(path);
        return found == counts.end() ? 0 : found->second;
    }
    // The number of requests held right now.
    int Holding() const
    {
        const std::lock_guard lock(mutex);
        return holding;
    }
    // Lets every held request (and every later one) be answered.
    void Release()
    {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        gate.notify_all();
    }

private:
    void Answer(const std::string& path, httplib::Response& response)
    {
        Reply reply;
        {
            std::unique_lock lock(mutex);
            ++counts[path];
            const auto found = replies.find(path);
            if (found == replies.end()) {
                response.status = 404;
                return;
            }
            reply = found->second;
            if (reply.way == Reply::Way::Held) {
                ++holding;
                gate.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
                --holding;
            }
        }
        response.status = reply.status;
        if (!reply.location.empty()) {
            response.set_header("Location", reply.location);
        }
        if (reply.way == Reply::Way::Streamed) {
            Stream(reply, response);
            return;
        }
        if (reply.way != Reply::Way::Cut) {
            response.set_content(reply.body, "application/octet-stream");
            return;
        }
        const std::string body = reply.body;
        const size_t cut = std::min(reply.cutAfter, body.size());
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                          if (offset >= cut) {
                                              return false;  // closes the connection
                                          }
                                          sink.write(body.data() + offset, std::min(length, cut - offset));
                                          return true;
                                      });
    }

    static void Stream(const Reply& reply, httplib::Response& response)
    {
        const std::string piece = reply.body;
        const size_t total = reply.streamTotal;
        // Writes the bytes from `offset` on, a piece at a time; false once all are sent or the
        // client has gone.
        auto send = [piece, total](size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            const size_t start = offset % piece.size();
            const size_t length = std::min(piece.size() - start, total - offset);
            return sink.write(piece.data() + start, length);
        };
        if (reply.declareLength) {
            response.set_content_provider(
                total, "application/octet-stream",
                [send](size_t offset, size_t, httplib::DataSink& sink) { return send(offset, sink); });
            return;
        }
        response.set_chunked_content_provider(
            "application/octet-stream",
            [send](size_t offset, httplib::DataSink& sink) { return send(offset, sink); });
    }

    httplib::Server server;
    std::thread listener;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable gate;
    std::map<std::string, Reply> replies;
    std::map<std::string, int> counts;
    int holding = 0;
    bool released = false;
};

}  // namespace loopback
