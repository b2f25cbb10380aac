/*
 * Tests the platform layer's file reading, writing, appending, replacing and clearing away of
 * stale temporary files against real files. Tests that need files build them in a temporary folder
 * with plain QFile calls, run one platform call, then check its FileResult, the bytes on disk and
 * the list of names left in the folder. Failures and pauses in the middle of a write are armed
 * through the platform's testing hooks, which act on the next write, so a hook has to be set right
 * before the call it is meant for. Tests of rights, killed writes and a full disk use another
 * user, a forked child and a small mounted file system.
 */
#include "platform/files.h"
#include "fulldisk.h"
#include "ordinaryuser.h"

#include <QtTest>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FileKind;
using platform::FileResult;
using platform::WriteStep;

namespace {

// Goes through QFile and not the platform functions, so a failure armed for testing is not used up
// by the setup. An existing file is emptied first, and f closes on return, so the bytes are in the
// file before the caller goes on.
bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, so a comparison with
// expected bytes fails visibly instead of passing on an empty array.
QByteArray readPlain(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// mkfifo takes a native path, hence the encoding; it fails when the name is taken, which the
// callers catch with QVERIFY.
bool makeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added fills
// that one's table of rows. QVERIFY and QCOMPARE return from the slot when they fail, so whatever
// must be undone has to be undone by destructors or before the first check.
class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    // Only a regular file within the limit is read; nothing else is even
    // opened for reading in a way that could block.
    void readRefusals_data()
    {
        // A path that starts with a slash is used as it stands; other values name an entry in the
        // temporary folder. The enums travel as int and are compared as int.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("kind");
        QTest::newRow("regular file at the limit") << "file" << int(FileResult::Problem::None) << int(FileKind::Regular);
        QTest::newRow("one byte over the limit") << "large" << int(FileResult::Problem::TooLarge) << int(FileKind::Regular);
        // The kind in this row is a filler: readRefusals compares the kind just for NotRegular.
        QTest::newRow("missing") << "missing" << int(FileResult::Problem::Missing) << int(FileKind::Regular);
        QTest::newRow("folder") << "folder" << int(FileResult::Problem::NotRegular) << int(FileKind::Folder);
        QTest::newRow("named pipe") << "fifo" << int(FileResult::Problem::NotRegular) << int(FileKind::Pipe);
        QTest::newRow("endless device") << "/dev/zero" << int(FileResult::Problem::NotRegular) << int(FileKind::Device);
        // A link whose target is gone is told apart from a missing name: the name is there, so the
        // answer is NotRegular with its own kind and not Missing.
        QTest::newRow("link to nothing") << "broken" << int(FileResult::Problem::NotRegular) << int(FileKind::BrokenLink);
        QTest::newRow("link to a file") << "link" << int(FileResult::Problem::None) << int(FileKind::Regular);
    }
    // Builds every kind of entry for each row, then reads the one the row names with a limit of 10
    // bytes.
    void readRefusals()
    {
        QFETCH(QString, what);
        QFETCH(int, problem);
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(writePlain(dir.filePath("file"), "0123456789"));
        // Eleven bytes against the limit of 10, while "file" has exactly 10: the two rows pin the
        // limit as inclusive.
        QVERIFY(writePlain(dir.filePath("large"), "0123456789A"));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(makeFifo(dir.filePath("fifo")));
        // The first argument is the target and the second the link's name. "nothing" is never
        // created, so the link dangles.
        QVERIFY(QFile::link(dir.filePath("nothing"), dir.filePath("broken")));
        QVERIFY(QFile::link(dir.filePath("file"), dir.filePath("link")));
        const QString path = what.startsWith('/') ? what : dir.filePath(what);
        const platform::FileContents read = platform::readRegularFile(path, 10);
        QCOMPARE(int(read.result.problem), problem);
        if (read.result.problem == FileResult::Problem::NotRegular)
            QCOMPARE(int(read.result.kind), kind);
        // A refusal hands back no bytes at all, not the first 10 of a file that is too large.
        QCOMPARE(read.bytes, read.result.ok() ? QByteArray("0123456789") : QByteArray());
        // The reason is empty exactly when the result is ok, so callers may test either one.
        QCOMPARE(read.result.ok(), read.result.reason().isEmpty());
    }

    void tooLargeNamesBothSizes()
    {
        FileResult r;
        r.problem = FileResult::Problem::TooLarge;
        // 134 MB and 512 KB is 134.5 MB. The limit is a whole number of megabytes and is shown
        // without a decimal, as 16 and not 16.0.
        r.size = 134 * 1024 * 1024 + 512 * 1024;
        r.limit = 16 * 1024 * 1024;
        QCOMPARE(r.reason(), QStringLiteral("it is 134.5 MB, more than the 16 MB allowed"));
    }

    // A replaced file keeps its permissions; a link stays a link and the
    // file it names gets the new content; no temporary file is left.
    void replaceKeepsPermissionsAndLinks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("doc.txt");
        QVERIFY(writePlain(file, "old"));
        // Owner read and write plus group read is 0640, the mode checked below after the replace.
        // A new file put in its place has to be given this mode on purpose.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::link(file, dir.filePath("link.txt")));
        // Written through the link's name: replacing that name itself would turn the link into a
        // plain file and leave doc.txt with the old bytes.
        QVERIFY(platform::writeFileWhole(dir.filePath("link.txt"), "new content").ok());
        QCOMPARE(readPlain(file), QByteArray("new content"));
        QVERIFY(QFileInfo(dir.filePath("link.txt")).isSymLink());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries and keeps the permission
        // bits with setuid, setgid and sticky.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        // Hidden is needed in the filter because the temporary files have names that begin with a
        // dot; without it a leftover would go unseen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"doc.txt", "link.txt"}));
    }

    // Whatever step fails, the old file stays as it was, the reason is the
    // system's, and the temporary file is gone: for a file written whole
    // and for one written in pieces (FileWriter). A file written in pieces
    // and never committed leaves the old one too.
    void failedStepKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("step"); // -1: no step fails, the writer ends without commit
        QTest::addColumn<bool>("pieces");
        // Five steps in two ways of writing give ten rows; the uncommitted writer below is the
        // eleventh, and makes sense for pieces alone.
        for (const bool pieces : {false, true}) {
            const char *how = pieces ? "in pieces" : "whole";
            QTest::addRow("%s: create", how) << int(WriteStep::Create) << pieces;
            QTest::addRow("%s: write", how) << int(WriteStep::Write) << pieces;
            QTest::addRow("%s: flush to disk", how) << int(WriteStep::Sync) << pieces;
            QTest::addRow("%s: close", how) << int(WriteStep::Close) << pieces;
            QTest::addRow("%s: rename", how) << int(WriteStep::Rename) << pieces;
        }
        QTest::newRow("in pieces: never committed") << -1 << true;
    }
    // Arms one failure, writes over an existing file, and checks result, old bytes and folder;
    // then writes again to see that the failure is spent. With step -1 nothing is armed and the
    // writer is dropped without commit.
    void failedStepKeepsTheOldFile()
    {
        QFETCH(int, step);
        QFETCH(bool, pieces);
        QTemporaryDir dir;
        const QString file = dir.filePath("inst.ini");
        QVERIFY(writePlain(file, "the old content"));
        if (step >= 0)
            platform::failNextWriteForTesting(WriteStep(step), ENOSPC);
        FileResult r;
        if (!pieces) {
            r = platform::writeFileWhole(file, "new");
        } else {
            // The writer lives in this block, so its destructor has run before the folder is
            // checked below; that is what removes the new file when commit was not called.
            platform::FileWriter writer(file);
            // The return values are not checked here, since a failure armed for an early step may
            // already show in them. The verdict is taken from commit(), which has to report a
            // failure from any earlier step too.
            writer.write("ne", 2);
            writer.write("w", 1);
            if (step < 0) {
                QVERIFY(writer.result().ok());
                // Two names while the writer is open: the untouched old file and the new one
                // beside it. This shows that there was something to clean up.
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
            } else {
                r = writer.commit();
            }
        }
        if (step < 0) {
            QCOMPARE(readPlain(file), QByteArray("the old content"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("inst.ini"));
            return;
        }
        QCOMPARE(r.problem, FileResult::Problem::Failed);
        QCOMPARE(r.error, ENOSPC);
        QCOMPARE(r.reason(), QStringLiteral("No space left on device"));
        QCOMPARE(readPlain(file), QByteArray("the old content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("inst.ini"));
        // The failure was for one write only.
        if (pieces) {
            // The same write without arming anything has to succeed, so one failure does not leak
            // into later writes.
            platform::FileWriter writer(file);
            QVERIFY(writer.write("new", 3));
            QVERIFY(writer.commit().ok());
        } else {
            QVERIFY(platform::writeFileWhole(file, "new").ok());
        }
        QCOMPARE(readPlain(file), QByteArray("new"));
    }

    // A database written beside its target replaces it in one checked step;
    // on a failed step the target stays as it was and the new file is kept
    // for the caller.
    void replaceFile_data()
    {
        // There are no rows for create and write: the content is already complete in its own file,
        // so just flush, close and rename are left to fail.
        QTest::addColumn<int>("failingStep"); // -1: none
        QTest::newRow("replaced") << -1;
        QTest::newRow("flush to disk fails") << int(WriteStep::Sync);
        QTest::newRow("close fails") << int(WriteStep::Close);
        QTest::newRow("rename fails") << int(WriteStep::Rename);
    }
    // The new file comes first and the target second in the call. After success the new file's
    // name is gone, as it has become the target; after a failure both files keep their own bytes,
    // so the caller can try again.
    void replaceFile()
    {
        QFETCH(int, failingStep);
        QTemporaryDir dir;
        const QString target = dir.filePath("kinesiskBIG5kod.db");
        const QString complete = dir.filePath("kinesiskBIG5kod1.db");
        QVERIFY(writePlain(target, "the live database"));
        QVERIFY(writePlain(complete, "the rebuilt database"));
        if (failingStep >= 0)
            platform::failNextWriteForTesting(WriteStep(failingStep), EIO);
        const FileResult r = platform::replaceFile(complete, target);
        if (failingStep < 0) {
            QVERIFY2(r.ok(), qPrintable(r.reason()));
            QCOMPARE(readPlain(target), QByteArray("the rebuilt database"));
            QVERIFY(!QFile::exists(complete));
        } else {
            QCOMPARE(r.problem, FileResult::Problem::Failed);
            QCOMPARE(r.error, EIO);
            QCOMPARE(readPlain(target), QByteArray("the live database"));
            QCOMPARE(readPlain(complete), QByteArray("the rebuilt database"));
        }
    }

    // Checks both arguments: a folder as the target is refused as NotRegular and stays a folder,
    // and a missing source is refused as Missing without the target being created. The source
    // offered in the first call keeps its bytes.
    void replaceFileRefusesWhatIsNoFile()
    {
        QTemporaryDir dir;
        const QString complete = dir.filePath("new.db");
        QVERIFY(writePlain(complete, "new"));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        FileResult r = platform::replaceFile(complete, dir.filePath("folder"));
        QCOMPARE(r.problem, FileResult::Problem::NotRegular);
        QCOMPARE(r.kind, FileKind::Folder);
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        r = platform::replaceFile(dir.filePath("missing.db"), dir.filePath("target.db"));
        QCOMPARE(r.problem, FileResult::Problem::Missing);
        QVERIFY(!QFile::exists(dir.filePath("target.db")));
        QCOMPARE(readPlain(complete), QByteArray("new"));
    }

    // One table of reasons serves both languages.
    void reasonsInBothLanguages_data()
    {
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("swedish");
        using P = FileResult::Problem;
        // The zeros fill columns that do not matter for the row: the kind counts for NotRegular
        // and the error number for Failed.
        QTest::newRow("missing") << int(P::Missing) << 0 << 0 << "the file was not found" << "filen finns inte";
        QTest::newRow("folder") << int(P::NotRegular) << int(FileKind::Folder) << 0 << "it is a folder, not a file"
                                << "det är en mapp, inte en fil";
        QTest::newRow("pipe") << int(P::NotRegular) << int(FileKind::Pipe) << 0
                              << "it is a named pipe, not a regular file"
                              << "det är en namngiven pipe, inte en vanlig fil";
        QTest::newRow("full disk") << int(P::Failed) << 0 << ENOSPC << "No space left on device" << "disken är full";
        QTest::newRow("denied") << int(P::Failed) << 0 << EACCES << "Permission denied" << "åtkomst nekas";
    }
    // Builds a FileResult by hand from the row, so the texts are checked without provoking the
    // failures. reason() with no argument has to give the same text as English.
    void reasonsInBothLanguages()
    {
        QFETCH(int, problem);
        QFETCH(int, kind);
        QFETCH(int, error);
        QFETCH(QString, english);
        QFETCH(QString, swedish);
        FileResult r;
        r.problem = FileResult::Problem(problem);
        r.kind = FileKind(kind);
        r.error = error;
        QCOMPARE(r.reason(), english);
        QCOMPARE(r.reason(UiLanguage::English), english);
        QCOMPARE(r.reason(UiLanguage::Swedish), swedish);
    }

    void sizesInBothLanguages()
    {
        FileResult r;
        r.problem = FileResult::Problem::TooLarge;
        // 134.45 MB is cut to 140981043 bytes, a hair under 134.45 MB, yet the text expected is
        // 134,5: rounding to the nearest tenth would give 134,4, so sizes round upwards. Swedish
        // takes a decimal comma.
        r.size = qint64(134.45 * 1024 * 1024);
        r.limit = 16 * 1024 * 1024;
        QCOMPARE(r.reason(UiLanguage::Swedish), QStringLiteral("den är 134,5 MB, mer än de 16 MB som tillåts"));
        // One byte over 16 MB shows as 16.1 for the same reason. Rounded to the nearest it would
        // read as 16 MB, and a refused file would seem to be exactly as large as allowed.
        QCOMPARE(platform::megabytes(16 * 1024 * 1024 + 1), QStringLiteral("16.1 MB"));
    }

    // A named pipe, a folder or a device is never replaced by a file.
    void nothingIsWrittenOverWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("named pipe") << "fifo" << int(FileKind::Pipe);
        QTest::newRow("folder") << "folder" << int(FileKind::Folder);
        QTest::newRow("link to nothing") << "broken" << int(FileKind::BrokenLink);
    }
    // Tries a whole write and an append on each name. Nobody reads from the pipe, and a plain
    // blocking open for writing would wait there for a reader, so the kind has to be found out
    // without such an open.
    void nothingIsWrittenOverWhatIsNoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(makeFifo(dir.filePath("fifo")));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(QFile::link(dir.filePath("nothing"), dir.filePath("broken")));
        // Both calls are made, in this order, before the loop body runs, so the append meets
        // whatever the write left behind.
        for (const FileResult &r : {platform::writeFileWhole(dir.filePath(name), "x"),
                                    platform::appendToFile(dir.filePath(name), "x")}) {
            QCOMPARE(r.problem, FileResult::Problem::NotRegular);
            QCOMPARE(int(r.kind), kind);
        }
        // The entry is still of the same kind afterwards, and the next check shows that the
        // dangling link's target was not created through the link.
        QCOMPARE(int(platform::fileKind(dir.filePath(name))), kind);
        QVERIFY(!QFile::exists(dir.filePath("nothing")));
    }

    // A folder that lets no new file be made beside a writable file: the
    // file is written in place where that is asked for, and a failing step
    // puts the old bytes back.
    void inPlaceWhereTheFolderIsReadOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<QByteArray>("after");
        // Three bytes over the eleven of "old content": without cutting the file, "new" written at
        // the start would leave "new content".
        QTest::newRow("shorter") << QByteArray("new") << -1 << QByteArray("new");
        QTest::newRow("longer") << QByteArray("a longer new content") << -1 << QByteArray("a longer new content");
        QTest::newRow("write fails") << QByteArray("a longer new content") << int(WriteStep::Write)
                                     << QByteArray("old content");
        // By the time the flush fails the file holds the new bytes already, so the old ones must
        // have been kept somewhere to be put back, and the length must go from 3 to 11 again.
        QTest::newRow("flush fails after the write") << QByteArray("new") << int(WriteStep::Sync)
                                                     << QByteArray("old content");
    }
    // Makes a file that can be written in a folder that cannot, then writes as an ordinary user in
    // the default mode and after that with ReplaceOrInPlace. The rights have to be dropped because
    // they do not hold back the superuser.
    void inPlaceWhereTheFolderIsReadOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failingStep);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString file = dir.filePath("inst.ini");
        QVERIFY(writePlain(file, "old content"));
        // Owner and others get the same rights on the file, and likewise on the folder below, so
        // it does not matter which of the two the ordinary user counts as.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // The default mode has to be refused with EACCES and leave the file alone. It also proves
        // that the folder really refuses new files, without which the in-place write below would
        // show nothing.
        const bool plainReplaceRefused = asOrdinaryUser([&] { return platform::writeFileWhole(file, bytes).error == EACCES; });
        const bool done = asOrdinaryUser([&] {
            // Armed inside the second call, after the plain attempt, which would otherwise use up
            // the failure.
            if (failingStep >= 0)
                platform::failNextWriteForTesting(WriteStep(failingStep), EIO);
            const FileResult r = platform::writeFileWhole(file, bytes, platform::WriteMode::ReplaceOrInPlace);
            return failingStep < 0 ? r.ok() : r.error == EIO;
        });
        // The folder becomes writable again before any check, since a failed check returns at once
        // and QTemporaryDir could then not remove the file inside.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(plainReplaceRefused);
        QVERIFY(done);
        QCOMPARE(readPlain(file), after);
    }

    // The first write finds the name free and makes the file; the second has to fail with EEXIST,
    // keep "first" and leave no temporary file.
    void createNewNeverTouchesAnExistingName()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("capture1.bmp");
        QVERIFY(platform::writeFileWhole(file, "first", platform::WriteMode::CreateNew).ok());
        const FileResult again = platform::writeFileWhole(file, "second", platform::WriteMode::CreateNew);
        QCOMPARE(again.error, EEXIST);
        QCOMPARE(readPlain(file), QByteArray("first"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("capture1.bmp"));
    }

    // Whatever takes the name makes a new file fail as taken (EEXIST), and
    // nothing is written through a link, neither where it points nor beside.
    void createNewFindsEveryTakenName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a link to a file") << "link";
        QTest::newRow("a link that points nowhere") << "broken link";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a named pipe") << "fifo";
    }
    void createNewFindsEveryTakenName()
    {
        QFETCH(QString, what);
        // The link's target lies in a second folder, so a write through the link would show there
        // and not among the names in dir.
        QTemporaryDir dir, outside;
        const QString name = dir.filePath("1.bmp");
        const QString target = outside.filePath("target.bmp");
        if (what == "link") {
            QVERIFY(writePlain(target, "outside"));
            QVERIFY(QFile::link(target, name));
        } else if (what == "broken link") {
            // The target is never created, so opening the name in a way that follows links could
            // create it; the check on target below would catch that.
            QVERIFY(QFile::link(target, name));
        } else if (what == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("1.bmp"));
        } else {
            QVERIFY(makeFifo(name));
        }
        const FileResult r = platform::writeFileWhole(name, "new", platform::WriteMode::CreateNew);
        // Here a folder, a pipe or a dangling link gives Failed with EEXIST, where the default
        // mode answers NotRegular: with CreateNew it matters that the name is taken, not by what.
        QCOMPARE(int(r.problem), int(FileResult::Problem::Failed));
        QCOMPARE(r.error, EEXIST);
        // The target exists just in the row that wrote it beforehand; in the other three it must
        // not have appeared.
        QCOMPARE(QFileInfo::exists(target), what == "link");
        if (what == "link")
            QCOMPARE(readPlain(target), QByteArray("outside"));
        // System is in the filter because QDir leaves out pipes and dangling links without it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList("1.bmp"));
    }

    // An append adds its bytes whole or not at all: a failure cuts the
    // file back to its old length; a file it made is removed again.
    void appendWholeOrNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("step");
        QTest::newRow("write fails") << true << int(WriteStep::Write);
        QTest::newRow("flush fails") << true << int(WriteStep::Sync);
        QTest::newRow("close fails") << true << int(WriteStep::Close);
        // With no file before, cutting back to the old length would leave an empty file; the file
        // has to go altogether.
        QTest::newRow("new file, write fails") << false << int(WriteStep::Write);
    }
    // Fails one append, checks that the file is as before or still absent, then repeats the
    // append.
    void appendWholeOrNothing()
    {
        QFETCH(bool, existing);
        QFETCH(int, step);
        QTemporaryDir dir;
        const QString file = dir.filePath("studera.txt");
        if (existing)
            QVERIFY(writePlain(file, "line 1\r\r\n"));
        platform::failNextWriteForTesting(WriteStep(step), EIO);
        const FileResult r = platform::appendToFile(file, "line 2\r\r\n");
        QCOMPARE(r.error, EIO);
        QCOMPARE(QFile::exists(file), existing);
        if (existing)
            QCOMPARE(readPlain(file), QByteArray("line 1\r\r\n"));
        QVERIFY(platform::appendToFile(file, "line 2\r\r\n").ok());
        // The second line stands there once: had the failed append left some of its bytes, they
        // would come before those of the repeated one.
        QCOMPARE(readPlain(file), QByteArray(existing ? "line 1\r\r\nline 2\r\r\n" : "line 2\r\r\n"));
    }

    // A write killed half-way (kill -9, a power cut) leaves its full-size new
    // file beside the old one; the next run's first write into the folder
    // removes it. What is not such a file stays: a write that still runs
    // (its file locked), a file just made, other programs' names alike to
    // ours, a link, a folder, another user's file.
    void killedWriteLeavesNothingBehind()
    {
        // Goes through four stages: a child killed in the middle of a write leaves its file;
        // look-alikes are laid beside it and made old; one ordinary write clears the folder; then
        // the look for stale files is called directly, once the lock is gone and, for the
        // superuser, with a file of another owner.
        QTemporaryDir dir;
        const QString file = dir.filePath("bigsave.txt");
        QVERIFY(writePlain(file, "the old content"));
        const QByteArray big(4 * 1024 * 1024, 'x');
        const pid_t child = ::fork();
        // The hook is set in the child's own copy of memory, so the parent's later writes are not
        // touched by it. Should the child survive, _exit ends it without running destructors,
        // which would delete the temporary folder under the parent, and status 3 fails the check
        // for a signal.
        if (child == 0) {
            // SIGKILL cannot be caught, so no cleanup code runs. At the Sync step the content has
            // been written but not yet renamed into place.
            platform::atNextWriteStepForTesting(WriteStep::Sync, [] { ::raise(SIGKILL); });
            platform::writeFileWhole(file, big);
            ::_exit(3);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(readPlain(file), QByteArray("the old content"));
        // The search is wider than the exact name, so a file with an unexpected ending is found
        // and then fails the pattern below, which asks for a dot, the target's name, ".qor-" and
        // six letters or digits.
        const QStringList left = QDir(dir.path()).entryList({".bigsave.txt.*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(left.size(), 1);
        QVERIFY2(QRegularExpression("^\\.bigsave\\.txt\\.qor-[A-Za-z0-9]{6}$").match(left[0]).hasMatch(),
                 qPrintable(left[0]));
        QCOMPARE(QFileInfo(dir.filePath(left[0])).size(), big.size());

        QTemporaryDir elsewhere;
        QVERIFY(writePlain(elsewhere.filePath("target"), "not ours"));
        // The first four miss the pattern: no "qor-", no leading dot, four characters instead of
        // six, an underscore. The last two fit it and are kept for other reasons: one will be
        // locked, the other is new.
        const QStringList kept{".bigsave.txt.i5lPJg", "notes.txt.qor-abc123", ".notes.txt.qor-ab12", ".notes.txt.qor-ab_123",
                               ".running.txt.qor-Ab12Cd", ".fresh.txt.qor-Zz9Zz9"};
        for (const QString &name : kept)
            QVERIFY(writePlain(dir.filePath(name), "x"));
        // This folder and the link below have names that fit the pattern, so it is their type that
        // must save them.
        QVERIFY(QDir(dir.path()).mkdir(".folder.qor-abcdef"));
        QVERIFY(QFile::link(elsewhere.filePath("target"), dir.filePath(".link.qor-abcdef")));
        // Old, but for the one just made.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        // The list also holds the killed write's file, which is made old here with the rest and so
        // becomes due for removal.
        for (const QString &name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // The link is passed over because utimensat without a flag follows links and would
            // change the time of the target instead.
            if (name == ".fresh.txt.qor-Zz9Zz9" || name == ".link.qor-abcdef")
                continue;
            QFile f(dir.filePath(name));
            QVERIFY(f.open(name.startsWith(".folder") ? QIODevice::ReadOnly : QIODevice::ReadWrite)
                    || name.startsWith(".folder"));
            const timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), times, 0), 0);
        }
        // A write that runs holds the lock on its file.
        QFile running(dir.filePath(".running.txt.qor-Ab12Cd"));
        QVERIFY(running.open(QIODevice::ReadOnly));
        // flock ties the lock to this open file and not to the process, so a look from this same
        // process, which opens the file anew, still finds it taken. LOCK_NB makes the call fail
        // instead of waiting.
        QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

        // A write to an unrelated name does the clearing; the call asks for nothing of the kind.
        QVERIFY(platform::writeFileWhole(dir.filePath("other.txt"), "written").ok());
        // All look-alikes are expected and the killed write's file is not. The list is sorted
        // because the folder is listed by name.
        QStringList expected = kept;
        expected << ".folder.qor-abcdef" << ".link.qor-abcdef" << "bigsave.txt" << "other.txt";
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name),
                 expected);
        QCOMPARE(readPlain(elsewhere.filePath("target")), QByteArray("not ours"));

        // The write ended: its file goes at the next look.
        running.close();
        // Closing gave up the lock, and the file was made old before, so nothing protects it any
        // longer. The one just made is still too new and is not in the returned list.
        QCOMPARE(platform::removeStaleTemporaryFiles(dir.path()), QStringList(".running.txt.qor-Ab12Cd"));
        // Another user's file stays, even when it is stale.
        if (::geteuid() == 0) {
            // Made with a fitting name, no lock and an old time, so that its owner is the one
            // thing left to keep it. Changing the owner takes the superuser, hence the condition.
            QVERIFY(writePlain(dir.filePath(".theirs.txt.qor-Ab12Cd"), "x"));
            QCOMPARE(::chown(QFile::encodeName(dir.filePath(".theirs.txt.qor-Ab12Cd")).constData(), 65534, 65534), 0);
            const timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(".theirs.txt.qor-Ab12Cd")).constData(), times, 0),
                     0);
            QVERIFY(platform::removeStaleTemporaryFiles(dir.path()).isEmpty());
            QVERIFY(QFile::exists(dir.filePath(".theirs.txt.qor-Ab12Cd")));
        }
    }

    // Each write locks its new file until it is in place: a look for stale
    // files from another program at that moment leaves it alone.
    void writeInProgressIsNeverTakenForStale()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("doc.txt");
        QStringList removedMeanwhile;
        QStringList seen;
        // Runs inside writeFileWhole below, when the new file is complete but does not yet have
        // its final name. Making the file an hour old takes away the protection of being new, so
        // just the lock can save it.
        platform::atNextWriteStepForTesting(WriteStep::Rename, [&] {
            const QStringList names = QDir(dir.path()).entryList({".doc.txt.qor-*"}, QDir::Files | QDir::Hidden);
            seen = names;
            for (const QString &n : names) {
                const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
                const timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
                ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(n)).constData(), times, 0);
            }
            removedMeanwhile = platform::removeStaleTemporaryFiles(dir.path());
        });
        QVERIFY(platform::writeFileWhole(file, "content").ok());
        // Proves that the hook ran and found the new file; without it an empty list of removed
        // files would also pass if nothing had been there.
        QCOMPARE(seen.size(), 1);
        QVERIFY(removedMeanwhile.isEmpty());
        QCOMPARE(readPlain(file), QByteArray("content"));
    }

    // A write in pieces locks its new file from the first piece until the
    // file is in place: another program that looks for stale files at any
    // moment of it (the new file an hour old by then) leaves it alone, and
    // the whole content arrives.
    void writeInPiecesIsNeverTakenForStale_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("after the first piece") << QStringLiteral("first");
        QTest::newRow("after the last piece") << QStringLiteral("last");
        QTest::newRow("as it is put in place") << QStringLiteral("rename");
    }
    // Writes two pieces and looks for stale files at the one moment the row names; the look has to
    // remove nothing and the commit has to succeed.
    void writeInPiecesIsNeverTakenForStale()
    {
        QFETCH(QString, when);
        QTemporaryDir dir;
        const QString file = dir.filePath("words.index");
        QVERIFY(writePlain(file, "the old index"));
        // The new file made an hour old, then another process looks for
        // stale files in the folder: how many it removed, or -1.
        auto anotherProgramLooks = [&]() -> int {
            // A check macro cannot return from a lambda that gives an int, so trouble is reported
            // as -1, which the callers' comparison with 0 turns into a failure.
            const QStringList names = QDir(dir.path()).entryList({".words.index.qor-*"}, QDir::Files | QDir::Hidden);
            if (names.size() != 1)
                return -1;
            const time_t hourAgo = ::time(nullptr) - 3600;
            const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
            if (::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(names.first())).constData(), times, 0) != 0)
                return -1;
            // The look is made in a forked child, so that it comes from another process. The count
            // comes back as the exit status, and _exit keeps the child from destroying its copies
            // of the writer and the temporary folder.
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(int(platform::removeStaleTemporaryFiles(dir.path()).size()));
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
                return -1;
            return WEXITSTATUS(status);
        };
        // Different letters in the two pieces make a lost, repeated or swapped piece show in the
        // final comparison.
        const QByteArray first(256 * 1024, 'a'), last(256 * 1024, 'b');
        // -2 means the hook never ran, apart from -1 for a look that failed and 0 or more for
        // files removed.
        int removedAtRename = -2;
        {
            platform::FileWriter writer(file);
            QVERIFY(writer.result().ok());
            QVERIFY(writer.write(first.constData(), first.size()));
            if (when == QLatin1String("first"))
                QCOMPARE(anotherProgramLooks(), 0);
            QVERIFY(writer.write(last.constData(), last.size()));
            if (when == QLatin1String("last"))
                QCOMPARE(anotherProgramLooks(), 0);
            // Armed after both pieces and right before commit(), which is where the rename
            // happens.
            if (when == QLatin1String("rename"))
                platform::atNextWriteStepForTesting(WriteStep::Rename,
                                                    [&] { removedAtRename = anotherProgramLooks(); });
            const FileResult committed = writer.commit();
            QVERIFY2(committed.ok(), qPrintable(committed.reason()));
        }
        if (when == QLatin1String("rename"))
            QCOMPARE(removedAtRename, 0);
        QCOMPARE(readPlain(file), first + last);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList("words.index"));
    }

    // On a real full file system: a small replace and an append fail with
    // the system's reason and leave the old file whole.
    void fullDisk()
    {
        FullDisk disk;
        if (!disk.mounted())
            QSKIP("a small file system cannot be mounted here (needs the superuser)");
        const QString file = disk.file("doc.txt");
        const QByteArray old(4096, 'o'); // a whole block: any growth needs a new one
        QVERIFY(writePlain(file, old));
        QVERIFY(disk.fill());

        // Five bytes are far fewer than the 4096 they replace, but the new file is made beside the
        // old one and needs room of its own while that one still stands.
        const FileResult replaced = platform::writeFileWhole(file, "short");
        QCOMPARE(replaced.error, ENOSPC);
        QCOMPARE(readPlain(file), old);
        const FileResult appended = platform::appendToFile(file, "more");
        QCOMPARE(appended.error, ENOSPC);
        QCOMPARE(readPlain(file), old);
        const FileResult created = platform::writeFileWhole(disk.file("new.txt"), "x");
        QCOMPARE(created.error, ENOSPC);
        // Neither a temporary file nor an empty new.txt is left by the three failures.
        QCOMPARE(disk.names(), QStringList("doc.txt"));

        disk.unfill();
        // The same write succeeds once there is room, so the lack of space was the cause and the
        // failures left nothing in the way.
        QVERIFY(platform::writeFileWhole(file, "short").ok());
        QCOMPARE(readPlain(file), QByteArray("short"));
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
