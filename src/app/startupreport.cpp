/*
 * Gathers texts between begin() and finish() in two lists, joins them into one waiting string and
 * shows that in a single box over the window. The note methods only append; finish() empties both
 * lists into m_waiting, and showWhenPlaced() empties m_waiting as it shows it, so a message
 * appears once however many calls were queued. Both finish() and windowShown() queue
 * showWhenPlaced(), which covers a window visible before the opening ends and one shown later. A
 * set shared by the whole process keeps a file from being reported again by a second window.
 */
#include "app/startupreport.h"

#include "app/logging.h"
#include "dictionary/worddatabase.h"
#include "platform/programfolder.h"
#include "platform/files.h"
#include "shell/messagebox.h"
#include "shell/settings.h"

#include <QDir>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// True the first time in a run that a note about `subject` (a file's path)
// is given: each is given once, not once per window.
bool firstTimeInRun(const QString &subject)
{
    // Asking also records: the call that returns true marks the subject as told, so ask only when
    // the note will really be given.
    static QSet<QString> told;
    if (told.contains(subject))
        return false;
    told.insert(subject);
    return true;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

StartupReport::StartupReport(QWidget *window, UiLanguage language)
    : QObject(window), m_window(window), m_language(language)
{
}

void StartupReport::begin()
{
    // Only the lists start afresh. A message already joined in m_waiting stays and can still be
    // shown.
    m_collecting = true;
    m_held.clear();
    m_notes.clear();
}

// Does not look at m_collecting: a text held after finish() stays in the list and the next begin()
// drops it, so hold only while collecting() is true.
void StartupReport::hold(const QString &message) { m_held << message; }

void StartupReport::notePendingDictionary(firstrun::PendingSwap swap, const QString &problem)
{
    const bool english = m_language == UiLanguage::English;
    // The three values go into one arg() call, which fills all places in a single pass; a "%1"
    // inside a path or the problem text is then not taken for a place to fill.
    if (swap == firstrun::PendingSwap::SetAside)
        m_notes << (english ? QStringLiteral("The rebuilt dictionary \"%1\" cannot be used: %2. It was not put in place; "
                                             "the dictionary in use is unchanged. The file is kept as \"%3\". Run the "
                                             "update again to rebuild the dictionary.")
                            : QStringLiteral("Den nya ordlistan \"%1\" kan inte användas: %2. Den togs inte i bruk; "
                                             "ordlistan som används är oförändrad. Filen sparas som \"%3\". Gör "
                                             "inläsningen igen för att bygga om ordlistan."))
                       .arg(native(platform::programFile(QStringLiteral("kinesiskBIG5kod1.db"))), problem,
                            native(platform::programFile(firstrun::setAsideName())));
    if (swap == firstrun::PendingSwap::Failed)
        m_notes << (english ? QStringLiteral("The rebuilt dictionary \"%1\" could not be put in place. The old "
                                             "dictionary is used; the new one is kept and tried again next time.")
                            : QStringLiteral("Den nya ordlistan \"%1\" kunde inte tas i bruk. Den gamla används; "
                                             "den nya sparas och prövas igen nästa gång."))
                       .arg(native(platform::programFile(worddb::kRebuiltFile)));
}

void StartupReport::noteMissingDataFiles(const QStringList &files)
{
    // With files A and B, where A was told earlier in the run, only B is quoted; a file listed
    // twice is quoted once.
    QStringList quoted;
    for (const QString &file : files)
        if (firstTimeInRun(file))
            quoted << QStringLiteral("\"%1\"").arg(native(file));
    if (quoted.isEmpty())
        return;
    if (m_language == UiLanguage::English)
        m_notes << QStringLiteral("The database file %1 is missing or cannot be read. Searches that need it will "
                                  "find nothing until the file is in place.")
                       .arg(quoted.join(QStringLiteral(", ")));
    else
        m_notes << QStringLiteral("Databasfilen %1 saknas eller kan inte läsas. Sökningar som behöver den hittar "
                                  "ingenting förrän filen finns på plats.")
                       .arg(quoted.join(QStringLiteral(", ")));
}

void StartupReport::noteUnusableSettingsFile(const platform::FileResult &problem)
{
    // The path is marked at the first call, so a later call adds nothing even when its problem is
    // a different one.
    const QString file = settingsFilePath();
    if (!firstTimeInRun(file))
        return;
    m_notes << (m_language == UiLanguage::English
                    ? QStringLiteral("The settings file \"%1\" cannot be used: %2. The program starts with its "
                                     "default settings and saves no settings into that file.")
                    : QStringLiteral("Inställningsfilen \"%1\" kan inte användas: %2. Programmet startar med sina "
                                     "grundinställningar och sparar inga inställningar i den filen."))
                   .arg(native(file), problem.reason(m_language));
}

QString StartupReport::finish()
{
    m_collecting = false;
    // Takes the texts and leaves both lists empty. One held text A and the notes B and C become A,
    // B, C with a blank line between them.
    const QStringList all = std::exchange(m_held, {}) + std::exchange(m_notes, {});
    if (all.isEmpty())
        return QString();
    m_waiting = all.join(QStringLiteral("\n\n"));
    // Queued, so the caller gets the text back before the box opens. For a window not yet visible,
    // windowShown() starts the showing instead.
    if (m_window->isVisible())
        QMetaObject::invokeMethod(this, &StartupReport::showWhenPlaced, Qt::QueuedConnection);
    return m_waiting;
}

void StartupReport::windowShown()
{
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &StartupReport::showWhenPlaced, Qt::QueuedConnection);
}

void StartupReport::showWhenPlaced()
{
    // A window hidden again before this queued call runs keeps its message for the next
    // windowShown().
    if (m_waiting.isEmpty() || !m_window->isVisible())
        return;
    // Waits until the window manager has placed the window, so the message
    // can stand over it.
    if (m_window->windowHandle() && !m_window->windowHandle()->isExposed() && m_waits++ < 100) {
        // Looks again every 20 ms, at most 100 times, so about two seconds; after that the message
        // is shown even if the window was never exposed.
        QTimer::singleShot(20, this, &StartupReport::showWhenPlaced);
        return;
    }
    // m_waiting is emptied before showMessage() starts, so a queued call that runs while the box
    // is open finds nothing to show.
    shell::showMessage(m_window, QMessageBox::Information, m_window->windowTitle(), std::exchange(m_waiting, QString()),
                       lcApp);
}
