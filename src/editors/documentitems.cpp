/*
 * Moves text between one text box and files, and asks before typed text is lost. Reading and
 * writing go through documentfile.h, which hands back an empty message on success. The box's
 * modified flag ties the steps together: a load or a dialog save clears it, and the questions
 * before replacing or closing depend on it.
 */
#include "editors/documentitems.h"

#include "editors/documentfile.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace editors {

// A changed box whose whole text is empty has nothing to lose and brings no question.
bool DocumentItems::hasUnsavedText() const { return m.box->document()->isModified() && !m.text().isEmpty(); }

QString DocumentItems::save(const QString &path) const { return saveDocumentFile(path, m.text(), m.language); }

QString DocumentItems::open(const QString &path)
{
    const OpenedDocument doc = openDocumentFile(path, m.language);
    if (!doc.ok())
        return doc.problem;
    m.box->setPlainText(doc.text);
    m.box->document()->setModified(false);
    return QString();
}

void DocumentItems::openWithDialog(const QString &openInstead)
{
    const QString path = m.dialogs->openFile(*m.folder, m.window);
    if (path.isEmpty())
        return;
    const OpenedDocument doc = openDocumentFile(path, m.language);
    if (!doc.ok()) {
        m.showMessage(doc.problem);
        return;
    }
    if (hasUnsavedText() && !m.dialogs->confirm(openInstead, m.window))
        return;
    // Box, flag and folder change only from here on, so a cancel or an unreadable file leaves them
    // as they were.
    m.box->setPlainText(doc.text);
    m.box->document()->setModified(false);
    *m.folder = QFileInfo(path).absolutePath();
}

bool DocumentItems::saveWithDialog()
{
    const QString path = m.dialogs->saveFile(*m.folder, m.window);
    if (path.isEmpty())
        return false;
    const QString problem = save(path);
    if (!problem.isEmpty()) {
        m.showMessage(problem);
        return false;
    }
    m.box->document()->setModified(false);
    *m.folder = QFileInfo(path).absolutePath();
    return true;
}

bool DocumentItems::mayClose()
{
    if (!hasUnsavedText())
        return true;
    if (!m.window->isVisible())
        m.window->show();
    m.window->raise();
    m.window->activateWindow();
    switch (m.dialogs->unsaved(m.window)) {
    case shell::UnsavedAnswer::Save:
        // A cancelled file dialog or failed write gives false, which refuses the close and keeps
        // the text.
        return saveWithDialog();
    case shell::UnsavedAnswer::Discard:
        return true;
    case shell::UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace editors
