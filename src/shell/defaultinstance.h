#pragma once
#include <QPointer>

namespace shell {

// The one program-wide instance of a window class: created on first use
// (`make` builds and loads it), and created again after it was closed and
// deleted. Every window with a default instance keeps it here instead of a
// hand-written static; opened again, it is brought back by bringBack()
// (geometrykeeper.h).
template <class W>
class DefaultInstance
{
public:
    template <class Make>
    static W *get(Make make)
    {
        QPointer<W> &w = slot();
        if (!w)
            w = make();
        return w.data();
    }
    static W *get()
    {
        return get([] { return new W; });
    }
    // The same for a window that loads itself: made, then its Form_Load run.
    static W *getLoaded()
    {
        return get([] {
            auto *w = new W;
            w->Form_Load();
            return w;
        });
    }
    // The instance if it exists, without creating it.
    static W *existing() { return slot().data(); }

private:
    static QPointer<W> &slot()
    {
        static QPointer<W> w;
        return w;
    }
};

} // namespace shell
