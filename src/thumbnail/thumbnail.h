#pragma once
// The thumbnail control: the picture files of one folder as a grid of buttons,
// paged by a scroll bar, with selection, file names and deletion for its host.
// Every place and size is worked out in twips (floating point), rounded half to
// even where it is rounded, and turned into pixels only when a child widget is
// placed. The layout follows the container's size also while the control is
// hidden, since a hidden widget gets its resize event only when shown. A
// control made too small for its children gives them zero sizes.
//
// Folders: a path that names a Windows drive ("C:\", "D:\pics") stands for the
// file system's root ("/", "/pics"), and Path reads back as written. A
// thumbnail's file is the folder, "/" and the name ("//a.bmp" at the root).
// Names match the pattern without regard to case and are sorted the same way;
// hidden files are left out. A new PictureFilter reads the listing again at
// once.
//
// Pictures: BMP, ICO, GIF and JPEG through Qt's own readers, TIFF through the
// Qt image-formats plug-ins (Debian qt6-image-formats-plugins). WMF and EMF
// have no reader: such a file shows the placeholder, as does any file that
// cannot be read. BackColor, ForeColor, Enabled, Font, BackStyle and
// BorderStyle are only stored and draw nothing, and there is no image-edit
// child.
//
// Loading: ShowThumb reads each file on another thread (QtConcurrent), makes
// its thumbnail when it arrives and reads the next one once the input that came
// meanwhile has been handled, so a stop (a click on the background, a right
// click on a thumbnail) is seen between two files. The busy cursor (arrow and
// hourglass) stays for the whole load; it, the progress bar and the loading
// state are restored at every end. While a load runs, a host call that changes
// anything is refused with an error; reading, SelectThumb and CurrentThumbIndex
// are allowed. A control destroyed during a load ends it. During a load the
// scroll bar, the progress bar and the page follow the newest thumbnail at most
// every 40 ms and after the last file, and the buttons are painted between two
// files rather than one by one. A page that cannot be shown during a load (the
// control was made too small meanwhile) is logged and the load goes on; an
// unreadable or empty picture gets the placeholder and the load goes on.
//
// Failures: FitToCols/FitToRows with 0, a size of 0 or less, or a grid without
// a cell fail with an error and change nothing. A MaxThumbIndex above the
// buttons that exist makes page display, file names and deletion fail instead
// of reaching a missing button; DeleteAllThumbs removes the buttons that do
// exist. The control asks nothing before it deletes a file: the host decides. A
// file is deleted by its plain name, never as a pattern, and one the file
// system refuses to delete is logged at warning level with its reason.
//
// Memory: only the buttons of the page on show and of the pages just before and
// after it hold their drawn picture (see m_held below); 10,000 captures stay
// under 60 MB. A file removed or damaged since the load shows the placeholder
// when it is drawn again. bench/bench_thumbnail measures a load of 2000 files
// (against reading and scaling the same files), paging and resident memory.

#include "thumbcontrol.h"
#include "thumbrender.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <set>
#include <vector>

class QProgressBar;
class QScrollBar;
class QTimer;

namespace halvexthumb {

class ThumbButton;

class Thumbnail : public QWidget, public ThumbnailControl
{
    Q_OBJECT
public:
    explicit Thumbnail(QWidget *parent = nullptr);
    ~Thumbnail() override;

    QWidget *widget() override { return this; }
    QString lastError() const override { return m_error; }
    DispatchResult dispatch(qint32 id, Invoke kind, const QVariantList &args = {}) override;

    void DeleteAllThumbs() override;
    short ShowThumb() override;
    bool FitToRows(short nRows) override;
    bool FitToCols(short nCols) override;
    void Refresh() override;
    QString GetPicFileName(short nIndex) override;
    void SelectThumb(short nIndex) override;
    void DeleteThumb(short nIndex) override;
    void DeleteCurrentThumb() override;

    qint32 BackColor() const override { return m_backColor; }
    void putBackColor(qint32 value) override;
    qint32 ForeColor() const override { return m_foreColor; }
    void putForeColor(qint32 value) override;
    bool Enabled() const override { return m_enabled; }
    void putEnabled(bool value) override;
    QFont Font() const override { return m_font; }
    void putFont(const QFont &value) override;
    short BackStyle() const override { return m_backStyle; }
    void putBackStyle(short value) override;
    short BorderStyle() const override { return m_borderStyle; }
    void putBorderStyle(short value) override;
    QString Path() const override { return m_path; }
    void putPath(const QString &value) override;
    qint32 ThumbXSize() const override { return m_thumbXSize; }
    void putThumbXSize(qint32 value) override;
    qint32 ThumbYSize() const override { return m_thumbYSize; }
    void putThumbYSize(qint32 value) override;
    QString PictureFilter() const override { return m_pattern; }
    void putPictureFilter(const QString &value) override;
    short MaxThumbIndex() const override { return m_maxThumbIndex; }
    void putMaxThumbIndex(short value) override;
    short CurrentThumbIndex() const override { return m_currentThumbIndex; }
    void putCurrentThumbIndex(short value) override;

    void InitProperties() override;
    bool ReadProperties(const PropertyBag &bag) override;
    bool WriteProperties(PropertyBag &bag) override;

    QRectF twipsGeometry(const QString &child, int index = 0) const override;
    bool showsCaptions() const override { return m_showCaptions; }
    bool isLoading() const override { return m_loading; }
    void setLoadObserver(std::function<void(int, const QString &)> observer) override
    {
        m_loadObserver = std::move(observer);
    }

    QSize sizeHint() const override;

signals:
    void ThumbClick(short nIndex);
    // Declared by the event interface; the control never raises them.
    void Click();
    void DblClick();
    void KeyDown(short KeyCode, short Shift);
    void KeyPress(short KeyAscii);
    void KeyUp(short KeyCode, short Shift);
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    void propertyChanged(const QString &name);
    // A load that ShowThumb started has ended: the thumbnails made (0 after
    // a stop).
    void loadEnded(short count);

protected:
    void resizeEvent(QResizeEvent *e) override;

private slots:
    void cmdThumb_MouseDown(int index, Qt::MouseButton button);
    void picboxBG_Click();
    void vsThumb_Change(int value);

private:
    void Initialize();
    void Resize();
    void ensureLayout();
    int ThumbsPerRow() const;
    int ThumbsPerColumn() const;
    bool ShowThumbsFrom(short &first);
    bool PlaceThumb(short index, short position);
    void LoadAllThumbs();
    void loadNextPicture();
    void pictureLoaded();
    void endLoad();
    void showProgress(int value);
    bool AddThumb(const QString &name, const LoadedPicture &picture);
    void clearThumbs();
    void refreshListing();
    bool setFolder(const QString &path, bool emptyMeansNone);
    void deleteThumb(short nIndex);
    void showLastPage();
    void keepPicturesNear(int first, int pageSize, int shownTo);
    void drawFromFiles(const std::vector<ThumbButton *> &buttons);
    void drawNextNearPicture();
    void markSelection();
    void storeMaxThumbIndex(short value);
    void storeCurrentThumbIndex(short value);
    void resetScrollBar();
    void notice(const char *name);
    bool fail(const QString &message);
    bool refuseWhileLoading();
    QFont ambientFont() const;
    void applyChildren();
    QString picturePath(const QString &name) const;

    // Stored and state fields.
    bool m_showCaptions = false;
    bool m_stopLoading = false;
    bool m_loading = false;
    short m_maxThumbIndex = 0;
    short m_currentThumbIndex = 0;
    qint32 m_backColor = 0;
    qint32 m_foreColor = 0;
    bool m_enabled = false;
    QFont m_font;
    short m_backStyle = 0;
    short m_borderStyle = 0;
    qint32 m_thumbXSize = 0;
    qint32 m_thumbYSize = 0;

    // The file list: its folder as given, the folder it lists, its pattern and names.
    QString m_path;
    QString m_localFolder;
    QString m_pattern;
    QStringList m_names;

    // Children and their places in twips.
    QWidget *m_picboxBG = nullptr;
    QScrollBar *m_vsThumb = nullptr;
    QProgressBar *m_pbThumb = nullptr;
    QRectF m_bgRect, m_vsRect, m_pbRect, m_frameRect, m_picboxThumbRect;
    QSize m_laidOutFor;
    QColor m_renderBackground;
    QImage m_renderImage; // the render box's persistent image
    std::vector<ThumbButton *> m_buttons; // element 0 is the template
    // Buttons shown by the last page display (first and last index).
    int m_shownFrom = 0;
    int m_shownTo = -1;
    // Only the buttons near the page on show hold a drawn picture: the page
    // and the pages just before and after it (m_nearFrom to m_nearTo). The
    // others let theirs go and draw it again from the file when they come
    // near; the neighbours are drawn while the program is idle.
    std::set<int> m_held;
    int m_nearFrom = 1;
    int m_nearTo = 0;
    QSize m_loadWmfBox; // the box a metafile of the last load was shown in
    QTimer *m_drawNear = nullptr;
    // The running load: its files, the next one, and the read of the one in hand.
    QStringList m_loadNames;
    qsizetype m_loadNext = 0;
    QFutureWatcher<LoadedPicture> *m_loadRead = nullptr;
    QElapsedTimer m_lastPage; // since the load last laid out its page
    bool m_pageDue = false;   // thumbnails were added since
    int m_loadProgress = 0;   // the progress bar's value, set with the page
    int m_markedIndex = -1;               // the button drawn as selected
    QPointer<ThumbButton> m_buttonInEvent; // the button whose press is being handled

    QString m_error;
    std::function<void(int, const QString &)> m_loadObserver;
};

} // namespace halvexthumb
