// The main window's side of the editors: the word processor and the pinyin
// editors open from its menus, and get what they need of the program here.
#include "app/fontinstallation.h"
#include "app/hemsidan.h"
#include "app/mainwindow.h"
#include "editors/editorservices.h"
#include "editors/kinaeditor.h"
#include "editors/pinyineditor.h"
#include "lookup/lookupwindows.h"

namespace {

void connectEditorServices()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    editors::EditorServices &s = editors::editorServices();
    s.showHelpPage = [](const QString &page) { Hemsidan::showWindow(page); };
    s.markClipboardTextHandled = [](const QString &text) { lookup::markTextHandled(text); };
    s.installPinyinFontOnFirstRun = [] {
        editors::FontInstallOutcome outcome;
        if (!FontInstallation::requested())
            return outcome;
        outcome.ran = true;
        outcome.problems = FontInstallation({QStringLiteral("pyserif.ttf")}).run();
        return outcome;
    };
}

} // namespace

void MainWindow::teed_Click()
{
    connectEditorServices();
    Kinaeditor::showWindow();
}

void MainWindow::pinedit_Click()
{
    connectEditorServices();
    PinyinEditor::showWindow(isEnglish() ? PinyinEditor::Form1 : PinyinEditor::Pinyinedit);
}
