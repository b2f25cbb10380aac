#pragma once
#include "shell/programend.h"

#include <QString>

#include <functional>

class QPlainTextEdit;
class QWidget;

namespace editors {

// The file dialogs and questions of an editor's document; tests replace
// them. An empty file name is a cancel.
struct DocumentDialogs
{
    std::function<QString(const QString &dir, QWidget *parent)> openFile;
    std::function<QString(const QString &dir, QWidget *parent)> saveFile;
    // A question with Yes/No; true for Yes.
    std::function<bool(const QString &text, QWidget *parent)> confirm;
    // The question about unsaved text before the window closes.
    std::function<shell::UnsavedAnswer(QWidget *parent)> unsaved;
};

// "Open file", "Save file" and the question before typed text is lost, for
// an editor window whose document is one text box. Files are UTF-8 text
// (documentfile.h); the file dialogs start in the window's folder, which
// follows the last file opened or saved.
class DocumentItems
{
public:
    struct Parts
    {
        QWidget *window = nullptr;
        QPlainTextEdit *box = nullptr;
        const DocumentDialogs *dialogs = nullptr;
        QString *folder = nullptr;
        UiLanguage language = UiLanguage::English; // of the file messages
        // The document's whole text, anything waiting to go in included.
        std::function<QString()> text;
        // Shows why a file could not be read or written.
        std::function<void(const QString &)> showMessage;
    };

    DocumentItems() = default;
    explicit DocumentItems(Parts parts) : m(std::move(parts)) {}

    // True when the document holds text typed or changed since the last
    // Save or Open.
    bool hasUnsavedText() const;
    // Writes the document into a file, whole or not at all; reads one into
    // the box. Empty on success, else the message that tells why.
    QString save(const QString &path) const;
    QString open(const QString &path);

    // "Open file": the chosen file is read first (one that cannot be read
    // asks nothing), then unsaved text is asked about with `openInstead`.
    void openWithDialog(const QString &openInstead);
    // "Save file"; false on Cancel or a failed write (which is shown).
    bool saveWithDialog();
    // Before the window closes: true when nothing typed is lost (no unsaved
    // text, or the user saved it or let it go). The question offers Save,
    // Discard and Cancel; the window comes into sight for it, also when it
    // was hidden (the program's end asks the hidden windows too).
    bool mayClose();

private:
    Parts m;
};

} // namespace editors
