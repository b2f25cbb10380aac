#pragma once
// The store in which a host keeps the stored properties of one placed
// control: keys are compared without regard to case, a read names the value
// to use when the key is missing, and a write names the value that need not
// be stored. A host keeps the stored instance of its control ("path",
// "picturefilter", "font") as its own data; the font is a QFont value, not a
// font object shared with the host.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace halvexthumb {

class PropertyBag
{
public:
    virtual ~PropertyBag() = default;
    virtual QVariant readProperty(const QString &name, const QVariant &defaultValue) const = 0;
    // A value equal to defaultValue is not stored (an older value of that key goes).
    virtual void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) = 0;
};

// A property store held in memory, in the order its keys were first written.
class MemoryPropertyBag : public PropertyBag
{
public:
    MemoryPropertyBag() = default;
    MemoryPropertyBag(std::initializer_list<QPair<QString, QVariant>> entries) : m_entries(entries) {}

    QVariant readProperty(const QString &name, const QVariant &defaultValue) const override
    {
        const int i = find(name);
        return i < 0 ? defaultValue : m_entries.at(i).second;
    }
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override
    {
        const int i = find(name);
        if (value == defaultValue) {
            if (i >= 0)
                m_entries.removeAt(i);
        } else if (i >= 0) {
            m_entries[i].second = value;
        } else {
            m_entries.append({name, value});
        }
    }

    bool contains(const QString &name) const { return find(name) >= 0; }
    QStringList keys() const
    {
        QStringList k;
        for (const auto &e : m_entries)
            k << e.first;
        return k;
    }
    void clear() { m_entries.clear(); }

private:
    int find(const QString &name) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QList<QPair<QString, QVariant>> m_entries;
};

} // namespace halvexthumb
