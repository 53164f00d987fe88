// A TCP relay on 127.0.0.1 between a client and a server, for tests that need the connection
// to fail or to crawl where a real network would: it forwards every connection it accepts to
// the target, can hold back the server's bytes (a delay per piece, pieces of a given size), and
// can close both ends of every connection at once (what a client sees when the server dies).
// It runs on a thread of its own and stops by itself when destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace klrtest {

class KTcpRelay {
public:
    // Listens on an ephemeral port of 127.0.0.1 and forwards to host:port
    KTcpRelay(const std::string& targetHost, int targetPort);
    ~KTcpRelay();
    KTcpRelay(const KTcpRelay&) = delete;
    KTcpRelay& operator=(const KTcpRelay&) = delete;

    int Port() const { return m_port; }
    // Server-to-client bytes pass in pieces of at most `bytes`, each after `ms`
    void Slow(int bytes, int ms) {
        m_pieceBytes = bytes;
        m_delayMs = ms;
    }
    // Closes both ends of every open connection; later connections are closed on arrival
    void Cut() { m_cut = true; }
    // Cuts as Cut does when the client sends its `n`-th piece from now on, which the server then
    // never gets: the network gone in the middle of what the client does next
    void CutAtRequest(int n) { m_cutAtRequest = n; }
    // Later connections pass again (those cut stay closed)
    void Resume() {
        m_cutAtRequest = 0;
        m_cut = false;
    }
    // Server-to-client bytes passed so far
    int64_t ServerBytes() const { return m_serverBytes; }

private:
    void Run();

    int m_listen = -1;
    int m_port = 0;
    std::string m_host;
    int m_targetPort;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::atomic<int> m_cutAtRequest{0};
    std::atomic<int> m_pieceBytes{65536};
    std::atomic<int> m_delayMs{0};
    std::atomic<int64_t> m_serverBytes{0};
    std::thread m_thread;
};

}  // namespace klrtest
