#include "lookup/clipboardcycle.h"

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
}

bool HandledContent::isHandled(const ClipboardContent &content) const
{
    return m_any && !content.isEmpty() && m_last == content;
}

void HandledContent::forget()
{
    m_any = false;
    m_last = {};
}

ClipboardWatchState::Look ClipboardWatchState::look(ClipboardSource &source)
{
    Look l;
    const quint64 count = source.changeCount();
    if (count == m_seen)
        return l;
    m_seen = count;
    if (source.knownEmpty())
        return l;
    l.content = source.read();
    if (l.content.doubtful && l.content.isEmpty() && m_retries < kRetries) {
        ++m_retries;
        m_seen = kNever; // as a failed read: look again at the next tick
        return l;
    }
    m_retries = 0;
    l.fresh = !l.content.isEmpty() && !HandledContent::instance().isHandled(l.content);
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
