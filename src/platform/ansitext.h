#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// The single-byte "ANSI" text of the settings file and the study list:
// windows-1252. Characters it cannot hold become '?'.
QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);

// Big5 as the dictionary file holds it (the CP950 mapping).
QByteArray toBig5(const QString &text, bool *ok = nullptr);
QString fromBig5(const QByteArray &bytes, bool *ok = nullptr);
// The converter name of that mapping, for code that decodes many pieces
// with one QStringDecoder.
const char *big5CodecName();

} // namespace platform
