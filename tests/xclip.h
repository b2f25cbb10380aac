#pragma once
// Another program on the clipboard, for the tests on an X server: xclip
// copies and pastes (the tests skip where xclip is missing).
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// What another program reads from the clipboard, as text or in `type`.
inline QByteArray xclipPaste(const QString &type = QString())
{
    QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")};
    if (!type.isEmpty())
        args << QStringLiteral("-t") << type;
    QProcess p;
    p.start(QStringLiteral("xclip"), args);
    p.waitForFinished(5000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Another program takes the clipboard with these bytes of this type, and
// holds it when this returns. xclip leaves the clipboard to a child of its
// own, which takes it only after xclip has ended: the copy is there once
// `owner` (the window that owns the clipboard, 0: none) names another
// window than before, or, without `owner`, once a paste gives it back (the
// same bytes copied again cannot be told apart that way).
inline bool xclipCopy(const QByteArray &bytes, const QString &type = QString(),
                      const std::function<quint64()> &owner = {})
{
    const quint64 before = owner ? owner() : 0;
    QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!type.isEmpty())
        args << QStringLiteral("-t") << type;
    QProcess p;
    p.start(QStringLiteral("xclip"), args);
    if (!p.waitForStarted(5000))
        return false;
    p.write(bytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (owner) {
            const quint64 now = owner();
            if (now != 0 && now != before)
                return true;
            QThread::msleep(20);
        } else if (xclipPaste(type) == bytes) {
            return true;
        }
    }
    return false;
}
