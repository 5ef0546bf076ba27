#pragma once

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a server on this machine. It passes everything both ways
// until told to cut after the server has said a given text: it then closes that connection
// without passing the server's answer on, as a network cut right after the server did the work
// would. While refusing, it closes every new connection at once, as a server out of reach.
class CuttingProxy {
public:
    explicit CuttingProxy(int serverPort);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    // The next answer of the server holding `text` is not passed on; its connection is closed.
    void cutAfterServerSays(const QByteArray& text);
    // How many connections were cut so far.
    int cuts() const { return cuts_; }
    void setRefusing(bool refusing) { refusing_ = refusing; }

private:
    void accept();
    void relay(int client);

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<int> cuts_{0};
    std::mutex mutex_; // guards cutText_ and relays_
    QByteArray cutText_;
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};
