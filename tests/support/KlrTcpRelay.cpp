/*
 * A single background thread carries bytes between accepted clients and one target server. Each
 * round of its loop polls the listener and both sockets of each open pair, takes at most one new
 * connection, then moves data. Client bytes go straight to the server, while server bytes pass
 * through a per-pair buffer that sets their pace. The owning thread steers the loop only through
 * atomics, which it reads again as it goes, so the pairs themselves need no lock.
 */
#include "KlrTcpRelay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace klrtest {

namespace {

// Tries only the first IPv4 address found. Returns a connected socket the caller must close, or -1
// on failure.
int ConnectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return -1;
    const int s = socket(res->ai_family, res->ai_socktype, 0);
    if (s >= 0 && connect(s, res->ai_addr, res->ai_addrlen) != 0) {
        close(s);
        freeaddrinfo(res);
        return -1;
    }
    freeaddrinfo(res);
    return s;
}

struct TPair {
    int Client = -1;
    int Server = -1;
    std::vector<char> ToClient;  // held back server bytes
    std::chrono::steady_clock::time_point Next{};
    void Close() {
        if (Client >= 0) close(Client);
        if (Server >= 0) close(Server);
        Client = Server = -1;
    }
};

}  // namespace

KTcpRelay::KTcpRelay(const std::string& targetHost, int targetPort) : m_host(targetHost), m_targetPort(targetPort) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listen, 16) != 0)
        throw std::runtime_error("the relay cannot listen");
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    // Started last, because Run uses the listening socket at once.
    m_thread = std::thread([this] { Run(); });
}

KTcpRelay::~KTcpRelay() {
    m_stop = true;
    // The join comes before the close, since Run may still be polling the listener.
    if (m_thread.joinable()) m_thread.join();
    close(m_listen);
}

void KTcpRelay::Run() {
    std::vector<TPair> pairs;
    char buf[65536];
    while (!m_stop) {
        if (m_cut)
            for (TPair& p : pairs) p.Close();
        // Closed pairs must go before fds is built: pair i is matched to entries 1 + 2i and 2 + 2i
        // by position.
        std::erase_if(pairs, [](const TPair& p) { return p.Client < 0; });
        std::vector<pollfd> fds;
        fds.push_back({m_listen, POLLIN, 0});
        for (TPair& p : pairs) {
            fds.push_back({p.Client, POLLIN, 0});
            fds.push_back({p.Server, POLLIN, 0});
        }
        // The 10 ms limit lets a stop, a cut or a due piece be noticed when all sockets are quiet.
        poll(fds.data(), fds.size(), 10);
        if (fds[0].revents & POLLIN) {
            const int c = accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                const int s = m_cut ? -1 : ConnectTo(m_host, m_targetPort);
                if (s < 0) {
                    close(c);
                } else {
                    TPair p;
                    p.Client = c;
                    p.Server = s;
                    pairs.push_back(std::move(p));
                }
            }
        }
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < pairs.size(); ++i) {
            TPair& p = pairs[i];
            // A pair accepted in this round has no poll result yet. With one polled pair fds holds
            // 3 entries, so i = 1 gives 4 >= 3 and waits for the next round.
            if (p.Client < 0 || 2 + 2 * i >= fds.size()) continue;
            const pollfd& fc = fds[1 + 2 * i];
            const pollfd& fs = fds[2 + 2 * i];
            bool broken = false;
            if (fc.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(p.Client, buf, sizeof buf);
                // Counts successful reads over all clients, not protocol requests: with 2, the
                // first read is forwarded and the second cuts.
                if (n > 0 && m_cutAtRequest > 0 && --m_cutAtRequest == 0) {
                    // the piece never reaches the server, and nothing more passes
                    m_cut = true;
                    for (TPair& q : pairs) q.Close();
                    break;
                }
                if (n <= 0 || write(p.Server, buf, size_t(n)) != n) broken = true;
            }
            // Server bytes are taken only while nothing is held back, so a slowed relay slows
            // the server too once the socket buffers are full
            if (!broken && p.ToClient.empty() && (fs.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = read(p.Server, buf, sizeof buf);
                if (n <= 0) broken = true;
                else p.ToClient.insert(p.ToClient.end(), buf, buf + n);
            }
            // Next starts at the clock's epoch, so a first piece is not delayed. Ten held bytes in
            // pieces of 4 leave as 4, 4 and 2, one per round at most.
            if (!broken && !p.ToClient.empty() && now >= p.Next) {
                const size_t piece = std::min(p.ToClient.size(), size_t(std::max(1, m_pieceBytes.load())));
                if (write(p.Client, p.ToClient.data(), piece) != ssize_t(piece)) broken = true;
                else {
                    m_serverBytes += int64_t(piece);
                    p.ToClient.erase(p.ToClient.begin(), p.ToClient.begin() + ssize_t(piece));
                    p.Next = now + std::chrono::milliseconds(m_delayMs.load());
                }
            }
            // The end of either side closes both.
            if (broken) p.Close();
        }
    }
    for (TPair& p : pairs) p.Close();
}

}  // namespace klrtest
