#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// What the editor windows need of the program around them that lives above
// this folder (the help browser, the first-run font installation, the
// clipboard poll's memory). The program sets these once at start
// (wireEditorServices); one left empty there is a programming error, which a
// window that needs it reports through missingService(). Tests set their own.
namespace editors {

struct FontInstallOutcome
{
    bool ran = false;        // the marker asked for the installation and it ran
    QStringList problems;    // one line per failed step
};

// The default printer step: the system's default printer, or, when none is
// installed, the print dialog (print into a file); false when cancelled.
bool prepareDefaultPrinter(QPrinter &printer, QWidget *parent);

struct EditorServices
{
    // Shows the help browser; when it is not open it opens on the page
    // (a full path) as it loads.
    std::function<void(const QString &page)> showHelpPage;
    // The pinyin editor's first-run step: installs "pyserif.ttf" when the
    // marker "font.log" asks for it, and marks the fonts installed.
    std::function<FontInstallOutcome()> installPinyinFontOnFirstRun;
    // Tells the clipboard poll that this text, which the word processor put
    // on the clipboard itself, is already handled: the poll must not look it up.
    std::function<void(const QString &)> markClipboardTextHandled;
    // Makes a printer ready for a print. The default takes the system's
    // default printer; when none is installed it shows the print dialog,
    // which can print into a PDF file (false: no print).
    std::function<bool(QPrinter &, QWidget *parent)> preparePrinter = prepareDefaultPrinter;

    // The names of the services left empty.
    QStringList missing() const;
};

EditorServices &editorServices();

// A service the program did not wire at start is needed: logged as a
// critical error, and a stop in a debug build.
void missingService(const char *name);

} // namespace editors
