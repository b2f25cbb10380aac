#include "shell/textfit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace shell {

namespace {

// A line edit's text area: its contents inside the frame, less its text
// margins and the two pixels it keeps free at either side.
int lineEditTextWidth(const QLineEdit *box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    return contents.width() - m.left() - m.right() - 2 * 2 - 1; // and the caret
}

bool fitsIn(const QLineEdit *box, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(box->text()) <= lineEditTextWidth(box);
}

bool fitsIn(const QLabel *label, const QFont &font)
{
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(area), flags, label->text());
    return needed.width() <= area.width() + 0.5 && needed.height() <= area.height() + 0.5;
}

// Watches one box and sets its font size whenever its text or size changes.
// The box is held as a QObject: while it is being destroyed it is no
// longer a Box, and events that still reach the filter then are let pass.
template <class Box>
class TextFitter : public QObject
{
public:
    TextFitter(Box *box, qreal minimumPointSize)
        : QObject(box), m_watched(box), m_designFont(box->font()), m_minimum(minimumPointSize)
    {
        box->installEventFilter(this);
        fit();
    }

    void fit()
    {
        Box *box = qobject_cast<Box *>(m_watched.data());
        if (!box || m_fitting)
            return;
        m_fitting = true;
        QFont f = m_designFont;
        qreal size = m_designFont.pointSizeF();
        if (size > 0) {
            while (size - 0.5 >= m_minimum && !fitsIn(box, f)) {
                size -= 0.5;
                f.setPointSizeF(size);
            }
        }
        if (box->font() != f)
            box->setFont(f);
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == m_watched.data())
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> m_watched;
    QFont m_designFont;
    qreal m_minimum;
    bool m_fitting = false;
};

} // namespace

void keepTextWhole(QLineEdit *box, qreal minimumPointSize)
{
    auto *fitter = new TextFitter<QLineEdit>(box, minimumPointSize);
    QObject::connect(box, &QLineEdit::textChanged, fitter, [fitter] { fitter->fit(); });
}

void keepTextWhole(QLabel *label, qreal minimumPointSize)
{
    new TextFitter<QLabel>(label, minimumPointSize);
}

bool textFits(const QLineEdit *box) { return fitsIn(box, box->font()); }

bool textFits(const QLabel *label) { return fitsIn(label, label->font()); }

} // namespace shell
