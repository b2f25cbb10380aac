#pragma once
// Shared by the fuzz targets: the check that stops a run, and the ways a
// target reads its input as text.
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

// A broken invariant aborts, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::fuzz::fail(#cond, __FILE__, __LINE__);                                                                   \
    } while (0)

// Input as text: UTF-8 (what the seed files hold), or, after a first byte
// 0xFF, UTF-16 code units two bytes each, low byte first, so that lone
// surrogates and any code unit can be reached.
inline QString text(const uint8_t *data, size_t size)
{
    if (size > 0 && data[0] == 0xFF) {
        QString s;
        for (size_t i = 1; i + 1 < size; i += 2)
            s.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
        return s;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Two bytes, first byte first (a Big5 code).
inline QByteArray pair(int first, int second)
{
    QByteArray b(2, '\0');
    b[0] = char(first);
    b[1] = char(second);
    return b;
}

// A QCoreApplication for the targets that load Qt plugins (the SQLite driver).
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace fuzz
