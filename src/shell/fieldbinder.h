#pragma once
#include <QString>

class QWidget;

namespace platform {
class DataView;
}

namespace shell {

// Binds a box to a field of a data view: the box shows the field of the
// current record (empty for null) after every move of the view, and at once
// when the view has a current record. Works for QLineEdit, QLabel,
// QPlainTextEdit, QTextEdit and any widget with a "text" property. The
// binding ends with the box or the view.
void bindField(platform::DataView &view, QWidget *box, const QString &field);

} // namespace shell
