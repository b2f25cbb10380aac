#pragma once
// One button of the thumbnail grid: its picture centred (a picture larger
// than the button is scaled down to fit), its caption below it, a frame in
// the highlight colour while it is the selected thumbnail, and its place and
// size kept in twips.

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
    void setTwipsWidth(double w);
    void setTwipsHeight(double h);
    void setTwipsPos(double left, double top);

    // Kept as an image of three bytes a pixel: a folder of thumbnails stays small.
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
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
    QString m_filePath;
    bool m_selected = false;
};

} // namespace halvexthumb
