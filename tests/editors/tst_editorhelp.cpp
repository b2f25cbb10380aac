// What the help pages and the README tell about the editors matches what the
// editors do: the word processor's files and the question before unsaved
// text is lost, and the pinyin editor's text held in its font's codes.
#include <QFile>
#include <QtTest>

namespace {

QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The help pages as the program folder has them.
QString helpPage(const QString &name) { return read(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR") + u'/' + name); }

} // namespace

class TestEditorHelp : public QObject
{
    Q_OBJECT
private slots:
    void says_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("facts");
        const QString en = helpPage(QStringLiteral("editoreng.html"));
        const QString sv = helpPage(QStringLiteral("editorsv.html"));
        // Save writes UTF-8 text and Open reads it; only an ordinary file is
        // read; the question at close and at the program's end.
        QTest::newRow("editoreng.html: files") << en
                                               << QStringList{"writes the document into a file", "UTF-8",
                                                              "reads such a UTF-8 text file", "ordinary file"};
        QTest::newRow("editoreng.html: unsaved text")
            << en << QStringList{"end the program", "<b>Save</b>", "<b>Discard</b>", "<b>Cancel</b>"};
        QTest::newRow("editorsv.html: files") << sv
                                              << QStringList{"skriver dokumentet till en fil", "UTF-8",
                                                             "läser in en sådan UTF-8-textfil", "vanlig fil"};
        QTest::newRow("editorsv.html: unsaved text")
            << sv << QStringList{"avslutar programmet", "<b>Save</b>", "<b>Discard</b>", "<b>Cancel</b>"};
        // The pinyin editor's tone-marked letters are its font's codes: in
        // another font the first-tone "mā" (code E1) reads as "má".
        QTest::newRow("helpeng.html: pinyin font codes")
            << helpPage(QStringLiteral("helpeng.html")) << QStringList{"Orvel's PinYin Serif", "<i>má</i>"};
        QTest::newRow("help.html: pinyin font codes")
            << helpPage(QStringLiteral("help.html")) << QStringList{"Orvel's PinYin Serif", "<i>má</i>"};
        QTest::newRow("README: pinyin font codes")
            << read(qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/README.md"))
            << QStringList{"Orvel's PinYin Serif", "shows as \"má\""};
    }
    void says()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, facts);
        QVERIFY2(!text.isEmpty(), "the page could not be read");
        const QString flowing = text.simplified(); // line breaks of the source as blanks
        for (const QString &fact : facts)
            QVERIFY2(flowing.contains(fact), qPrintable(fact));
    }

    // The pages no longer say that the document cannot be kept in a file.
    void noLongerSays_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("claim");
        QTest::newRow("editoreng.html") << "editoreng.html" << "is not stored in a file";
        QTest::newRow("editorsv.html") << "editorsv.html" << "sparas inte i någon fil";
    }
    void noLongerSays()
    {
        QFETCH(QString, page);
        QFETCH(QString, claim);
        const QString text = helpPage(page);
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains(claim));
    }
};

QTEST_MAIN(TestEditorHelp)
#include "tst_editorhelp.moc"
