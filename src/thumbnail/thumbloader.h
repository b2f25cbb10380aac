#pragma once
// How a host gets a thumbnail control: the library libhalvexthumb.so is
// loaded at run time from the program folder, so a missing or damaged
// library becomes one message, never a stop of the program. The loader
// (QPluginLoader) checks the plug-in's interface ("PelThumb.Thumbnail/17.0")
// and the progId in its metadata before it asks the factory for a control.

#include "thumbcontrol.h"

#include <QString>

class QWidget;

namespace halvexthumb {

struct LoadedControl
{
    ThumbnailControl *control = nullptr; // owned by its parent widget
    QString error;                       // set when control is null
    // Why there is no control, for a host that words its own message.
    enum class Problem { None, Missing, Unusable } problem = Problem::None;
    QString file; // the library file looked for
};

// Loads the control library from `programFolder` (once per process) and makes
// one control inside `parent`.
LoadedControl loadThumbnailControl(const QString &programFolder, QWidget *parent);

} // namespace halvexthumb
