/*
 * Accepts loopback connections on a background thread and counts them, so a client can be tested
 * against a peer that hangs up. The constructor returns with the port known and the socket
 * listening; the destructor stops and joins the thread.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// A listener on 127.0.0.1 at a free port that reads what a client sends and closes the
// connection without a word of reply.
namespace loopback {

class ClosingServer {
public:
    ClosingServer()
    {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, which getsockname reads back below.
        address.sin_port = 0;
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listening, 8);
        socklen_t size = sizeof(address);
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // Started last, because Run uses the socket and the port is not synchronised.
        acceptor = std::thread([this] { Run(); });
    }

    ~ClosingServer()
    {
        // The flag must be set before the join, or Run would never end. The socket is closed only
        // afterwards, while no thread polls it.
        stopping = true;
        acceptor.join();
        ::close(listening);
    }

    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int Port() const { return port; }
    int Connections() const { return connections; }

private:
    void Run()
    {
        while (!stopping) {
            pollfd waiting{listening, POLLIN, 0};
            // The 20 ms limit lets the loop notice the stop flag when no client comes.
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(listening, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            // Counted before reading, so a client that sends nothing counts too.
            ++connections;
            char buffer[4096];
            pollfd reading{client, POLLIN, 0};
            // Waits at most one second, so a silent client cannot block the thread for good.
            if (::poll(&reading, 1, 1000) > 0) {
                [[maybe_unused]] const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            }
            ::close(client);
        }
    }

    int listening = -1;
    int port = 0;
    std::thread acceptor;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
};

}  // namespace loopback
