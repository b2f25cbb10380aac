#include "characters/characterdatabase.h"

#include "platform/dataview.h"
#include "platform/programfolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString CharacterDatabase::file() { return platform::programFile(QStringLiteral("Qordata.db")); }

CharacterDatabase::CharacterDatabase(platform::DataView *view, QObject *parent) : QObject(parent), m_view(view) {}

CharacterDatabase *CharacterDatabase::forView(platform::DataView *view)
{
    if (!view)
        return nullptr;
    if (auto *db = view->findChild<CharacterDatabase *>(QString(), Qt::FindDirectChildrenOnly))
        return db;
    return new CharacterDatabase(view, view);
}

bool CharacterDatabase::ensureIndex()
{
    if (!m_view || !m_view->isBound())
        return false;
    if (m_indexedConnection == m_view->connectionName())
        return true;
    m_firstRow.clear();
    QSqlQuery q(QSqlDatabase::database(m_view->connectionName()));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                    .arg(platform::quoteIdentifier(QLatin1String(kCode)), platform::quoteIdentifier(m_view->tableName()))))
        return false;
    while (q.next()) {
        const QVariant code = q.value(1);
        if (code.isNull())
            continue;
        // The first record of a code wins.
        const QString key = code.toString().toUpper();
        if (!m_firstRow.contains(key))
            m_firstRow.insert(key, q.value(0).toLongLong());
    }
    m_indexedConnection = m_view->connectionName();
    return true;
}

bool CharacterDatabase::findCode(const QString &code)
{
    m_noMatch = true;
    if (!ensureIndex())
        return false;
    const auto it = m_firstRow.constFind(code.toUpper());
    if (it == m_firstRow.constEnd() || !m_view->moveTo(it.value()))
        return false;
    m_noMatch = false;
    return true;
}

QString CharacterDatabase::text(const char *field) const
{
    return m_view ? m_view->text(QLatin1String(field)) : QString();
}

void CharacterDatabase::invalidate()
{
    m_indexedConnection.clear();
    m_firstRow.clear();
}
