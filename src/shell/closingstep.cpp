#include "closingstep.h"

#include "shell/programend.h"

#include <QCloseEvent>

namespace shell {

bool ClosingStep::run(const std::function<void()> &step)
{
    if (m_ran)
        return false;
    m_ran = true;
    if (step)
        step();
    return true;
}

void ClosingStep::close(QCloseEvent *event, const std::function<void()> &unload,
                        const std::function<bool()> &mayClose) const
{
    if (!m_ran && mayClose) {
        // A request to end that comes while the user is asked waits for the answer.
        const CloseIsAsking asking;
        if (!mayClose()) {
            event->ignore();
            return;
        }
    }
    if (unload)
        unload();
    event->accept();
}

} // namespace shell
