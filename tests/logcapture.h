#pragma once
// What the program logs while one of these lives: each message with its
// category, for tests of what a failure leaves on record. Messages still
// reach the handler that was there before (the test's own output).
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The warnings (and worse) logged in one category.
    QStringList warnings(const QString &category) const
    {
        QMutexLocker lock(&mutex());
        QStringList found;
        for (const Entry &e : m_entries)
            if (e.type != QtDebugMsg && e.type != QtInfoMsg && e.category == category)
                found << e.text;
        return found;
    }

private:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&current()
    {
        static LogCapture *c = nullptr;
        return c;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (LogCapture *c = current()) {
                c->m_entries.append({type, QString::fromLatin1(context.category ? context.category : ""), text});
                previous = c->m_previous;
            }
        }
        if (previous)
            previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
