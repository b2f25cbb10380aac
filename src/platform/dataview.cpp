#include "platform/dataview.h"

#include "platform/textindex.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTextEdit>
#include <QThread>

#include <sqlite3.h>

namespace platform {

namespace {

QAtomicInt gConnectionCounter;

// Text that SQLite's own LIKE and NOCASE compare as we mean: ASCII without
// NUL (SQLite's LIKE ends a pattern at its first NUL).
bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return false;
    return true;
}

QString escapeLike(const QString &literal)
{
    QString out;
    out.reserve(literal.size() + 4);
    for (QChar c : literal) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// qor_ilike(value, literal, anyBefore, anyAfter): the "like" of a literal
// with optional wildcards around it, ignoring letter case for all of Unicode.
void ilikeFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // A first U+FEFF is a character here, not a byte-order mark to drop.
    const auto text = [](sqlite3_value *v) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return QString(utf8.decode(QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                                  sqlite3_value_bytes(v))));
    };
    const QString value = text(argv[0]);
    const QString literal = text(argv[1]);
    const bool before = sqlite3_value_int(argv[2]) != 0;
    const bool after = sqlite3_value_int(argv[3]) != 0;
    bool match;
    if (before && after)
        match = value.contains(literal, Qt::CaseInsensitive);
    else if (before)
        match = value.endsWith(literal, Qt::CaseInsensitive);
    else if (after)
        match = value.startsWith(literal, Qt::CaseInsensitive);
    else
        match = value.compare(literal, Qt::CaseInsensitive) == 0;
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// The literal of qor_ilike as UTF-8 bytes. Bound as UTF-16 text, a first
// U+FEFF or U+FFFE would be taken for a byte-order mark and dropped (or the
// rest read in the other byte order).
QByteArray ilikeLiteral(const QString &literal)
{
    return literal.toUtf8();
}

void registerFunctions(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (h)
        sqlite3_create_function(h, "qor_ilike", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ilikeFunction,
                                nullptr, nullptr);
}

} // namespace

QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void criterionCondition(const QString &column, const Criterion &c, QString &sql, QVariantList &params)
{
    const bool textValue = c.value.typeId() == QMetaType::QString;
    // Text with an unpaired surrogate is no text a field holds (nor has a
    // UTF-8 form to compare): it matches nothing.
    if ((textValue || c.op == Criterion::Op::Like) && !c.value.toString().isValidUtf16()) {
        sql = QStringLiteral("0");
        return;
    }
    if (c.op == Criterion::Op::Equal) {
        if (textValue && !isAscii(c.value.toString())) {
            sql = QStringLiteral("qor_ilike(%1, ?, 0, 0)").arg(column);
            params << ilikeLiteral(c.value.toString());
            return;
        }
        if (textValue)
            sql = QStringLiteral("%1 = ? COLLATE NOCASE").arg(column);
        else
            sql = QStringLiteral("%1 = ?").arg(column);
        params << c.value;
        return;
    }
    const QString literal = c.value.toString();
    if (isAscii(literal)) {
        sql = QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
        params << (c.anyBefore ? QStringLiteral("%") : QString()) + escapeLike(literal)
                      + (c.anyAfter ? QStringLiteral("%") : QString());
    } else {
        sql = QStringLiteral("qor_ilike(%1, ?, ?, ?)").arg(column);
        params << ilikeLiteral(literal) << int(c.anyBefore) << int(c.anyAfter);
    }
}

Criterion Criterion::equals(const QString &field, const QVariant &value)
{
    Criterion c;
    c.field = field;
    c.op = Op::Equal;
    c.value = value;
    return c;
}

Criterion Criterion::contains(const QString &field, const QString &text)
{
    Criterion c;
    c.field = field;
    c.op = Op::Like;
    c.value = text;
    c.anyBefore = c.anyAfter = true;
    return c;
}

Criterion Criterion::startsWith(const QString &field, const QString &text)
{
    Criterion c;
    c.field = field;
    c.op = Op::Like;
    c.value = text;
    c.anyAfter = true;
    return c;
}

DataView::DataView(QObject *parent) : QObject(parent) {}

DataView::~DataView()
{
    close();
    if (m_indexThread)
        m_indexThread->wait();
}

bool DataView::open(const QString &file, const QString &table)
{
    close();
    m_file = file;
    m_table = table;
    if (!QFileInfo(file).isFile()) {
        m_error = QStringLiteral("file not found");
        return false;
    }
    const QString name = QStringLiteral("qor-dataview-%1").arg(gConnectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        bool ok = db.open();
        QStringList fields;
        if (ok) {
            registerFunctions(db);
            QSqlQuery q(db);
            // The table name is matched against the file's own list of tables.
            ok = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
            QString actual;
            while (ok && q.next())
                if (q.value(0).toString().compare(table, Qt::CaseInsensitive) == 0)
                    actual = q.value(0).toString();
            ok = ok && !actual.isEmpty();
            if (ok) {
                m_table = actual;
                const QSqlRecord rec = db.record(actual);
                for (int i = 0; i < rec.count(); ++i)
                    fields << rec.fieldName(i);
                ok = !fields.isEmpty();
            }
        }
        if (!ok) {
            m_error = db.lastError().text().isEmpty() ? QStringLiteral("no table %1").arg(table) : db.lastError().text();
            db.close();
        } else {
            m_fields = fields;
        }
        if (!ok) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    m_connection = name;
    m_error.clear();
    if (!m_indexFields.isEmpty())
        startIndexBuild();
    return true;
}

void DataView::close()
{
    dropIndex();
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_fields.clear();
    m_current.clear();
    m_rowid = -1;
}

bool DataView::findFirst(const Criterion &c) { return find(c, -1); }

bool DataView::findNext(const Criterion &c) { return find(c, m_rowid); }

bool DataView::find(const Criterion &c, qint64 afterRowId)
{
    m_noMatch = true;
    if (!isBound())
        return false;
    QString field;
    for (const QString &f : m_fields)
        if (f.compare(c.field, Qt::CaseInsensitive) == 0)
            field = f;
    if (field.isEmpty())
        return false;

    if (m_index) {
        if (const std::optional<qint64> rowid = m_index->find(c, afterRowId)) {
            if (*rowid < 0 || !load(*rowid))
                return false;
            m_noMatch = false;
            return true;
        }
    }

    QString condition;
    QVariantList params;
    criterionCondition(quoteIdentifier(field), c, condition, params);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 AND rowid > ? ORDER BY rowid LIMIT 1")
                  .arg(quoteIdentifier(m_table), condition));
    for (const QVariant &p : params)
        q.addBindValue(p);
    q.addBindValue(afterRowId);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    const qint64 rowid = q.value(0).toLongLong();
    if (!load(rowid))
        return false;
    m_noMatch = false;
    return true;
}

bool DataView::moveFirst()
{
    if (!isBound())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(quoteIdentifier(m_table))) || !q.next())
        return false;
    return load(q.value(0).toLongLong());
}

bool DataView::moveTo(qint64 rowid) { return isBound() && load(rowid); }

bool DataView::load(qint64 rowid)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteIdentifier(m_table)));
    q.addBindValue(rowid);
    if (!q.exec() || !q.next())
        return false;
    m_current.clear();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_current.insert(rec.fieldName(i).toLower(), rec.value(i));
    m_rowid = rowid;
    refreshBound();
    emit currentChanged();
    return true;
}

QVariant DataView::value(const QString &field) const { return m_current.value(field.toLower()); }

QString DataView::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

int DataView::recordCount() const
{
    if (!isBound())
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(m_table))) || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool DataView::addNew(const QVariantHash &values)
{
    if (!isBound() || values.isEmpty())
        return false;
    dropIndex();
    QStringList columns, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool known = false;
        for (const QString &f : m_fields)
            known = known || f.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!known)
            return false;
        columns << quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        params << it.value();
    }
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(m_table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return load(q.lastInsertId().toLongLong());
}

bool DataView::update(const QVariantHash &values)
{
    if (!isBound() || !hasCurrent() || values.isEmpty())
        return false;
    dropIndex();
    QStringList sets;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool known = false;
        for (const QString &f : m_fields)
            known = known || f.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!known)
            return false;
        sets << quoteIdentifier(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteIdentifier(m_table), sets.join(QLatin1Char(','))));
    for (const QVariant &p : params)
        q.addBindValue(p);
    q.addBindValue(m_rowid);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return load(m_rowid);
}

void DataView::setIndexedFields(const QStringList &fields)
{
    if (fields == m_indexFields)
        return;
    m_indexFields = fields;
    dropIndex();
    if (isBound() && !fields.isEmpty())
        startIndexBuild();
}

void DataView::dropIndex()
{
    ++m_indexGeneration;
    m_index.reset();
    if (m_indexCancel)
        m_indexCancel->store(true);
    m_indexCancel.reset();
}

void DataView::startIndexBuild()
{
    dropIndex();
    const quint64 generation = m_indexGeneration;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_indexCancel = cancel;
    auto result = std::make_shared<std::shared_ptr<const TextIndex>>();
    const QString file = m_file, table = m_table;
    const QStringList fields = m_indexFields;
    QThread *thread = QThread::create([=] { *result = TextIndex::build(file, table, fields, cancel.get()); });
    QPointer<DataView> self(this);
    connect(thread, &QThread::finished, this, [self, result, generation] {
        if (self && self->m_indexGeneration == generation && *result) {
            self->m_index = *result;
            self->m_indexCancel.reset();
        }
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // An earlier build still running was told to stop; it cleans up itself.
    m_indexThread = thread;
    thread->start(QThread::LowPriority);
}

bool DataView::waitForTextIndex()
{
    if (m_indexThread) {
        m_indexThread->wait();
        // Deliver the finished signal's result now.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return m_index != nullptr;
}

void DataView::bind(QWidget *control, const QString &field)
{
    m_bound.append({QPointer<QWidget>(control), field});
    if (hasCurrent())
        refreshBound();
}

void DataView::refreshBound()
{
    for (const auto &[control, field] : m_bound) {
        if (!control)
            continue;
        const QString t = text(field);
        if (auto *e = qobject_cast<QLineEdit *>(control))
            e->setText(t);
        else if (auto *l = qobject_cast<QLabel *>(control))
            l->setText(t);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(control))
            p->setPlainText(t);
        else if (auto *te = qobject_cast<QTextEdit *>(control))
            te->setPlainText(t);
        else
            control->setProperty("text", t);
    }
}

} // namespace platform
