#pragma once
// A small character database and distinguishable radical pictures for the
// character panel's tests.
#include <QBuffer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include "testfolder.h"

namespace fixture {

// A character database with the fields the panel reads and a few records.
inline bool writeCharacterDatabase(const QString &file)
{
    bool ok;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec("CREATE TABLE Tabell1 (teckenkod TEXT, nummer INTEGER, forenklaform TEXT, "
                          "traditionellform TEXT, kinesisktradikal TEXT, summa INTEGER, pinyin1 TEXT, meaning1 TEXT)");
        const QList<QStringList> rows = {
            {"&H9580", "&H95E8", "169.0", "men2"}, // 門
            {"&H95E8", "", "169.0", "men2"},       // 门
            {"&H53E3", "", "30.0", "kou3"},        // 口
            {"&H4E2D", "", "2.3", "zhong1"},       // 中
            {"&H4E2D", "", "99.9", "second"},      // a second record of 中: never found
            {"&H6C34", "", "85", "shui3"},         // 水: radical text without a full stop
            {"&H8A9E", "&H8BED", "149.7", "yu3"},  // 語
            {"&h6587", "", "67.0", "wen2"},        // 文, stored in lower case
            {"&H4EBA", "", "300.2", "ren2"},       // 人 with a radical the store has no picture for
            {"&H5927", "&HZZ", "37.0", "da4"},     // 大 with a broken simplified form
            {"&H7DDA", "&H7EBF", "120.9", "xian4"}, // 線: its simplified form 线 has
            {"&H7EBF", "", "120.5", "xian4"},      // fewer strokes after the radical
            {"&H96FB", "&H7535", "173.5", "dian4"}, // 電: its simplified form 电 has
            {"&H7535", "", "102.0", "dian4"},      // another radical
        };
        for (const QStringList &r : rows) {
            q.prepare("INSERT INTO Tabell1 (teckenkod, forenklaform, kinesisktradikal, pinyin1) VALUES (?, ?, ?, ?)");
            for (const QString &v : r)
                q.addBindValue(v.isEmpty() ? QVariant() : QVariant(v));
            ok = ok && q.exec();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// A white picture of its own size, so that a test can tell which file was read.
inline QByteArray picture(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Radical pictures of 門 (169: r169.gif 169 wide, rs169.gif 69 wide), 口 (30)
// and radical 1 (1 wide); no picture for any other radical.
inline bool writeRadicalPictures(const TestProgramFolder &folder)
{
    return folder.write("r001.gif", picture(1, 1)) && folder.write("r030.gif", picture(30, 1))
        && folder.write("r169.gif", picture(169, 1)) && folder.write("rs169.gif", picture(69, 2))
        && folder.write("r213.gif", picture(213, 1)) && folder.write("rs213.gif", picture(13, 2));
}

} // namespace fixture
