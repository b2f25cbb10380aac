#include "shell/settings.h"
#include "fulldisk.h"
#include "logcapture.h"
#include "ordinaryuser.h"
#include "testfolder.h"

#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using enum shell::SettingsField;

namespace {

bool folderWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void layoutMatchesTheRecord()
    {
        QCOMPARE(SettingsRecord::offset(radicalsOption), 5);
        QCOMPARE(SettingsRecord::offset(backgroundPicture), 174);
        QCOMPARE(SettingsRecord::width(backgroundPicture), 140);
        QCOMPARE(SettingsRecord::offset(cedictLeft), 314);
        QCOMPARE(SettingsRecord::offset(imeFontName) + SettingsRecord::width(imeFontName), 418);
    }

    void writtenBytesStandAtTheirOffsets()
    {
        TestProgramFolder folder;
        QVERIFY(ReadSettingsRecord());
        gSettings.setNumber(simplifiedChars, 1);
        gSettings.setNumber(radicalsOption, 1);
        gSettings.set(fontName, QStringLiteral("MS Song"));
        gSettings.set(fontSize, QStringLiteral("72"));
        gSettings.setFlag(alwaysOnTop, false);
        gSettings.setFlag(autoLookup, true);
        gSettings.setNumber(autoStartEnglish, 1);
        QVERIFY(WriteSettingsRecord({simplifiedChars, radicalsOption, fontName, fontSize, alwaysOnTop,
                                     autoLookup, autoStartEnglish}));
        const QByteArray b = folder.read(QStringLiteral("inst.ini"));
        QCOMPARE(b.size(), 836);
        QVERIFY(b.startsWith("1    1 MS Song   72        "));
        QCOMPARE(b.mid(164, 5), QByteArray("False"));
        QCOMPARE(b.mid(169, 5), QByteArray("True "));
        QCOMPARE(b.mid(364, 10), QByteArray("1         "));
    }

    void valuesAreCutToTheirWidth()
    {
        SettingsRecord r;
        r.set(fontName, QStringLiteral("ABCDEFGHIJKL"));
        QCOMPARE(r.text(fontName), QStringLiteral("ABCDEFGHIJ"));
        r.set(imeFontSize, QStringLiteral("10.5"));
        QCOMPARE(r.raw(imeFontSize), QStringLiteral("10."));
        QCOMPARE(*r.single(imeFontSize), 10.0f);
        r.set(backgroundPicture, QStringLiteral("/home/anna/Bilder/blå.gif"));
        QCOMPARE(r.text(backgroundPicture), QStringLiteral("/home/anna/Bilder/blå.gif"));
    }

    void readingRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("asInt16"); // invalid = no value
        QTest::addColumn<QVariant>("asYesNo");
        QTest::newRow("blanks around a digit") << " 7 " << QVariant(7) << QVariant(true);
        QTest::newRow("true in any case") << "tRUE" << QVariant() << QVariant(true);
        QTest::newRow("false") << "False" << QVariant() << QVariant(false);
        QTest::newRow("minus one") << "-1" << QVariant(-1) << QVariant(true);
        QTest::newRow("zero") << "0" << QVariant(0) << QVariant(false);
        QTest::newRow("yes is no flag") << "Yes" << QVariant() << QVariant();
        QTest::newRow("blank") << "" << QVariant() << QVariant();
        QTest::newRow("too large for 16 bits") << "40000" << QVariant() << QVariant(true);
        QTest::newRow("fraction rounds") << "7.5" << QVariant(8) << QVariant(true);
        QTest::newRow("letters after digits") << "7x" << QVariant() << QVariant();
    }
    void readingRules()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, asInt16);
        QFETCH(QVariant, asYesNo);
        SettingsRecord r;
        r.set(autoStartSwedish, text);
        const auto n = r.int16(autoStartSwedish);
        QCOMPARE(n.has_value(), asInt16.isValid());
        if (n)
            QCOMPARE(int(*n), asInt16.toInt());
        const auto y = r.yesNo(autoStartSwedish);
        QCOMPARE(y.has_value(), asYesNo.isValid());
        if (y)
            QCOMPARE(*y, asYesNo.toBool());
        QCOMPARE(r.text(autoStartSwedish) + QString(text.size() - r.text(autoStartSwedish).size(), QLatin1Char(' ')), text);
    }

    // Numbers far outside the 64-bit range are no value, never an overflow.
    void hugeNumbersAreNoValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("asInt32"); // invalid = no value
        QTest::newRow("largest 32-bit") << "2147483647" << QVariant(2147483647);
        QTest::newRow("smallest 32-bit") << "-2147483648" << QVariant(int(-2147483647 - 1));
        QTest::newRow("one past 32 bits") << "2147483648" << QVariant();
        QTest::newRow("halves go to even") << "-2.5" << QVariant(-2);
        QTest::newRow("2^63 - 1 rounds to 2^63") << "9223372036854775807" << QVariant();
        QTest::newRow("-2^63") << "-9223372036854775808" << QVariant();
        QTest::newRow("twenty digits") << "99999999999999999999" << QVariant();
        QTest::newRow("minus twenty digits") << "-99999999999999999999" << QVariant();
        QTest::newRow("thirty digits and a fraction") << QString(30, QLatin1Char('9')) + ".5" << QVariant();
        QTest::newRow("140 digits") << QString(140, QLatin1Char('7')) << QVariant();
        QTest::newRow("400 digits") << QString(400, QLatin1Char('7')) << QVariant();
    }
    void hugeNumbersAreNoValue()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, asInt32);
        const auto n = toInt32(parseNumber(text));
        QCOMPARE(n.has_value(), asInt32.isValid());
        if (n)
            QCOMPARE(int(*n), asInt32.toInt());
        const auto s = toInt16(parseNumber(text));
        QCOMPARE(s.has_value(), asInt32.isValid() && asInt32.toInt() >= -32768 && asInt32.toInt() <= 32767);
        // The widest field holds 140 characters; it reads the same way.
        SettingsRecord r;
        r.set(backgroundPicture, text);
        if (text.size() <= SettingsRecord::width(backgroundPicture))
            QCOMPARE(r.int32(backgroundPicture).has_value(), asInt32.isValid());
    }

    // What a colour field reads as: only R + 256·G + 65536·B is a colour;
    // everything else leaves the window's design colour.
    void colourFields_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour"); // invalid = no colour
        QTest::newRow("dark blue") << "4194304" << QColor(0, 0, 64);
        QTest::newRow("blanks around it") << " 255 " << QColor(255, 0, 0);
        QTest::newRow("black") << "0" << QColor(0, 0, 0);
        QTest::newRow("white") << "16777215" << QColor(255, 255, 255);
        QTest::newRow("a fraction rounds like every number") << "12.5" << QColor(12, 0, 0);
        QTest::newRow("above white") << "16777216" << QColor();
        QTest::newRow("a system colour cut to its field") << "-214748364" << QColor();
        QTest::newRow("a whole system colour") << "-2147483643" << QColor();
        QTest::newRow("minus one") << "-1" << QColor();
        QTest::newRow("blank") << "" << QColor();
        QTest::newRow("letters") << "teal" << QColor();
    }
    void colourFields()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        const std::optional<QColor> read = shell::colourFromStored(stored);
        QCOMPARE(read.has_value(), colour.isValid());
        if (read)
            QCOMPARE(*read, colour);
        SettingsRecord r;
        r.set(pinyinBackColor, stored);
        QCOMPARE(r.colour(pinyinBackColor), read);
    }

    // A colour is stored as its RGB value, however it was given (a palette's
    // system colour is such a value too), and reads back as itself.
    void colourFieldsRoundTrip_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("stored");
        QTest::newRow("teal") << QColor(0, 128, 128) << "8421376";
        QTest::newRow("light yellow") << QColor(255, 255, 192) << "12648447";
        QTest::newRow("white") << QColor(Qt::white) << "16777215";
        QTest::newRow("given as hue and value") << QColor::fromHsv(240, 255, 64) << "4194304";
    }
    void colourFieldsRoundTrip()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, stored);
        QCOMPARE(shell::storedColour(colour), stored.toInt());
        SettingsRecord r;
        r.setColour(imeForeColor, colour);
        QCOMPARE(r.text(imeForeColor), stored);
        QCOMPARE(r.colour(imeForeColor), std::optional<QColor>(colour.toRgb()));
    }

    void fileSizes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expectedFontName");
        QTest::newRow("missing") << QByteArray() << QString();
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("short, cut inside field 2") << QByteArray("1    0 Arial") << QStringLiteral("Arial");
        QTest::newRow("over-long") << (QByteArray("0    0 Kai       ") + QByteArray(2000, 'x')) << QStringLiteral("Kai");
    }
    void fileSizes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expectedFontName);
        TestProgramFolder folder;
        if (QByteArray(QTest::currentDataTag()) != "missing")
            QVERIFY(folder.write(QStringLiteral("inst.ini"), stored));
        QVERIFY(ReadSettingsRecord());
        // Reading never creates the file; only a write does.
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("inst.ini"))),
                 QByteArray(QTest::currentDataTag()) != "missing");
        QCOMPARE(gSettings.text(fontName), expectedFontName);
        QVERIFY(!gSettings.int16(autoStartSwedish));
        gSettings.set(fontSize, QStringLiteral("24"));
        QVERIFY(WriteSettingsRecord({fontSize}));
        const QByteArray after = folder.read(QStringLiteral("inst.ini"));
        QCOMPARE(after.size(), qMax(836, int(stored.size())));
        QCOMPARE(after.mid(17, 10), QByteArray("24        "));
        QCOMPARE(after.mid(7, 10), gSettings.bytes().mid(7, 10));
        if (stored.size() > 836)
            QCOMPARE(after.mid(836), stored.mid(836));
    }

    void twoWindowsKeepEachOthersFields()
    {
        TestProgramFolder folder;
        QVERIFY(ReadSettingsRecord());
        SettingsRecord mainWindowView = gSettings;
        // The CEDICT window opens, then the main window saves, then the CEDICT window saves.
        gSettings.set(cedictFontName, QStringLiteral("MS Song"));
        QVERIFY(WriteSettingsRecord({cedictFontName}));
        gSettings = mainWindowView;
        gSettings.set(fontName, QStringLiteral("Kai"));
        QVERIFY(WriteSettingsRecord({fontName}));
        gSettings.set(cedictFontSize, QStringLiteral("14"));
        QVERIFY(WriteSettingsRecord({cedictFontSize}));
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(cedictFontName), QStringLiteral("MS Song"));
        QCOMPARE(gSettings.text(fontName), QStringLiteral("Kai"));
        QCOMPARE(gSettings.text(cedictFontSize), QStringLiteral("14"));
    }

    // Two running programs save at the same moment: one, slowed between its
    // read and its write (as a slow disk does), saves its window's font while
    // the other saves "Always on top". Each keeps the other's field: the
    // second waits for the first's lock, and no lock file is left behind.
    void twoProgramsWritingAtOnceKeepEachOthersFields()
    {
        TestProgramFolder folder;
        gSettings = SettingsRecord();
        gSettings.set(fontName, QStringLiteral("Kai"));
        QVERIFY(WriteSettingsRecord({fontName}));
        gSettings.set(fontName, QStringLiteral("Ming"));
        gSettings.setFlag(alwaysOnTop, true);

        std::promise<void> waiting;
        std::future<void> otherWaits = waiting.get_future();
        std::future<bool> other;
        setSettingsWriteSeamsForTesting(
            [&] {
                other = std::async(std::launch::async, [] { return WriteSettingsRecord({alwaysOnTop}); });
                // On until the other write is done, or waits for this one.
                while (other.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready
                       && otherWaits.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
                }
            },
            [&waiting] { waiting.set_value(); });
        const bool written = WriteSettingsRecord({fontName});
        const bool otherWritten = other.get();
        setSettingsWriteSeamsForTesting(nullptr, nullptr);
        QVERIFY(written);
        QVERIFY(otherWritten);
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(fontName), QStringLiteral("Ming"));
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(true));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("inst.ini")));
    }

    // A lock left by a program that was killed while it saved is taken
    // over: the write holds the lock (nothing is logged) and leaves none.
    void lockOfAnEndedProgramIsTakenOver()
    {
        TestProgramFolder folder;
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QVERIFY(ended > 0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        QVERIFY(folder.write(QStringLiteral("inst.ini.lock"), QByteArray::number(ended) + "\nqorlexikon\n\n"));
        gSettings = SettingsRecord();
        gSettings.set(fontName, QStringLiteral("Kai"));
        LogCapture log;
        QVERIFY(WriteSettingsRecord({fontName}));
        QVERIFY(log.warnings(QStringLiteral("qorlexikon.shell")).isEmpty());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini.lock"))));
        QCOMPARE(folder.read(QStringLiteral("inst.ini")).mid(7, 10), QByteArray("Kai       "));
    }

    // The lock's name taken by something that is not a regular file: the
    // write neither waits on it (a named pipe would block it for good, a
    // folder could never be taken) nor touches it; the settings are written
    // whole without the lock, and the log says why.
    void lockNameThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo" << "it is a named pipe, not a regular file";
        QTest::newRow("folder") << "folder" << "it is a folder, not a file";
        QTest::newRow("link that points nowhere") << "dangling" << "it is a link to a file that does not exist";
        QTest::newRow("link to a named pipe") << "link to fifo" << "it is a named pipe, not a regular file";
    }
    void lockNameThatIsNoRegularFile()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        const QString lock = folder.file(QStringLiteral("inst.ini.lock"));
        const QByteArray lockName = QFile::encodeName(lock);
        const QByteArray pipe = QFile::encodeName(folder.file(QStringLiteral("pipe")));
        if (what == "fifo")
            QCOMPARE(::mkfifo(lockName.constData(), 0600), 0);
        else if (what == "folder")
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inst.ini.lock")));
        else if (what == "dangling")
            QCOMPARE(::symlink("nowhere", lockName.constData()), 0);
        else {
            QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
            QCOMPARE(::symlink("pipe", lockName.constData()), 0);
        }
        gSettings = SettingsRecord();
        gSettings.set(fontName, QStringLiteral("Kai"));
        gSettings.setFlag(alwaysOnTop, true);
        LogCapture log;
        // A write that waits on the name hangs here, and the test fails by its time limit.
        QVERIFY(WriteSettingsRecord({fontName}));
        QVERIFY(WriteSettingsRecord({alwaysOnTop}));
        const QByteArray stored = folder.read(QStringLiteral("inst.ini"));
        QCOMPARE(stored.size(), SettingsRecord::kRecordBytes);
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(fontName), QStringLiteral("Kai"));
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(true));
        const QStringList warnings = log.warnings(QStringLiteral("qorlexikon.shell"));
        QCOMPARE(warnings.size(), 2);
        for (const QString &warning : warnings) {
            QVERIFY2(warning.contains(QLatin1String("without its lock")), qPrintable(warning));
            QVERIFY2(warning.contains(reason), qPrintable(warning));
        }
        // The name is left as it was.
        struct stat st;
        QCOMPARE(::lstat(lockName.constData(), &st), 0);
        if (what == "fifo")
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (what == "folder")
            QVERIFY(S_ISDIR(st.st_mode));
        else
            QVERIFY(S_ISLNK(st.st_mode));
    }

    void reservedAndTailBytesSurviveWrites()
    {
        TestProgramFolder folder;
        QByteArray stored(836, ' ');
        stored[162] = char(0xA7);
        stored[163] = char(0x5A);
        stored.replace(418, 4, QByteArray("\0\1\2\3", 4));
        QVERIFY(folder.write(QStringLiteral("inst.ini"), stored));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(ReadSettingsRecord());
            gSettings.set(reserved, QStringLiteral("zz")); // nobody owns it; never written
            gSettings.setNumber(simplifiedChars, i);
            QVERIFY(WriteSettingsRecord({simplifiedChars}));
        }
        const QByteArray after = folder.read(QStringLiteral("inst.ini"));
        QCOMPARE(after.mid(162, 2), QByteArray("\xA7\x5A"));
        QCOMPARE(after.mid(418, 4), QByteArray("\0\1\2\3", 4));
        QCOMPARE(after.left(5), QByteArray("2    "));
    }

    void unwritableFileIsReported()
    {
        // (Run as an ordinary user: the superuser writes into read-only folders.)
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("inst.ini"), QByteArray(836, ' ')));
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther);
        QFile::setPermissions(folder.file(QStringLiteral("inst.ini")), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        gSettings.set(fontName, QStringLiteral("X"));
        const bool refused = asOrdinaryUser([] { return !WriteSettingsRecord({fontName}); });
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(refused);
        QCOMPARE(folder.read(QStringLiteral("inst.ini")), QByteArray(836, ' '));
    }

    // A reader racing a writer must never cut the file: reading opens it for
    // reading only, and a missing file stays missing.
    void readingNeverWritesTheFile()
    {
        TestProgramFolder folder;
        gSettings.set(fontName, QStringLiteral("Stale"));
        QVERIFY(ReadSettingsRecord());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));
        QVERIFY(gSettings.text(fontName).isEmpty());

        // An existing file is opened read-only: a file the program may read
        // but not write still reads, and is left as it was.
        QByteArray stored(836, ' ');
        stored.replace(7, 4, "Kai ");
        stored += QByteArray("tail of the file");
        QVERIFY(folder.write(QStringLiteral("inst.ini"), stored));
        QFile::setPermissions(folder.file(QStringLiteral("inst.ini")), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        const QDateTime modified = QFileInfo(folder.file(QStringLiteral("inst.ini"))).lastModified();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(fontName), QStringLiteral("Kai"));
        QCOMPARE(folder.read(QStringLiteral("inst.ini")), stored);
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("inst.ini"))).lastModified(), modified);
    }

    // A program folder that is read-only while inst.ini itself is writable:
    // the file is written in place. Run as an ordinary user, since the
    // superuser may write into any folder.
    void readOnlyFolderWithWritableFile()
    {
        TestProgramFolder folder;
        QByteArray stored(836, ' ');
        stored += QByteArray("kept tail");
        QVERIFY(folder.write(QStringLiteral("inst.ini"), stored));
        QFile::setPermissions(folder.file(QStringLiteral("inst.ini")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                  | QFileDevice::WriteOther);
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther);
        gSettings = SettingsRecord();
        gSettings.set(fontName, QStringLiteral("Written"));
        const bool written = asOrdinaryUser([] { return WriteSettingsRecord({fontName}); });
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(written);
        const QByteArray after = folder.read(QStringLiteral("inst.ini"));
        QCOMPARE(after.mid(7, 10), QByteArray("Written   "));
        QVERIFY(after.endsWith("kept tail"));
        QCOMPARE(after.size(), stored.size());
    }

    // A full disk: the write fails and the old settings stay whole (a
    // buffered write once made the file empty and reported success).
    void fullDiskKeepsTheOldFile()
    {
        FullDisk disk;
        if (!disk.mounted())
            QSKIP("a small file system cannot be mounted here (needs the superuser)");
        platform::setProgramFolder(disk.path());
        QByteArray stored(836, ' ');
        stored.replace(7, 7, "MS Song");
        QVERIFY(folderWrite(disk.file(QStringLiteral("inst.ini")), stored));
        QVERIFY(disk.fill());
        QVERIFY(ReadSettingsRecord());
        gSettings.set(fontName, QStringLiteral("Kai"));
        const bool written = WriteSettingsRecord({fontName});
        QFile f(disk.file(QStringLiteral("inst.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        f.close();
        platform::setProgramFolder(QString());
        QCOMPARE(after, stored);
        QVERIFY(!written);
        QCOMPARE(disk.names(), QStringList(QStringLiteral("inst.ini")));
    }

    // A settings file that is a named pipe, a folder or far too large is
    // neither read (a pipe would block the start for ever) nor written over:
    // the windows keep what they have, and the file stays what it is.
    void noRegularSettingsFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("problem");
        QTest::newRow("named pipe") << "fifo" << int(platform::FileResult::Problem::NotRegular);
        QTest::newRow("folder") << "folder" << int(platform::FileResult::Problem::NotRegular);
        QTest::newRow("two megabytes") << "large" << int(platform::FileResult::Problem::TooLarge);
    }
    void noRegularSettingsFile()
    {
        QFETCH(QString, what);
        QFETCH(int, problem);
        TestProgramFolder folder;
        const QString ini = folder.file(QStringLiteral("inst.ini"));
        if (what == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        else if (what == "folder")
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inst.ini")));
        else
            QVERIFY(folder.write(QStringLiteral("inst.ini"), QByteArray(2 * 1024 * 1024, ' ')));

        gSettings = SettingsRecord();
        gSettings.set(fontName, QStringLiteral("Kept"));
        // Read on a thread of its own: where the read blocks on the pipe, a
        // writer opened here lets it go again, and the test fails instead of hanging.
        auto read = std::async(std::launch::async, [] { return ReadSettingsRecord(); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            const int fd = ::open(QFile::encodeName(ini).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            read.wait();
            QFAIL("reading the settings file blocked");
        }
        QVERIFY(!read.get());
        QCOMPARE(int(settingsFileProblem().problem), problem);
        QCOMPARE(gSettings.text(fontName), QStringLiteral("Kept"));

        QVERIFY(!WriteSettingsRecord({fontName}));
        const QFileInfo after(ini);
        QCOMPARE(after.isDir(), what == "folder");
        QCOMPARE(after.isFile(), what == "large");
        if (what == "large")
            QCOMPARE(after.size(), qint64(2 * 1024 * 1024));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("inst.ini")));

        // Once the file is a file again, it reads and the problem is gone.
        QVERIFY(QFile::remove(ini) || QDir(folder.path()).rmdir(QStringLiteral("inst.ini")));
        QVERIFY(ReadSettingsRecord());
        QVERIFY(settingsFileProblem().ok());
    }

    void unwritableFolderIsReportedEvenAsRoot()
    {
        TestProgramFolder folder;
        platform::setProgramFolder(folder.file(QStringLiteral("no/such/folder")));
        QVERIFY(!WriteSettingsRecord({fontName}));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
