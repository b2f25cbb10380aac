#pragma once
// A main window for the look-up window tests: its poll `Timer2`, its
// "Auto lookup on" tick and its word box, and a fake clock that runs the
// timers of the look-up in 50 ms steps.
#include "lookup/lookupwindows.h"
#include "shell/mainwindowinterface.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class FakeMainWindow : public QWidget, public shell::MainWindowInterface
{
public:
    explicit FakeMainWindow(UiLanguage language) : m_language(language)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        Timer2 = new QTimer(this);
        Timer2->setInterval(50);
        Text6 = new QLineEdit(this);
        QObject::connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
        // As the main window's poll: a copy read is looked at at once.
        lookup::followClipboard(Timer2, [this] { Timer2_Timer(); });
    }
    void Timer2_Timer() { lookup::pollTick(this); }

    QWidget *window() override { return this; }
    UiLanguage language() const override { return m_language; }
    bool autoLookupOn() const override { return autoseekon; }
    void focusWordSearch() override { Text6->setFocus(Qt::OtherFocusReason); }
    void showWindow() override { show(); }
    void showRadicalList(int) override {}
    void runClipboardPoll(bool on) override { on ? Timer2->start() : Timer2->stop(); }

    QTimer *Timer2 = nullptr;
    QLineEdit *Text6 = nullptr;
    bool autoseekon = false;

private:
    UiLanguage m_language;
};

// The time the fake clock shows, in milliseconds (the look-up's memory of
// handled content reads it in these tests).
inline qint64 &fakeNow()
{
    static qint64 ms = 0;
    return ms;
}

// Runs timer ticks as if the time went by: every 50 ms each registered timer
// that is on ticks once, in the order registered.
class FakeClock
{
public:
    void add(std::function<QTimer *()> timer, std::function<void()> tick) { m_timers.push_back({timer, tick}); }
    void advance(int ms)
    {
        for (int t = 0; t < ms; t += 50) {
            fakeNow() += 50;
            for (auto &[timer, tick] : m_timers)
                if (QTimer *q = timer(); q && q->isActive())
                    tick();
        }
    }

private:
    std::vector<std::pair<std::function<QTimer *()>, std::function<void()>>> m_timers;
};
