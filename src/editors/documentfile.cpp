/*
 * Reads and writes editor documents as UTF-8 text and turns failures into sentences for the user
 * in the chosen language. Opening reports trouble in the document's problem field, saving in its
 * return value, where an empty string means success.
 */
#include "editors/documentfile.h"

#include "platform/files.h"
#include "platform/lines.h"
#include "shell/globals.h"

#include <QDir>
#include <QStringDecoder>

namespace editors {

namespace {

QString couldNotOpen(const QString &path, const QString &reason, UiLanguage language)
{
    // The two-argument arg() fills both places in one pass, so a "%2" within the path is left
    // alone.
    return (language == Swedish ? QStringLiteral("%1 kunde inte öppnas: %2.") : QStringLiteral("%1 could not be opened: %2."))
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

OpenedDocument openDocumentFile(const QString &path, UiLanguage language)
{
    OpenedDocument doc;
    const platform::FileContents read = platform::readRegularFile(path, kDocumentLimit);
    if (!read.result.ok()) {
        doc.problem = couldNotOpen(path, read.result.reason(language), language);
        return doc;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(read.bytes);
    // Meaningful only after the conversion above has run. Undecodable bytes refuse the whole file,
    // since saving replacement characters back would lose the original content.
    if (utf8.hasError()) {
        doc.problem = couldNotOpen(path,
                                   language == Swedish ? QStringLiteral("filen är inte UTF-8-text")
                                                       : QStringLiteral("the file is not UTF-8 text"),
                                   language);
        return doc;
    }
    // A leading byte order mark is not part of the text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    doc.text = platform::withLineFeeds(text);
    return doc;
}

QString saveDocumentFile(const QString &path, const QString &text, UiLanguage language)
{
    // toUtf8 adds no byte order mark, so a file that had one is saved without it.
    const platform::FileResult written = platform::writeFileWhole(path, text.toUtf8());
    if (written.ok())
        return QString();
    return (language == Swedish ? QStringLiteral("%1 kunde inte sparas: %2. Den sparade filen är oförändrad.")
                                : QStringLiteral("%1 could not be saved: %2. The file on disk is unchanged."))
        .arg(QDir::toNativeSeparators(path), written.reason(language));
}

} // namespace editors
