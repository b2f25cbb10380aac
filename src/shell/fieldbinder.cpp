/*
 * Keeps a box in step with one field of a view; text flows only from the view to the box, never
 * back.
 */
#include "shell/fieldbinder.h"

#include "platform/dataview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace shell {

namespace {

// A box of none of the four classes gets the text through its property of that name.
void show(QWidget *box, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(box))
        l->setText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        p->setPlainText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(box))
        t->setPlainText(text);
    else
        box->setProperty("text", text);
}

} // namespace

void bindField(platform::DataView &view, QWidget *box, const QString &field)
{
    platform::DataView *v = &view;
    // The box is the context: the connection goes with it.
    QObject::connect(v, &platform::DataView::currentChanged, box, [v, box, field] { show(box, v->text(field)); });
    // The signal tells only of later moves, so a record already current is shown here.
    if (view.hasCurrent())
        show(box, view.text(field));
}

} // namespace shell
