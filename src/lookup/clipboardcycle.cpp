#include "lookup/clipboardcycle.h"

#include <QElapsedTimer>
#include <QHash>

namespace lookup {

size_t ClipboardContent::fingerprint() const
{
    return qHashMulti(0, rtf, text);
}

PollAction pollAction(const ClipboardContent &content)
{
    if (content.rtf.size() > kRtfThreshold)
        return PollAction::ShowSoka2;
    if (!content.text.isEmpty())
        return PollAction::ShowSoka;
    return PollAction::Nothing;
}

HandledContent &HandledContent::instance()
{
    static HandledContent handled;
    return handled;
}

void HandledContent::mark(const ClipboardContent &content)
{
    m_any = true;
    m_last = content;
    m_emptySince.reset();
}

bool HandledContent::isHandled(const ClipboardContent &content)
{
    if (!m_any || content.isEmpty())
        return false;
    if (!(m_last == content)) {
        forget(); // the clipboard held other content
        return false;
    }
    if (m_emptySince) {
        if (now() - *m_emptySince > kPutBackMs) {
            forget(); // emptied for a while: this is a new copy
            return false;
        }
        m_emptySince.reset(); // put back: the clipboard holds it again
    }
    return true;
}

void HandledContent::seenEmpty()
{
    if (m_any && !m_emptySince)
        m_emptySince = now();
}

void HandledContent::forget()
{
    m_any = false;
    m_last = {};
    m_emptySince.reset();
}

void HandledContent::setClock(Clock clock) { m_clock = std::move(clock); }

qint64 HandledContent::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

ClipboardWatchState::Look ClipboardWatchState::look(ClipboardSource &source)
{
    Look l;
    const quint64 count = source.changeCount();
    if (count == m_seen)
        return l;
    m_seen = count;
    if (source.knownEmpty()) {
        HandledContent::instance().seenEmpty();
        return l;
    }
    l.content = source.read();
    if (l.content.doubtful && l.content.isEmpty() && m_retries < kRetries) {
        ++m_retries;
        m_seen = kNever; // as a failed read: look again at the next tick
        return l;
    }
    m_retries = 0;
    if (l.content.isEmpty()) {
        if (!l.content.doubtful)
            HandledContent::instance().seenEmpty();
        return l;
    }
    l.fresh = !HandledContent::instance().isHandled(l.content);
    return l;
}

PollAction ClipboardPoll::tick(ClipboardSource &source)
{
    const auto l = m_watch.look(source);
    if (!l.fresh)
        return PollAction::Nothing;
    return pollAction(l.content);
}

} // namespace lookup
