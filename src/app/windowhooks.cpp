/*
 * Lets a window run functions registered elsewhere, by name for openers and singly for the
 * clipboard poll; registering again replaces the earlier function.
 */
#include "app/windowhooks.h"

#include <QHash>

namespace {

QHash<QString, WindowOpener> &openers()
{
    static QHash<QString, WindowOpener> table;
    return table;
}

ClipboardPoll &poll()
{
    static ClipboardPoll p;
    return p;
}

} // namespace

void registerWindowOpener(const QString &name, WindowOpener opener) { openers().insert(name, std::move(opener)); }

bool hasWindowOpener(const QString &name) { return static_cast<bool>(openers().value(name)); }

bool openRegisteredWindow(const QString &name, QWidget *fromMainWindow)
{
    // A copy, so the running opener may itself register names; an unknown name gives an empty
    // function.
    const WindowOpener opener = openers().value(name);
    if (!opener)
        return false;
    opener(fromMainWindow);
    return true;
}

void registerClipboardPoll(ClipboardPoll p) { poll() = std::move(p); }

void runClipboardPoll(QWidget *mainWindow)
{
    if (poll())
        poll()(mainWindow);
}
