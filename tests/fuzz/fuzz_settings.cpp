// The settings record reader: the stored bytes of "inst.ini", every field
// read as a number, a flag and text, and the number reader on its own.
#include "fuzzutil.h"

#include "shell/settings.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using enum shell::SettingsField;

namespace {

// Reference number reader: blanks around it, an optional sign, ASCII digits
// with at most one point and at least one digit.
bool isPlainNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9')
            digits = true;
        else if (t[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Reference rounding to a range: halves to even, then inside [lo, hi] or nothing.
template <typename T>
std::optional<T> reference(std::optional<double> v)
{
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored = fuzz::bytes(data, size);

    // The number reader on any text, as the windows' own inputs use it.
    const QString text = fuzz::text(data, size);
    const std::optional<double> number = parseNumber(text);
    FUZZ_CHECK(!number || isPlainNumber(text));
    FUZZ_CHECK(number || !isPlainNumber(text) || text.trimmed().size() > 300);
    FUZZ_CHECK(toInt16(number) == reference<qint16>(number));
    FUZZ_CHECK(toInt32(number) == reference<qint32>(number));

    // The record as a file holds it: a short file leaves the rest blank.
    SettingsRecord r;
    r.setBytes(stored);
    FUZZ_CHECK(r.bytes().size() == SettingsRecord::kRecordBytes);
    FUZZ_CHECK(r.bytes().startsWith(stored.left(SettingsRecord::kRecordBytes)));

    for (int i = 0; i < shell::kSettingsFieldCount; ++i) {
        const auto f = shell::SettingsField(i);
        const QString raw = r.raw(f);
        FUZZ_CHECK(raw.size() == SettingsRecord::width(f));
        const std::optional<double> v = parseNumber(raw);
        const auto n16 = r.int16(f);
        const auto n32 = r.int32(f);
        FUZZ_CHECK(n16 == reference<qint16>(v));
        FUZZ_CHECK(n32 == reference<qint32>(v));
        const auto single = r.single(f);
        FUZZ_CHECK(!v || single.has_value() == (std::fabs(*v) <= std::numeric_limits<float>::max()));
        const auto flag = r.yesNo(f);
        FUZZ_CHECK(!v || flag == (*v != 0.0));
        // Writing a field's text back gives the same bytes.
        const QString t = r.text(f);
        FUZZ_CHECK(t.size() <= raw.size() && !t.endsWith(u' ') && raw.startsWith(t));
        SettingsRecord copy = r;
        copy.set(f, t);
        FUZZ_CHECK(copy.bytes() == r.bytes());
    }

    // The same bytes read from the program folder's file.
    if (folder().isValid()) {
        platform::setProgramFolder(folder().path());
        QFile file(settingsFilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(stored) == stored.size()) {
            file.close();
            // A file larger than any settings file is not read.
            const bool read = ReadSettingsRecord();
            FUZZ_CHECK(read == (stored.size() <= kSettingsFileLimit));
            FUZZ_CHECK(!read || gSettings.bytes() == r.bytes());
        }
    }
    return 0;
}
