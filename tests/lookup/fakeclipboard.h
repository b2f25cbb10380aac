#pragma once
// A clipboard for the look-up's logic tests: what it holds, how often it was
// read, and a change count that grows with every change (every copy, also of
// the same text).
#include "lookup/clipboardcycle.h"

class FakeClipboard : public lookup::ClipboardSource
{
public:
    quint64 changeCount() const override { return m_changes; }
    quint64 owner() override
    {
        ++ownerAsked;
        return ownerWindow;
    }
    lookup::ClipboardContent read() override
    {
        ++reads;
        lookup::ClipboardContent c = m_content;
        if (silentOwner) { // the owner gives no answer in time
            c = {};
            c.unanswered = true;
        }
        c.change = m_changes;
        c.owner = ownerWindow;
        return c;
    }
    // The read of the present copy has not ended yet (it runs on another
    // thread on X11).
    std::optional<lookup::ClipboardContent> readSoon() override
    {
        if (readsUnderWay)
            return std::nullopt;
        return read();
    }
    bool readsUnderWay = false;
    quint64 ownerWindow = 0; // known on X11 only
    int ownerAsked = 0;
    // Another program copied, and the notice of the change has not come yet.
    void setUnnoticed(const lookup::ClipboardContent &c) { m_content = c; }
    void notice() { ++m_changes; }
    bool silentOwner = false;

    void set(const lookup::ClipboardContent &c)
    {
        m_content = c;
        ++m_changes;
    }
    void setText(const QString &text) { set({QByteArray(), text}); }
    const lookup::ClipboardContent &content() const { return m_content; }

    int reads = 0;

private:
    lookup::ClipboardContent m_content;
    quint64 m_changes = 1;
};
