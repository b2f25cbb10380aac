#pragma once
// One button of the thumbnail grid: its picture centred (a picture larger
// than the button is scaled down to fit), its caption below it, a frame in
// the highlight colour while it is the selected thumbnail, and its place and
// size kept in twips. A picture drawn from the button's file may be let go
// while the button is far from the page on show, and drawn again from the
// file when it comes near (the control decides when).

#include <QAbstractButton>
#include <QImage>
#include <QRectF>

namespace halvexthumb {

class ThumbButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
    Q_PROPERTY(QString filePath READ filePath)
    Q_PROPERTY(QImage picture READ picture)
public:
    ThumbButton(int index, QWidget *parent);

    int index() const { return m_index; }

    // Place and size in twips; a size below zero is held as zero, as a
    // window cannot be smaller than nothing.
    const QRectF &twips() const { return m_twips; }
    void setTwipsGeometry(double left, double top, double w, double h);

    // Kept in the screen's own 32-bit form, so painting is a plain copy.
    // A null picture: let go, to be drawn again from the file.
    const QImage &picture() const { return m_picture; }
    // A picture drawn from the file, in a render box of `renderBox` pixels.
    void setRenderedPicture(const QImage &picture, QSize renderBox);
    // A picture that stands for no file drawing (the placeholder).
    void setPicture(const QImage &picture);
    // Whether the picture is a drawing of the file, which can be let go and
    // drawn again; and the render box it was drawn in.
    bool isRendered() const { return m_rendered; }
    QSize renderBox() const { return m_renderBox; }
    void releasePicture();
    const QString &filePath() const { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

signals:
    void mouseDown(int index, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void applyGeometry();

    int m_index;
    QRectF m_twips;
    QImage m_picture;
    QSize m_renderBox;
    bool m_rendered = false;
    QString m_filePath;
    bool m_selected = false;
};

} // namespace halvexthumb
