#pragma once
#include <QListWidget>
#include <QString>

// A folder list: the folder it holds with the folders above it, each one
// level further in, and below them the folders inside it. A double-click on
// a folder, or Enter on the highlighted one, opens that folder; a single
// click only highlights. Hidden folders are left out.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    // The folder the list holds (absolute, without a trailing separator
    // except for the root).
    QString path() const { return m_path; }
    // Opens a folder; false (and nothing changes) when it cannot be listed.
    bool setPath(const QString &folder);

    // The folder an entry stands for.
    static constexpr int FolderRole = Qt::UserRole + 1;

signals:
    // A mouse button went down over the list, before the list acts on it:
    // the button and the Shift/Ctrl/Alt mask (1/2/4), then the position.
    void MouseDown(int button, int shift, double x, double y);
    // The list now holds another folder.
    void pathChanged(const QString &folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void announcePress(QMouseEvent *event);
    void openItem(QListWidgetItem *item);

    QString m_path;
};
