#include "characters/characterdatabase.h"

#include "platform/dataview.h"
#include "platform/programfolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString CharacterDatabase::file() { return platform::programFile(kFile); }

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
    m_first.clear();
    QSqlQuery q(QSqlDatabase::database(m_view->connectionName()));
    q.setForwardOnly(true);
    using platform::quoteIdentifier;
    if (!q.exec(QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 ORDER BY rowid")
                    .arg(quoteIdentifier(QLatin1String(kCode)), quoteIdentifier(QLatin1String(kSimplified)),
                         quoteIdentifier(QLatin1String(kRadical)), quoteIdentifier(m_view->tableName()))))
        return false;
    while (q.next()) {
        const QVariant code = q.value(1);
        if (code.isNull())
            continue;
        // The first record of a code wins.
        const QString key = code.toString().toUpper();
        if (!m_first.contains(key))
            m_first.insert(key, Entry{q.value(0).toLongLong(), q.value(2).toString(), q.value(3).toString()});
    }
    m_indexedConnection = m_view->connectionName();
    return true;
}

std::optional<CharacterDatabase::Entry> CharacterDatabase::lookUp(const QString &code)
{
    if (!ensureIndex())
        return std::nullopt;
    const auto it = m_first.constFind(code.toUpper());
    if (it == m_first.constEnd())
        return std::nullopt;
    return it.value();
}

bool CharacterDatabase::moveTo(const Entry &entry) { return m_view && m_view->moveTo(entry.rowid); }

bool CharacterDatabase::findCode(const QString &code)
{
    m_noMatch = true;
    const auto entry = lookUp(code);
    if (!entry || !moveTo(*entry))
        return false;
    m_noMatch = false;
    return true;
}

QString CharacterDatabase::text(const char *field) const
{
    return m_view ? m_view->text(QLatin1String(field)) : QString();
}
