/*
 * Fills the editors' shared services object with callbacks into the rest of the program, then
 * checks that none was left out.
 */
#include "app/editorwiring.h"

#include "app/fontinstallation.h"
#include "app/hemsidan.h"
#include "app/logging.h"
#include "editors/editorservices.h"
#include "lookup/lookupwindows.h"

void wireEditorServices()
{
    editors::EditorServices &s = editors::editorServices();
    s.showHelpPage = [](const QString &page) { Hemsidan::showWindow(page); };
    s.markClipboardTextHandled = [](const QString &text) { lookup::markTextHandled(text); };
    s.installPinyinFontOnFirstRun = [] {
        editors::FontInstallOutcome outcome;
        // `ran` is set only past this test, so the caller can tell a skipped installation from one
        // without problems.
        if (!FontInstallation::requested())
            return outcome;
        outcome.ran = true;
        outcome.problems = FontInstallation({QStringLiteral("pyserif.ttf")}).run();
        return outcome;
    };
    const QStringList missing = s.missing();
    // Ends the program at start.
    if (!missing.isEmpty())
        qFatal("editor services not wired at start: %s", qPrintable(missing.join(QStringLiteral(", "))));
}
