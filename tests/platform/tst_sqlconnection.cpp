/*
 * Runs the SQLite wrappers against real files in a temporary folder. Before each test, and each
 * data row, init() builds a fresh two-row database, so a test may change or drop the table freely.
 * The tests then open it through SqlConnection, which goes through Qt's SQL classes, or
 * SqliteHandle, which gives the raw sqlite3 handle, and check refusals, access rights, connection
 * names and the outcome of prepared finds. Several tests depend on scope: queries and connections
 * must be gone before another connection writes or the list of names is checked.
 */
#include "platform/sqlconnection.h"

#include "logcapture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

using platform::Access;
using platform::FindOutcome;
using platform::SqlConnection;
using platform::SqliteHandle;

// Lets the two enums travel through QVariant, which the addColumn and QFETCH calls below need. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(platform::Access)
Q_DECLARE_METATYPE(platform::FindOutcome)

class TestSqlConnection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file; // t (word TEXT, n INTEGER): ("one", 1), ("two", 2)

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = path(QStringLiteral("words.db"));
        // The folder outlives a single test, so without this the table of the previous run would
        // still be there and CREATE TABLE would fail.
        QFile::remove(m_file);
        SqlConnection db;
        QVERIFY2(db.open(m_file, QStringLiteral("fixture"), Access::Create), qPrintable(db.error()));
        // Declared after db and so destroyed before it, which lets the connection close without a
        // query still using it.
        QSqlQuery q(db.database());
        QVERIFY(q.exec("CREATE TABLE t (word TEXT, n INTEGER)"));
        QVERIFY(q.exec("INSERT INTO t VALUES ('one', 1), ('two', 2)"));
    }

    // A file that is not there, not a regular file or not a database is
    // refused with a reason, and leaves no connection behind; a named pipe
    // is never opened (that would block).
    void openRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QString>("name");
        // Part of the expected error text; an empty reason means that the open must succeed.
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "absent.db" << "file not found";
        QTest::newRow("a folder") << "folder" << "not a file";
        QTest::newRow("a named pipe") << "pipe" << "not a file";
        QTest::newRow("text") << "text.db" << "not a database";
        // SQLite takes a file of zero bytes as a database without tables.
        QTest::newRow("empty is not missing") << "empty.db" << "";
    }
    void openRefusesWhatIsNoDatabase()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        // mkfifo fails when the name exists, and the pipe of the previous row is still in the
        // folder. mkpath has no such trouble with an existing folder.
        QFile::remove(path("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        QFile text(path("text.db"));
        // A SQLite file starts with a fixed header, which 4096 times the letter x does not match.
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(4096, 'x')) == 4096);
        text.close();
        QFile empty(path("empty.db"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        const QStringList before = QSqlDatabase::connectionNames();
        // Read-write access is tried as well because it must not create the missing file; only
        // Create is used for that here.
        for (Access access : {Access::ReadOnly, Access::ReadWrite}) {
            SqlConnection db;
            const bool opened = db.open(path(name), QStringLiteral("probe"), access);
            QCOMPARE(opened, reason.isEmpty());
            // Every string contains the empty string, so this line asks nothing of the row that
            // opens.
            QVERIFY2(db.error().contains(reason, Qt::CaseInsensitive), qPrintable(db.error()));
            QCOMPARE(db.isOpen(), opened);
            // After a successful open the new connection is rightly in the list, so only a refused
            // one is compared.
            if (!opened)
                QCOMPARE(QSqlDatabase::connectionNames(), before);

            SqliteHandle handle;
            const bool handleOpened = handle.open(path(name), access);
            // SQLite's own interface reads nothing at opening: a text file
            // shows itself at the first statement.
            if (reason != QLatin1String("not a database")) {
                QCOMPARE(handleOpened, reason.isEmpty());
                QVERIFY2(handle.error().contains(reason, Qt::CaseInsensitive) || reason.isEmpty(),
                         qPrintable(handle.error()));
            }
            QCOMPARE(handle.get() != nullptr, handleOpened);
        }
    }

    // Read-only is really read-only, for both kinds of handle; the others write.
    void writesFollowTheAccess_data()
    {
        QTest::addColumn<Access>("access");
        QTest::addColumn<bool>("writes");
        QTest::newRow("read-only") << Access::ReadOnly << false;
        QTest::newRow("read and write") << Access::ReadWrite << true;
    }
    void writesFollowTheAccess()
    {
        QFETCH(Access, access);
        QFETCH(bool, writes);
        {
            // The block ends the query and its connection before the raw handle writes. The SELECT
            // below is read only up to its first row, and while it stays active its read lock
            // could make the DELETE fail as busy.
            SqlConnection db;
            QVERIFY(db.open(m_file, QStringLiteral("writer"), access));
            QSqlQuery q(db.database());
            QCOMPARE(q.exec("INSERT INTO t VALUES ('three', 3)"), writes);
            QCOMPARE(q.exec("SELECT count(*) FROM t") && q.next(), true);
            // The refused INSERT leaves the two fixture rows; the accepted one makes three.
            QCOMPARE(q.value(0).toInt(), writes ? 3 : 2);
        }
        SqliteHandle handle;
        QVERIFY(handle.open(m_file, access));
        // Here the refusal comes from SQLite itself: a read-only handle opens without error and
        // fails when the DELETE runs.
        const int rc = sqlite3_exec(handle.get(), "DELETE FROM t", nullptr, nullptr, nullptr);
        QCOMPARE(rc == SQLITE_OK, writes);
        if (!writes)
            QVERIFY(!handle.error().isEmpty());
    }

    // Two connections to one file at once each have a name of their own and
    // read independently; each name is gone with its connection, statements
    // and all, without Qt's complaint of a connection still in use.
    void connectionsAreOwnAndGoWithTheirObject()
    {
        // Stands outside the block so that it is still capturing when the connections are
        // destroyed, which is when Qt would print its warning.
        LogCapture log;
        QString firstName, secondName;
        {
            SqlConnection first, second;
            QVERIFY(first.open(m_file, QStringLiteral("same")));
            QVERIFY(second.open(m_file, QStringLiteral("same")));
            // Copied, because the names are still needed after their objects have closed or gone.
            firstName = first.name();
            secondName = second.name();
            QVERIFY(firstName != secondName);
            QVERIFY(firstName.contains(QLatin1String("same")));
            QVERIFY(QSqlDatabase::connectionNames().contains(firstName));
            QVERIFY(QSqlDatabase::connectionNames().contains(secondName));

            const QString sql = QStringLiteral("SELECT word FROM t WHERE n = ?");
            QString a, b;
            QCOMPARE(first.statement(sql).first({1}, [&a](const QSqlQuery &q) { a = q.value(0).toString(); }),
                     FindOutcome::Found);
            QCOMPARE(second.statement(sql).first({2}, [&b](const QSqlQuery &q) { b = q.value(0).toString(); }),
                     FindOutcome::Found);
            QCOMPARE(a, QStringLiteral("one"));
            QCOMPARE(b, QStringLiteral("two"));
            // The same text gives the same kept statement.
            QCOMPARE(&first.statement(sql), &first.statement(sql));

            // Closing by hand must do the same as destruction, even with a statement kept from the
            // find above: the name goes, and both the raw handle and the Qt database become
            // unusable.
            second.close();
            QVERIFY(!QSqlDatabase::connectionNames().contains(secondName));
            QVERIFY(second.handle() == nullptr);
            QVERIFY(!second.database().isValid());
        }
        QVERIFY(!QSqlDatabase::connectionNames().contains(firstName));
        for (const QString &w : log.warnings(QStringLiteral("default")))
            QVERIFY2(!w.contains(QLatin1String("still in use")), qPrintable(w));
    }

    // A find tells a row found, no row and a failure apart, with the value
    // always bound: quotes in it are text, never SQL.
    void findTellsFoundNotFoundAndFailedApart_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        // Whether another connection drops the table after the statement is prepared and before it
        // runs.
        QTest::addColumn<bool>("dropTable");
        QTest::addColumn<FindOutcome>("outcome");
        QTest::addColumn<QString>("word");
        const QString byNumber = QStringLiteral("SELECT word FROM t WHERE n = ?");
        const QString byWord = QStringLiteral("SELECT word FROM t WHERE word = ?");
        QTest::newRow("found") << byNumber << QVariant(2) << false << FindOutcome::Found << "two";
        QTest::newRow("no row") << byNumber << QVariant(7) << false << FindOutcome::NoMatch << "";
        // Pasted into the SQL, this value would make the condition true for every row and the
        // outcome Found. Bound, it is compared as one odd word that no row holds.
        QTest::newRow("quotes are text") << byWord << QVariant("one' OR '1'='1") << false << FindOutcome::NoMatch << "";
        // statement() still returns an object when the SQL can't be prepared; the failure shows as
        // Error from first().
        QTest::newRow("cannot be prepared") << "SELECT word FROM nowhere WHERE n = ?" << QVariant(1) << false
                                            << FindOutcome::Error << "";
        // SQLite prepares a statement again when the schema has changed, and that fails here
        // because the table is gone.
        QTest::newRow("table dropped since") << byNumber << QVariant(1) << true << FindOutcome::Error << "";
    }
    void findTellsFoundNotFoundAndFailedApart()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        QFETCH(bool, dropTable);
        QFETCH(FindOutcome, outcome);
        QFETCH(QString, word);
        SqlConnection db;
        QVERIFY(db.open(m_file, QStringLiteral("finder")));
        platform::PreparedFind &find = db.statement(sql);
        if (dropTable) {
            // Makes sure that the later Error comes from the run and not from preparing.
            QVERIFY(find.isPrepared());
            SqlConnection writer;
            QVERIFY(writer.open(m_file, QStringLiteral("dropper"), Access::ReadWrite));
            QSqlQuery q(writer.database());
            QVERIFY(q.exec("DROP TABLE t"));
        }
        QString found;
        QCOMPARE(find.first({value}, [&found](const QSqlQuery &q) { found = q.value(0).toString(); }), outcome);
        // For NoMatch and Error the expected word is empty, which also shows that the reader was
        // not called.
        QCOMPARE(found, word);
        QCOMPARE(find.error().isEmpty(), outcome != FindOutcome::Error);
        // Nothing stays open after a run: another connection can write.
        if (!dropTable) {
            // db and its kept statement are still alive here. A statement not reset after its
            // first row would hold a read lock and keep this INSERT from being committed.
            SqlConnection writer;
            QVERIFY(writer.open(m_file, QStringLiteral("writer"), Access::ReadWrite));
            QSqlQuery q(writer.database());
            QVERIFY2(q.exec("INSERT INTO t VALUES ('three', 3)"), qPrintable(m_file));
        }
    }

    // A run reads every row until its reader says stop.
    void runReadsRowsUntilStopped()
    {
        SqlConnection db;
        QVERIFY(db.open(m_file, QStringLiteral("rows")));
        platform::PreparedFind &find = db.statement(QStringLiteral("SELECT n FROM t WHERE n >= ? ORDER BY n"));
        QList<int> all, firstOnly;
        QCOMPARE(find.run({0}, [&all](const QSqlQuery &q) {
            all << q.value(0).toInt();
            return true;
        }),
                 FindOutcome::Found);
        // Runs the same kept statement again, so it must start over at the first row. A reader
        // that stops after one row still counts as Found.
        QCOMPARE(find.run({0}, [&firstOnly](const QSqlQuery &q) {
            firstOnly << q.value(0).toInt();
            return false;
        }),
                 FindOutcome::Found);
        QCOMPARE(all, (QList<int>{1, 2}));
        QCOMPARE(firstOnly, QList<int>{1});
    }
};

// Qt SQL loads its drivers through a running QCoreApplication, which this main creates; no window
// system is needed.
QTEST_GUILESS_MAIN(TestSqlConnection)
#include "tst_sqlconnection.moc"
