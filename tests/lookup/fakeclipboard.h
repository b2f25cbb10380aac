#pragma once
// A clipboard for the look-up's logic tests: what it holds, how often it was
// read, and a change count that grows with every change.
#include "lookup/clipboardcycle.h"

class FakeClipboard : public lookup::ClipboardSource
{
public:
    quint64 changeCount() const override { return m_changes; }
    lookup::ClipboardContent read() override
    {
        ++reads;
        if (failingReads > 0) {
            --failingReads;
            lookup::ClipboardContent failed;
            failed.doubtful = true;
            return failed;
        }
        return m_content;
    }
    int failingReads = 0; // the next reads fail (the owner does not answer)
    bool knownEmpty() const override { return m_changes == m_emptiedAt; }
    void empty() override
    {
        set({});
        m_emptiedAt = m_changes;
    }
    void setText(const QString &text) override { set({QByteArray(), text}); }

    void set(const lookup::ClipboardContent &c)
    {
        m_content = c;
        ++m_changes;
    }
    // The desktop puts the content back after it was emptied.
    void restore(const lookup::ClipboardContent &c) { set(c); }
    const lookup::ClipboardContent &content() const { return m_content; }

    int reads = 0;

private:
    lookup::ClipboardContent m_content;
    quint64 m_changes = 1;
    quint64 m_emptiedAt = 0;
};
