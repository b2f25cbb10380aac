#pragma once
#include "platform/files.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The program's settings: one record of 36 fixed-width text fields kept as
// record 1 of "inst.ini" in the program folder (836-byte records, of which
// the first 418 bytes hold the fields back to back, windows-1252, blank-filled).

namespace shell {

// The fields of the record, in their stored order.
enum class SettingsField : int {
    simplifiedChars = 0,
    radicalsOption,
    fontName,
    fontSize,
    editorFontName,
    editorFontSize,
    editorForeColor,
    editorBackColor,
    editorScript,
    charLineForeColor,
    charLineBackColor,
    pinyinBackColor,
    pinyinForeColor,
    cedictBackColor,
    cedictTextColor,
    cedictFontName,
    cedictFontSize,
    cedictBold,
    cedictItalic,
    reserved,
    alwaysOnTop,
    autoLookup,
    backgroundPicture,
    cedictLeft,
    cedictTop,
    cedictWidth,
    cedictHeight,
    autoStartSwedish,
    autoStartEnglish,
    imeTraditional,
    imeFontSize,
    imeBold,
    imeItalic,
    imeBackColor,
    imeForeColor,
    imeFontName,
};
constexpr int kSettingsFieldCount = int(SettingsField::imeFontName) + 1;

} // namespace shell

class SettingsRecord
{
public:
    static constexpr int kFieldBytes = 418;
    static constexpr int kRecordBytes = 836;

    SettingsRecord();

    static int width(shell::SettingsField f);
    static int offset(shell::SettingsField f);

    // Raw field text, blanks included.
    QString raw(shell::SettingsField f) const;
    // Writes a value's text into a field: blank-filled, or cut to the width.
    void set(shell::SettingsField f, const QString &value);
    void setNumber(shell::SettingsField f, qint64 value) { set(f, QString::number(value)); }
    void setFlag(shell::SettingsField f, bool yes) { set(f, yes ? QStringLiteral("True") : QStringLiteral("False")); }

    // Reading conversions; an empty optional means "no value": the caller
    // skips the step that needed it.
    std::optional<qint16> int16(shell::SettingsField f) const;
    std::optional<qint32> int32(shell::SettingsField f) const;
    std::optional<float> single(shell::SettingsField f) const;
    std::optional<bool> yesNo(shell::SettingsField f) const;
    // The text without trailing blanks (empty when blank).
    QString text(shell::SettingsField f) const;
    // A colour field (see shell::colourFromStored / shell::storedColour).
    std::optional<QColor> colour(shell::SettingsField f) const;
    void setColour(shell::SettingsField f, const QColor &colour);

    // The whole 836-byte record as stored.
    const QByteArray &bytes() const { return m_bytes; }
    // Takes the stored bytes of a file; a short file leaves the rest blank.
    void setBytes(const QByteArray &stored);
    // Copies the named fields from another record.
    void copyFields(const SettingsRecord &from, const QList<shell::SettingsField> &fields);

private:
    QByteArray m_bytes;
};

// Text read as a decimal number (blanks around it ignored); nullopt when it
// is no number. Shared by the settings fields and the windows' own inputs.
std::optional<double> parseNumber(const QString &text);
std::optional<qint16> toInt16(std::optional<double> v);
std::optional<qint32> toInt32(std::optional<double> v);

namespace shell {

// Colours as the settings record keeps them: the decimal text of
// R + 256·G + 65536·B. A colour that a window takes from the palette (a
// system colour) is stored as the RGB value it has then, so every stored
// colour fits its 10-character field.
qint32 storedColour(const QColor &colour);
// The colour of a stored text (blanks around it ignored). A text that is no
// number, or a number outside 0 to 16777215 (a negative one such as a
// system colour cut to its field included), is no colour: the window keeps
// its design colour.
std::optional<QColor> colourFromStored(const QString &stored);

} // namespace shell

extern SettingsRecord gSettings;

// No settings file is ever this large; a larger one is not read, and not
// written over.
constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// Reads record 1 of inst.ini into gSettings. Reading never creates or
// changes the file: a missing file gives blank fields. Returns false, with
// gSettings as it was and the reason in settingsFileProblem(), when an
// existing file could not be read; only a regular file of a sensible size is
// read (a named pipe would block). A window that opens on false says, at
// least in its log, that it goes on with the settings held before.
[[nodiscard]] bool ReadSettingsRecord();

// What the latest read found wrong with inst.ini (ok() when it was read or
// is missing). Such a file is not written over by any later write.
platform::FileResult settingsFileProblem();

// Writes the named fields of gSettings into record 1 of inst.ini. The file
// is re-read first and only these fields are replaced, so what another window
// saved in the meantime is kept; every other byte goes through unchanged.
// The read and the write hold the file's lock ("inst.ini.lock"), so a window
// of another running program that saves at the same moment keeps its
// fields too; a lock that cannot be had within seconds is logged, and the
// write goes on without it. The
// file is replaced whole (never half-written, each step checked, so a full
// disk leaves the old file); only where the program folder itself is
// read-only is the writable file written in place. Returns false, leaving
// the old file in place and logging the reason, when it could not be written.
[[nodiscard]] bool WriteSettingsRecord(const QList<shell::SettingsField> &ownFields);

QString settingsFilePath();

// Seams for tests: `betweenReadAndWrite` runs once, in the next write, after
// the file was read and before it is written (as a slow disk stretches that
// moment); `lockBusy` runs whenever a write finds the lock held by another
// writer, before it waits. Empty functions take them away.
void setSettingsWriteSeamsForTesting(std::function<void()> betweenReadAndWrite, std::function<void()> lockBusy);
