/*
 * Decides whether a clipboard change is a new copy and which action it calls for. Each poll tick
 * has its watch compare the source's change count first with the last one it saw, then with the
 * single HandledCopy record that all watches share; the content is read only if neither settles
 * the matter. Fresh content goes on to pollAction. A fresh copy is not marked as handled here, so
 * another watch can still report it.
 */
#include "lookup/clipboardcycle.h"

#include "lookup/copiedtext.h"

#include <QElapsedTimer>

namespace lookup {

PollAction pollAction(const ClipboardContent &content)
{
    // Tested before the text, so a copy with more RTF than the threshold gives ShowSoka2 even when
    // its text is blank.
    if (content.rtf.size() > kRtfThreshold)
        return PollAction::ShowSoka2;
    if (!strippedCopy(content.text).isEmpty())
        return PollAction::ShowSoka;
    return PollAction::Nothing;
}

HandledCopy &HandledCopy::instance()
{
    static HandledCopy handled;
    return handled;
}

void HandledCopy::mark(quint64 change)
{
    m_any = true;
    m_change = change;
    // With no content to compare, both late-notice tests fail until a copy is marked with its
    // content.
    m_known = false;
    m_content = {};
}

void HandledCopy::mark(const ClipboardContent &content)
{
    m_any = true;
    m_change = content.change;
    m_content = content;
    m_known = true;
    m_at = now();
}

bool HandledCopy::isLateNoticeOfSilentOwner(quint64 change, const std::function<quint64()> &owner) const
{
    // The owner is asked for last, only once the stored facts already fit.
    if (!(m_any && m_known && change > m_change && m_content.owner != 0 && m_content.notRead() && recent()))
        return false;
    return owner() == m_content.owner;
}

bool HandledCopy::isLateNotice(const ClipboardContent &content) const
{
    return m_any && m_known && content.change > m_change && content.owner != 0 && content.owner == m_content.owner
           && !content.notRead() && !m_content.notRead() && content == m_content && recent();
}

qint64 HandledCopy::now() const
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
    HandledCopy &handled = HandledCopy::instance();
    if (handled.isHandled(count)) {
        m_seen = count;
        return l; // looked up already, by this window or another one
    }
    if (handled.isLateNoticeOfSilentOwner(count, [&source] { return source.owner(); })) {
        m_seen = count;
        handled.takeLateNotice(count);
        return l;
    }
    std::optional<ClipboardContent> read = source.readSoon();
    if (!read)
        return l; // being read: looked at again at the next tick
    // Set only after a finished read: until then the old count stays, so the next tick gets past
    // the first test again.
    m_seen = count;
    l.content = std::move(*read);
    if (l.content.notRead()) {
        // Asked once: no watch asks this owner again before the next copy.
        handled.mark(l.content);
        return l;
    }
    if (handled.isLateNotice(l.content)) {
        handled.takeLateNotice(l.content.change);
        return l;
    }
    // The content carries its own change number, which may differ from the count taken above, so
    // the handled test is repeated for it.
    l.fresh = !l.content.isEmpty() && !handled.isHandled(l.content.change);
    return l;
}

void ClipboardPoll::lookAtPresentCopy(const ClipboardSource &source)
{
    m_watch.reset();
    HandledCopy &handled = HandledCopy::instance();
    // Without this, look would stop at its handled test even after the watch is reset.
    if (handled.isHandled(source.changeCount()))
        handled.forget();
}

PollAction ClipboardPoll::tick(ClipboardSource &source)
{
    const auto l = m_watch.look(source);
    if (!l.fresh)
        return PollAction::Nothing;
    return pollAction(l.content);
}

} // namespace lookup
