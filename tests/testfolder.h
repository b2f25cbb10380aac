#pragma once
// A throw-away program folder for one test: the program's files are looked
// up there while it lives.
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestProgramFolder
{
public:
    TestProgramFolder() { platform::setProgramFolder(m_dir.path()); }
    ~TestProgramFolder() { platform::setProgramFolder(QString()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        QDir().mkpath(QFileInfo(f).absolutePath());
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Copies a file of the built program folder (generated data) into this one.
    bool copyFromBuilt(const QString &name) const
    {
        const QString from = qEnvironmentVariable("QOR_TEST_PROGRAM_DIR") + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        return QFile::copy(from, file(name));
    }

private:
    QTemporaryDir m_dir;
};
