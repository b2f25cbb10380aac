#pragma once
// Watches a named pipe while a test runs code that must not block on it.
// Should a reader still wait in it after a grace time, the watch opens and
// closes the pipe's other end, so the reader goes on (it reads nothing) and
// the test fails on readerBlocked() instead of hanging.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatch
{
public:
    explicit FifoWatch(const QString &fifo, std::chrono::milliseconds grace = std::chrono::seconds(5))
        : m_path(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this, grace] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, grace, [this] { return m_stop; }))
                return;
            while (!m_stop) {
                // Opening the writing end without blocking succeeds only
                // while a reader waits.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_blocked = true;
                    ::close(fd);
                }
                m_cv.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; });
            }
        });
    }
    ~FifoWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool readerBlocked() const { return m_blocked; }

    static bool make(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    std::atomic<bool> m_blocked{false};
    std::thread m_thread;
};
