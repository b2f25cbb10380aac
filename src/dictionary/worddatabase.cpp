#include "dictionary/worddatabase.h"

#include "platform/dataview.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace worddb {

QString translationField(int n) { return QStringLiteral("translation%1").arg(n); }

QStringList translationFields()
{
    QStringList out;
    for (int n = 1; n <= kTranslations; ++n)
        out << translationField(n);
    return out;
}

QStringList fieldNames()
{
    return QStringList{QStringLiteral("tecken"), QStringLiteral("teckenkoder"), QStringLiteral("pinyin")}
           + translationFields();
}

bool createEmpty(const QString &file, QString *error)
{
    static QAtomicInt counter;
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(file);
        return false;
    }
    const QString name = QStringLiteral("qor-worddb-create-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        if (ok) {
            QStringList columns;
            for (const QString &f : fieldNames())
                columns << platform::quoteIdentifier(f) + QStringLiteral(" TEXT");
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(platform::quoteIdentifier(kTable), columns.join(QStringLiteral(", "))));
            if (!ok && error)
                *error = q.lastError().text();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace worddb
