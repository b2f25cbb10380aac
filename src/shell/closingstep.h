#pragma once
#include <functional>

class QCloseEvent;

namespace shell {

// A window's closing step (its Form_Unload: stopping its timers, saving its
// settings), run once however the window goes: closed by the user, by the
// program's end, or by its own code before it closes.
class ClosingStep
{
public:
    // Runs `step` the first time only; true when it ran now. The step counts
    // as run from its start, so a close it causes does not run it again.
    bool run(const std::function<void()> &step);
    // Whether the step has run (the window is unloaded).
    bool ran() const { return m_ran; }

    // A window's close: unless the step has run, `mayClose` (the question
    // about unsaved text, for a window that has one) is asked first, and a
    // refusal leaves the window open; otherwise `unload` (the window's
    // Form_Unload) is called and the close accepted.
    void close(QCloseEvent *event, const std::function<void()> &unload,
               const std::function<bool()> &mayClose = {}) const;

private:
    bool m_ran = false;
};

} // namespace shell
