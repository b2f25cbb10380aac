#pragma once
#include <QMessageBox>

class QLoggingCategory;
class QString;
class QWidget;

namespace shell {

// A folder's logging category, as Q_DECLARE_LOGGING_CATEGORY declares it.
using LogCategory = const QLoggingCategory &(*)();

// Tells the user something without stopping the window: a message box that
// blocks nothing (object name "message", deleted when it closes) is shown
// once the event loop runs, centred over `window` and raised above it; the
// text is logged as a warning in `category`, so it is on record also when
// nobody read it. Returns the box, not yet shown.
QMessageBox *showMessage(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &text,
                         LogCategory category);

} // namespace shell
