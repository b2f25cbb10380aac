/*
 * Holds one picture and paints it, shrunk to fit if need be, over an optional caption and under a
 * selection frame. A picture comes in by one of two setters: one marks it as a drawing that can be
 * made again from the file, the other as fixed. releasePicture acts on that mark, and a button
 * that is marked but has a null picture is waiting to be redrawn. Mouse presses are passed on as
 * mouseDown with the button's index.
 */
#include "thumbbutton.h"

#include "pellib.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace halvexthumb {

ThumbButton::ThumbButton(int index, QWidget *parent) : QAbstractButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("cmdThumb"));
    setProperty("index", index);
    // A click must not take the keyboard focus away from the host's own widgets.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ThumbButton::setTwipsGeometry(double left, double top, double w, double h)
{
    m_twips = QRectF(left, top, std::max(0.0, w), std::max(0.0, h));
    applyGeometry();
}

void ThumbButton::applyGeometry()
{
    setGeometry(twipsToPixels(m_twips.left()), twipsToPixels(m_twips.top()), twipsToPixels(m_twips.width()),
                twipsToPixels(m_twips.height()));
}

namespace {

QImage screenForm(const QImage &picture)
{
    // A picture already in this format is returned as a shared copy, without touching its pixels.
    return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void ThumbButton::setPicture(const QImage &picture)
{
    m_picture = screenForm(picture);
    // Not a file drawing, so releasePicture will leave it alone.
    m_rendered = false;
    m_renderBox = QSize();
    update();
}

void ThumbButton::setRenderedPicture(const QImage &picture, QSize renderBox)
{
    m_picture = screenForm(picture);
    m_rendered = true;
    m_renderBox = renderBox;
    update();
}

void ThumbButton::releasePicture()
{
    if (!m_rendered)
        return;
    // m_rendered and m_renderBox stay as they are: they tell the owner that the picture is to be
    // drawn again, and in which box.
    m_picture = QImage();
}

void ThumbButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ThumbButton::sizeHint() const
{
    return size();
}

void ThumbButton::paintEvent(QPaintEvent *)
{
    // A flat face with a raised edge: cheap enough to repaint a page of large
    // buttons after every file of a load.
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    qDrawShadePanel(&p, rect(), pal, false, 1);

    QRect area = rect().adjusted(2, 2, -2, -2);
    const QString caption = text();
    QRect captionRect;
    if (!caption.isEmpty()) {
        const int lh = fontMetrics().height();
        // QRect::bottom() is the last row inside, hence the + 1: in a button 30 high the area ends
        // at row 27, so a 14 pixel line takes rows 14 to 27 and the picture ends at row 13.
        captionRect = QRect(area.left(), area.bottom() - lh + 1, area.width(), lh);
        area.setBottom(captionRect.top() - 1);
    }
    if (!m_picture.isNull() && area.width() > 0 && area.height() > 0) {
        QSize s = m_picture.size();
        // Only shrinks: 200 x 100 in an 80 x 80 area becomes 80 x 40, while a smaller picture
        // keeps its size.
        if (s.width() > area.width() || s.height() > area.height())
            s.scale(area.size(), Qt::KeepAspectRatio);
        const QRect r(area.left() + (area.width() - s.width()) / 2, area.top() + (area.height() - s.height()) / 2,
                      s.width(), s.height());
        if (s != m_picture.size())
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, m_picture);
    }
    if (!caption.isEmpty()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter,
                   fontMetrics().elidedText(caption, Qt::ElideMiddle, captionRect.width()));
    }
    if (m_selected) {
        QPen pen(palette().color(QPalette::Highlight), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen is 3 wide and centred on its line, so an inset of 1.5 keeps the whole frame
        // inside the button.
        p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void ThumbButton::mousePressEvent(QMouseEvent *e)
{
    // Every mouse button counts; what it means is the control's business.
    e->accept();
    // The base class is not called, so the press is reported at once and clicked() does not follow
    // from the mouse.
    emit mouseDown(m_index, e->button());
}

} // namespace halvexthumb
