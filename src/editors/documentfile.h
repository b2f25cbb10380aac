#pragma once
#include "platform/uilanguage.h"

#include <QString>

// The text files of the word processor and the pinyin editor: UTF-8 text,
// written whole or not at all, read only from a regular file that the
// window can hold. Messages come in the window's language.
namespace editors {

// The largest file a document window opens.
constexpr qint64 kDocumentLimit = 16 * 1024 * 1024;

struct OpenedDocument
{
    QString text;    // line breaks as "\n", without a byte order mark
    QString problem; // empty when the file was read; else the message to show
    bool ok() const { return problem.isEmpty(); }
};

// Reads a document. Refuses a folder, a named pipe, a device, a file over
// kDocumentLimit and a file that is not UTF-8 text, each with its reason.
OpenedDocument openDocumentFile(const QString &path, UiLanguage language);

// Writes a document as UTF-8 text. Empty when it was written; else the
// message to show (the old file is then unchanged).
QString saveDocumentFile(const QString &path, const QString &text, UiLanguage language);

} // namespace editors
