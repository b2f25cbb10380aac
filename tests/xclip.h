#pragma once
// Another program on the clipboard, for the tests on an X server: xclip
// copies and pastes (the tests skip where xclip is missing).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Another program takes the clipboard with these bytes of this type.
inline bool xclipCopy(const QByteArray &bytes, const QString &type = QString())
{
    QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!type.isEmpty())
        args << QStringLiteral("-t") << type;
    QProcess p;
    p.start(QStringLiteral("xclip"), args);
    if (!p.waitForStarted(5000))
        return false;
    p.write(bytes);
    p.closeWriteChannel();
    return p.waitForFinished(5000) && p.exitCode() == 0; // xclip stays behind, serving the selection
}

// What another program reads from the clipboard as text.
inline QByteArray xclipPaste()
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    p.waitForFinished(5000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}
