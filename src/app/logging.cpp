/*
 * Logs how long the start-up steps take; with debug output off, no clock starts and no event
 * filter is installed.
 */
#include "app/logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSet>

Q_LOGGING_CATEGORY(lcApp, "qorlexikon.app", QtWarningMsg)

void startupStep(const char *step)
{
    static QElapsedTimer clock;
    if (!lcApp().isDebugEnabled())
        return;
    // The first logged step starts the clock, so it reads about 0.0 ms and later steps count from
    // it.
    if (!clock.isValid())
        clock.start();
    qCDebug(lcApp, "start %7.1f ms: %s", double(clock.nsecsElapsed()) / 1e6, step);
}

namespace {

// Notes the first expose of each top-level window and its first paint.
class ExposeWatch : public QObject
{
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && o->isWindowType() && !m_exposed.contains(o)) {
            m_exposed.insert(o);
            startupStep(qPrintable(QStringLiteral("first expose of %1").arg(o->objectName())));
        }
        // False lets the event go on to its receiver; this filter sees the whole application's
        // events.
        return false;
    }

private:
    QSet<QObject *> m_exposed;
};

} // namespace

void watchStartupExposes()
{
    if (lcApp().isDebugEnabled())
        QCoreApplication::instance()->installEventFilter(new ExposeWatch);
}
