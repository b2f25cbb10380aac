#include "shell/messagebox.h"

#include <QLoggingCategory>
#include <QTimer>

namespace shell {

QMessageBox *showMessage(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &text,
                         LogCategory category)
{
    qCWarning(category).noquote() << text;
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    box->setWindowModality(Qt::NonModal);
    // The box is the window's child: a window closed before the event loop
    // runs takes the box and this step with it.
    QTimer::singleShot(0, box, [box, window] {
        box->show();
        // Centred by the frames the user sees, the box at its final size.
        if (window && window->isVisible()) {
            QRect place = box->frameGeometry();
            place.moveCenter(window->frameGeometry().center());
            if (place.topLeft() != box->frameGeometry().topLeft())
                box->move(place.topLeft());
        }
        box->raise();
        box->activateWindow();
    });
    return box;
}

} // namespace shell
