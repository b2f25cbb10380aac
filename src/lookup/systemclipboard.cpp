#include "lookup/systemclipboard.h"

#include "lookup/logging.h"
#include "platform/clipboard/nativeclipboard.h"
#include "platform/files.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lookup {

namespace {

// The bounds of every read of another program's copy.
platform::NativeClipboardLimits readLimits()
{
    platform::NativeClipboardLimits limits;
    limits.deadlineMs = SystemClipboard::kReadLimitMs;
    limits.paceBytesPerSecond = SystemClipboard::kReadPace;
    limits.maxBytes = SystemClipboard::kCopyLimit;
    return limits;
}

} // namespace

// One read of another program's copy.
struct SystemClipboard::Job
{
    explicit Job(quint64 c) : change(c) {}
    const quint64 change;
    std::atomic<bool> stop{false};
    // Written by the reading thread under the reader's lock, then left alone.
    bool finished = false;
    platform::NativeClipboardRead result;
    bool ownerNoted = false; // taken on the window thread
};

// The thread that reads other programs' copies, one read at a time, through
// a connection of its own. A read started while another runs waits for it
// (which the start of the new one has told to stop).
class SystemClipboard::Reader
{
public:
    Reader(std::unique_ptr<platform::NativeClipboard> native, std::function<void(std::shared_ptr<Job>)> finished)
        : m_native(std::move(native)), m_finished(std::move(finished)), m_thread([this] { run(); })
    {
    }
    ~Reader()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
            if (m_current)
                m_current->stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void start(std::shared_ptr<Job> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_next = std::move(job);
        }
        m_wake.notify_all();
    }
    // Waits until `job` has ended; its read has a time limit of its own,
    // this wait one beyond it in case the thread does not come to it.
    bool wait(const std::shared_ptr<Job> &job, int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return job->finished; });
    }

private:
    void run()
    {
        static const QList<QList<QByteArray>> groups = [] {
            QList<QByteArray> rich;
            for (const QString &format : SystemClipboard::richTextFormats())
                rich << format.toLatin1();
            return QList<QList<QByteArray>>{rich, {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain"}};
        }();
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_quit || m_next; });
                if (m_quit)
                    return;
                job = std::move(m_next);
                m_current = job;
            }
            platform::NativeClipboardLimits limits = readLimits();
            limits.stop = [job] { return job->stop.load(); };
            platform::NativeClipboardRead r = m_native->read(groups, limits);
            {
                std::lock_guard lock(m_mutex);
                job->result = std::move(r);
                job->finished = true;
                m_current.reset();
            }
            m_done.notify_all();
            m_finished(job);
        }
    }

    std::unique_ptr<platform::NativeClipboard> m_native;
    std::function<void(std::shared_ptr<Job>)> m_finished;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::shared_ptr<Job> m_next;
    std::shared_ptr<Job> m_current;
    bool m_quit = false;
    std::thread m_thread; // last: starts when everything else is there
};

SystemClipboard &SystemClipboard::instance()
{
    static SystemClipboard *clipboard = new SystemClipboard; // lives as long as the application
    return *clipboard;
}

SystemClipboard::SystemClipboard()
{
    if (QClipboard *c = QGuiApplication::clipboard())
        connect(c, &QClipboard::dataChanged, this, [this] {
            ++m_changes;
            if (m_job)
                m_job->stop = true; // the copy being read is gone
            if (m_expectingOwn) {
                m_expectingOwn = false;
                HandledCopy::instance().mark(m_changes);
            }
            emit news();
        });
    // The reading thread ends with the application (a read under way stops).
    qAddPostRoutine(&SystemClipboard::stopReading);
}

SystemClipboard::~SystemClipboard() = default;

void SystemClipboard::stopReading() { instance().m_reader.reset(); }

const QStringList &SystemClipboard::richTextFormats()
{
    static const QStringList formats{QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                     QStringLiteral("application/rtf")};
    return formats;
}

ClipboardContent SystemClipboard::readHere() const
{
    ClipboardContent content;
    content.change = m_changes;
    const QClipboard *c = QGuiApplication::clipboard();
    const QMimeData *mime = c ? c->mimeData() : nullptr;
    if (!mime)
        return content; // a read that fails counts as empty
    const QStringList offered = mime->formats();
    for (const QString &format : richTextFormats()) {
        if (offered.contains(format)) {
            content.rtf = mime->data(format);
            if (!content.rtf.isEmpty())
                break;
        }
    }
    if (mime->hasText())
        content.text = mime->text();
    qCDebug(lcLookup) << "clipboard read: formats" << offered << "rich text" << content.rtf.size() << "text"
                      << content.text.size();
    return content;
}

std::optional<ClipboardContent> SystemClipboard::readSoon()
{
    if (m_read && m_read->change == m_changes)
        return m_read;
    QClipboard *c = QGuiApplication::clipboard();
    if (!c) {
        ClipboardContent empty;
        empty.change = m_changes;
        return empty;
    }
    if (!m_reader && !c->ownsClipboard() && platform::NativeClipboard::current().reads())
        m_reader = std::make_unique<Reader>(platform::NativeClipboard::create(), [this](std::shared_ptr<Job> job) {
            QMetaObject::invokeMethod(this, [this, job] { take(job); }, Qt::QueuedConnection);
        });
    // This program's own copy, and any copy where the windowing system leaves
    // the read to Qt, is read here at once.
    if (c->ownsClipboard() || !m_reader) {
        m_read = readHere();
        return m_read;
    }
    startRead();
    return std::nullopt;
}

void SystemClipboard::startRead()
{
    if (m_job && m_job->change == m_changes)
        return; // under way: every watch waits for the same read
    if (m_job)
        m_job->stop = true;
    m_job = std::make_shared<Job>(m_changes);
    m_reader->start(m_job);
}

void SystemClipboard::take(const std::shared_ptr<Job> &job)
{
    // Whatever becomes of the read, it saw who held the clipboard.
    if (job->result.done && !job->ownerNoted) {
        job->ownerNoted = true;
        HandledCopy::instance().sawOwner(job->result.owner);
    }
    if (job != m_job)
        return; // taken already, or a later read replaced it
    m_job.reset();
    if (job->change != m_changes)
        return; // the clipboard changed meanwhile: the next look reads the new copy
    const platform::NativeClipboardRead &r = job->result;
    if (r.interrupted)
        return; // another program took the clipboard: its notice comes, and its copy is read then
    if (!r.done) {
        m_read = readHere(); // no connection of our own: Qt reads it
        emit news();
        return;
    }
    ClipboardContent content;
    content.change = job->change;
    content.unanswered = r.unanswered;
    content.tooLarge = r.tooLarge;
    content.owner = r.owner;
    content.rtf = r.data.value(0);
    const QByteArray textFormat = r.formats.value(1);
    const QByteArray text = r.data.value(1);
    content.text = textFormat == "STRING" ? QString::fromLatin1(text) : QString::fromUtf8(text);
    if (content.unanswered)
        qCWarning(lcLookup).noquote()
            << QStringLiteral("the clipboard's owner did not send the copy in time (%1 ms, more only while a large "
                              "copy keeps coming); this copy is not asked for again")
                   .arg(kReadLimitMs);
    if (content.tooLarge) {
        platform::FileResult tooLarge;
        tooLarge.problem = platform::FileResult::Problem::TooLarge;
        tooLarge.size = content.tooLarge;
        tooLarge.limit = kCopyLimit;
        qCWarning(lcLookup).noquote() << "the copy is not looked up:" << tooLarge.reason();
    }
    qCDebug(lcLookup) << "clipboard read: rich text" << content.rtf.size() << "text" << content.text.size();
    m_read = content;
    emit news();
}

ClipboardContent SystemClipboard::read()
{
    if (std::optional<ClipboardContent> ready = readSoon())
        return *ready;
    // Another program's copy, being read: waited for here, as the user asked.
    const std::shared_ptr<Job> job = m_job;
    const bool ended = m_reader->wait(job, int(readLimits().longestMs()) + 2000);
    if (ended)
        take(job);
    if (m_read && m_read->change == m_changes)
        return *m_read;
    ClipboardContent nothing; // the clipboard changed hands meanwhile, or no answer came
    nothing.change = m_changes;
    nothing.unanswered = !ended;
    return nothing;
}

quint64 SystemClipboard::owner()
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c || c->ownsClipboard())
        return 0;
    return platform::NativeClipboard::current().owner();
}

void SystemClipboard::follow(QTimer *watch, std::function<void()> look)
{
    connect(
        this, &SystemClipboard::news, watch,
        [watch, look = std::move(look)] {
            if (watch->isActive())
                look();
        },
        Qt::QueuedConnection);
}

void SystemClipboard::setText(const QString &text, bool handled)
{
    if (QClipboard *c = QGuiApplication::clipboard()) {
        if (handled)
            expectOwnCopy();
        c->setText(text);
        m_expectingOwn = false;
    }
}

void SystemClipboard::expectOwnCopy()
{
    m_expectingOwn = true;
    // Only a change made before the event loop runs again is ours.
    QTimer::singleShot(0, this, [this] { m_expectingOwn = false; });
}

} // namespace lookup
