#include "shell/programend.h"

#include "shell/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace shell {

namespace {

QList<QPointer<QWidget>> &keptWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool gEnding = false;

// Sees a window's close before the window does.
class ProgramEndRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType() || gEnding)
            return false;
        auto *closing = static_cast<QWidget *>(watched);
        if (!keepsTheProgramRunning(closing))
            return false;
        const QWidgetList all = QApplication::topLevelWidgets();
        for (const QWidget *other : all)
            if (other != closing && keepsTheProgramRunning(other))
                return false; // not the last one: the program goes on anyway
        if (closeHiddenWindowsForTheEnd(closing))
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

namespace {
QPointer<ProgramEndRule> gRule;
} // namespace

void installProgramEndRule(QApplication *app)
{
    if (gRule)
        return;
    gRule = new ProgramEndRule(app);
    app->installEventFilter(gRule);
}

void removeProgramEndRule() { delete gRule.data(); }

void keepClosingStep(QWidget *window)
{
    QList<QPointer<QWidget>> &windows = keptWindows();
    windows.removeAll(QPointer<QWidget>());
    if (!windows.contains(window))
        windows.append(window);
}

bool keepsTheProgramRunning(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->parentWidget())
        return false;
    if (!w->testAttribute(Qt::WA_QuitOnClose))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

bool closeHiddenWindowsForTheEnd(const QWidget *closing)
{
    const QList<QPointer<QWidget>> windows = keptWindows();
    gEnding = true;
    bool closed = true;
    for (const QPointer<QWidget> &w : windows) {
        if (!w || w == closing || w->isVisible())
            continue;
        if (!w->close()) {
            closed = false;
            break;
        }
    }
    gEnding = false;
    return closed;
}

bool programIsEnding() { return gEnding; }

UnsavedQuestion unsavedQuestion(UiLanguage language, bool programEnds)
{
    if (language == Swedish)
        return {programEnds ? QStringLiteral("Texten har ändrats sedan den senast sparades eller öppnades. Vill du "
                                             "spara den innan programmet avslutas?")
                            : QStringLiteral("Texten har ändrats sedan den senast sparades eller öppnades. Vill du "
                                             "spara den innan fönstret stängs?"),
                QStringLiteral("Spara"), QStringLiteral("Släng"), QStringLiteral("Avbryt")};
    return {programEnds ? QStringLiteral("The text has changed since it was last saved or opened. Save it before "
                                         "the program ends?")
                        : QStringLiteral("The text has changed since it was last saved or opened. Save it before the "
                                         "window closes?"),
            QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
}

UnsavedAnswer askAboutUnsavedText(QWidget *window, const QString &title, UiLanguage language)
{
    const UnsavedQuestion q = unsavedQuestion(language, programIsEnding());
    QMessageBox box(QMessageBox::Warning, title, q.text, QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("unsavedQuestion"));
    QPushButton *save = box.addButton(q.save, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(q.discard, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(q.cancel, QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    discard->setObjectName(QStringLiteral("discard"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

} // namespace shell
