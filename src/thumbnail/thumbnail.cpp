/*
 * Lists the picture files of a folder and shows them as a paged grid of buttons. ShowThumb checks
 * the sizes, clears the old buttons and starts a load; loadNextPicture reads a file on another
 * thread, pictureLoaded hands it to AddThumb, and the cycle runs through the event loop until
 * endLoad. ShowThumbsFrom places a page, and keepPicturesNear drops pictures far from it and
 * redraws missing ones. Members that would disturb a load are refused while m_loading is set.
 * Failures leave their text in m_error, which dispatch turns into its result.
 */
#include "thumbnail.h"

#include "logging.h"
#include "pellib.h"
#include "thumbbutton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvexthumb {

namespace {

// In twips: the space around the children and after each button. A thumbnail 500 wide therefore
// takes a cell of 550.
constexpr double kGap = 50;
// Thumbnails narrower than this many twips get no caption, and their picture box takes most of the
// caption's room.
constexpr double kCaptionWidth = 1400;
// Indexes travel as short through the interface and the signals, so the count of thumbnails ends
// here.
constexpr short kMaxIndex = std::numeric_limits<short>::max();
// During a load the page is laid out and painted at most this often (ms).
constexpr qint64 kLoadFrameMs = 40;

// The fallback for a PictureFilter missing from the store. ReadProperties and WriteProperties must
// use the same one; kNewPattern is only what InitProperties gives a new instance.
const char *const kDesignPattern = "*.bmp;*.jpg;*.gif;*.tif";
const char *const kNewPattern = "*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg";
const char *const kNewPath = "C:\\";

// The background box: takes the clicks on the control's background.
class Background : public QWidget
{
public:
    std::function<void()> onClick;
    explicit Background(QWidget *parent) : QWidget(parent) { setAutoFillBackground(true); }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept();
        if (onClick)
            onClick();
    }
};

// A Windows drive ("C:\", "D:\pictures") stands for the file system's root.
QString localFolderFor(const QString &path)
{
    // "D:\pictures" becomes "/pictures", and "C:\" or a bare "C:" becomes "/". A path without a
    // drive letter is returned unchanged, backslashes included.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:(.*)$"));
    const QRegularExpressionMatch m = drive.match(path);
    if (!m.hasMatch())
        return path;
    QString rest = m.captured(1);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return rest;
}

// Conversions of stored and dispatched values to the fields' types.
bool toInteger(const QVariant &v, qint64 lo, qint64 hi, qint64 *out)
{
    // ok stays false for a type that cannot be converted, an invalid QVariant among them, so a
    // missing argument never passes as 0.
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True counts as -1, not 1.
        d = v.toBool() ? -1 : 0;
        ok = true;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        d = roundHalfEven(v.toDouble());
        ok = std::isfinite(d);
        break;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Whole numbers are tried first; text such as "12.7" fails here, is read as a double and
        // gives 13.
        d = s.toLongLong(&ok);
        if (!ok) {
            d = roundHalfEven(s.toDouble(&ok));
            ok = ok && std::isfinite(d);
        }
        break;
    }
    default:
        if (v.canConvert<qlonglong>()) {
            d = static_cast<double>(v.toLongLong(&ok));
        }
    }
    // The range is tested on the double, before the cast: casting a double that does not fit an
    // integer type is undefined.
    if (!ok || d < lo || d > hi)
        return false;
    *out = static_cast<qint64>(d);
    return true;
}

bool toShort(const QVariant &v, short *out)
{
    qint64 x;
    if (!toInteger(v, std::numeric_limits<short>::min(), std::numeric_limits<short>::max(), &x))
        return false;
    *out = static_cast<short>(x);
    return true;
}

bool toLong(const QVariant &v, qint32 *out)
{
    qint64 x;
    if (!toInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &x))
        return false;
    *out = static_cast<qint32>(x);
    return true;
}

// Takes a bool, the words true and false in either case, or whatever toInteger accepts, where
// nonzero is true: "0" gives false, "-1" gives true, and "yes" is refused.
bool toBoolean(const QVariant &v, bool *out)
{
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
    }
    qint64 x;
    if (!toInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &x))
        return false;
    *out = x != 0;
    return true;
}

bool toText(const QVariant &v, QString *out)
{
    // An invalid QVariant would convert to an empty string, so it is refused first; a valid empty
    // string is accepted.
    if (!v.isValid() || !v.canConvert<QString>())
        return false;
    *out = v.toString();
    return true;
}

// Takes a QFont or the text form that QFont::toString writes. *out is untouched on failure.
bool toFont(const QVariant &v, QFont *out)
{
    if (v.typeId() == QMetaType::QFont) {
        *out = v.value<QFont>();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        QFont f;
        if (f.fromString(v.toString())) {
            *out = f;
            return true;
        }
    }
    return false;
}

} // namespace

Thumbnail::Thumbnail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Thumbnail1"));

    // The children as designed (places in twips).
    auto *bg = new Background(this);
    bg->setObjectName(QStringLiteral("picboxBG"));
    bg->onClick = [this] { picboxBG_Click(); };
    m_picboxBG = bg;
    m_bgRect = QRectF(2760, 2460, 555, 495);

    // Button 0 is the template. It has no file, holds the placeholder picture and the cell size
    // used for paging, and makes a thumbnail's index equal to its position in m_buttons.
    auto *tmpl = new ThumbButton(0, this);
    tmpl->setPicture(placeholderPicture());
    tmpl->setTwipsGeometry(300, 2460, 405, 375);
    tmpl->hide();
    m_buttons.push_back(tmpl);

    m_pbThumb = new QProgressBar(this);
    m_pbThumb->setObjectName(QStringLiteral("pbThumb"));
    m_pbThumb->setTextVisible(false);
    m_pbThumb->hide();
    m_pbRect = QRectF(120, 2040, 2775, 195);

    m_vsThumb = new QScrollBar(Qt::Vertical, this);
    m_vsThumb->setObjectName(QStringLiteral("vsThumb"));
    m_vsThumb->setTracking(false); // the grid moves when a drag ends, not during it
    m_vsThumb->hide();
    // The width here and the height of m_pbRect are kept by each later Resize(); the other numbers
    // last only until the first layout.
    m_vsRect = QRectF(3120, 240, 255, 1695);
    connect(m_vsThumb, &QScrollBar::valueChanged, this, &Thumbnail::vsThumb_Change);

    m_drawNear = new QTimer(this);
    m_drawNear->setSingleShot(true);
    // An interval of 0 fires once the waiting events are handled, so redrawing pictures near the
    // page gives way to input.
    m_drawNear->setInterval(0);
    connect(m_drawNear, &QTimer::timeout, this, &Thumbnail::drawNextNearPicture);

    m_loadRead = new QFutureWatcher<LoadedPicture>(this);
    // The watcher lives in this object's thread, so pictureLoaded runs there and may create
    // widgets, although the file was read elsewhere.
    connect(m_loadRead, &QFutureWatcher<LoadedPicture>::finished, this, &Thumbnail::pictureLoaded);

    m_frameRect = QRectF(120, 180, 2895, 1755);
    m_picboxThumbRect = QRectF(1620, 2460, 375, 375);
    m_pattern = QString::fromLatin1(kDesignPattern);

    applyChildren();
    resize(twipsToPixels(3690), twipsToPixels(3240));
    // Needs the template and the scroll bar, so it comes after both are made.
    Initialize();
}

// The override cursor is a stack kept by the whole application; an entry left behind would keep
// the busy cursor in the host after the control is gone.
Thumbnail::~Thumbnail()
{
    // A load ends with its control; the picture it is reading is dropped.
    if (m_loading)
        QGuiApplication::restoreOverrideCursor();
}

QSize Thumbnail::sizeHint() const
{
    return QSize(twipsToPixels(3690), twipsToPixels(3240));
}

// ---------------------------------------------------------------- creation

void Thumbnail::Initialize()
{
    // The layout frame is never shown; only its place and size count. The
    // render box takes the template button's background colour.
    m_renderBackground = m_buttons[0]->palette().color(QPalette::Button);
    storeMaxThumbIndex(0);
    storeCurrentThumbIndex(-1);
    m_stopLoading = false;
    m_loading = false;
    resetScrollBar();
}

// The bar's value is the index of the first thumbnail on the page, hence the minimum of 1. Signals
// are blocked because a changed value would call vsThumb_Change and lay out a page in the middle
// of a reset.
void Thumbnail::resetScrollBar()
{
    const QSignalBlocker block(m_vsThumb);
    m_vsThumb->setMinimum(1);
    m_vsThumb->setMaximum(m_maxThumbIndex + 1);
    m_vsThumb->setValue(1);
    m_vsThumb->setSingleStep(1);
}

// Most fields are set directly and raise no propertyChanged; the path and the filter go through
// their put members, which also rebuild the listing and do raise it.
void Thumbnail::InitProperties()
{
    m_error.clear();
    m_backColor = 0;
    m_foreColor = 0;
    m_enabled = false;
    m_font = ambientFont();
    m_backStyle = 0;
    m_borderStyle = 0;
    m_thumbXSize = 500;
    m_thumbYSize = 500;
    putPath(QString::fromLatin1(kNewPath));
    putPictureFilter(QString::fromLatin1(kNewPattern));
    m_maxThumbIndex = 0;
    m_currentThumbIndex = -1;
    markSelection();
}

// Reads key by key and stops at the first bad one; the fields read before it keep their new
// values. The values go straight into the fields, so propertyChanged is not raised and the
// thumbnail sizes are not limited to the frame as in putThumbXSize.
bool Thumbnail::ReadProperties(const PropertyBag &bag)
{
    m_error.clear();
    if (refuseWhileLoading())
        return false;
    auto bad = [this](const char *key) {
        return fail(tr("The stored property \"%1\" has a value of the wrong type.").arg(QLatin1String(key)));
    };
    qint32 l;
    short s;
    bool b;
    QString t;
    QFont f;
    if (!toLong(bag.readProperty(QStringLiteral("BackColor"), 0), &l))
        return bad("BackColor");
    m_backColor = l;
    if (!toLong(bag.readProperty(QStringLiteral("ForeColor"), 0), &l))
        return bad("ForeColor");
    m_foreColor = l;
    if (!toBoolean(bag.readProperty(QStringLiteral("Enabled"), false), &b))
        return bad("Enabled");
    m_enabled = b;
    if (!toFont(bag.readProperty(QStringLiteral("Font"), ambientFont()), &f))
        return bad("Font");
    m_font = f;
    if (!toShort(bag.readProperty(QStringLiteral("BackStyle"), 0), &s))
        return bad("BackStyle");
    m_backStyle = s;
    if (!toShort(bag.readProperty(QStringLiteral("BorderStyle"), 0), &s))
        return bad("BorderStyle");
    m_borderStyle = s;
    if (!toText(bag.readProperty(QStringLiteral("Path"), QString()), &t))
        return bad("Path");
    // An empty stored path is the normal state of a control without a folder, so it is accepted
    // here, while putPath refuses it.
    if (!setFolder(t, true))
        return false;
    if (!toLong(bag.readProperty(QStringLiteral("ThumbXSize"), 500), &l))
        return bad("ThumbXSize");
    m_thumbXSize = l;
    if (!toLong(bag.readProperty(QStringLiteral("ThumbYSize"), 500), &l))
        return bad("ThumbYSize");
    m_thumbYSize = l;
    if (!toText(bag.readProperty(QStringLiteral("PictureFilter"), QString::fromLatin1(kDesignPattern)), &t))
        return bad("PictureFilter");
    m_pattern = t;
    // setFolder has listed the folder with the old pattern, so the listing is made again with the
    // new one.
    refreshListing();
    if (!toShort(bag.readProperty(QStringLiteral("MaxThumbIndex"), 0), &s))
        return bad("MaxThumbIndex");
    // Only the number is restored: no buttons exist for it until a load, and ShowThumbsFrom
    // refuses an index without a button.
    m_maxThumbIndex = s;
    if (!toShort(bag.readProperty(QStringLiteral("CurrentThumbIndex"), -1), &s))
        return bad("CurrentThumbIndex");
    m_currentThumbIndex = s;
    markSelection();
    return true;
}

// Each default must equal the one in ReadProperties. A value equal to its default is not stored,
// so a size of 500 leaves no key and comes back only because the reader also falls back to 500.
bool Thumbnail::WriteProperties(PropertyBag &bag)
{
    m_error.clear();
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, 0);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, 0);
    bag.writeProperty(QStringLiteral("Enabled"), m_enabled, false);
    // A font equal to the parent's is not stored, so such a control takes whatever font its parent
    // has at the next read.
    bag.writeProperty(QStringLiteral("Font"), m_font, ambientFont());
    // The short fields are written as int, the type of the defaults they are compared with.
    bag.writeProperty(QStringLiteral("BackStyle"), int(m_backStyle), 0);
    bag.writeProperty(QStringLiteral("BorderStyle"), int(m_borderStyle), 0);
    bag.writeProperty(QStringLiteral("Path"), m_path, QString());
    bag.writeProperty(QStringLiteral("ThumbXSize"), m_thumbXSize, 500);
    bag.writeProperty(QStringLiteral("ThumbYSize"), m_thumbYSize, 500);
    bag.writeProperty(QStringLiteral("PictureFilter"), m_pattern, QString::fromLatin1(kDesignPattern));
    bag.writeProperty(QStringLiteral("MaxThumbIndex"), int(m_maxThumbIndex), 0);
    bag.writeProperty(QStringLiteral("CurrentThumbIndex"), int(m_currentThumbIndex), -1);
    return true;
}

QFont Thumbnail::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

// ---------------------------------------------------------------- properties

void Thumbnail::notice(const char *name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

// Always returns false, so a bool member can record its error and leave in one statement.
bool Thumbnail::fail(const QString &message)
{
    m_error = message;
    qCDebug(lcThumbnail) << message;
    return false;
}

// Returns true when the caller must leave. Callers clear m_error first, since this sets the text
// that explains the refusal.
bool Thumbnail::refuseWhileLoading()
{
    if (!m_loading)
        return false;
    fail(tr("The thumbnails are still loading; try again when the load has ended."));
    return true;
}

void Thumbnail::putBackColor(qint32 value)
{
    m_error.clear();
    m_backColor = value;
    notice("BackColor");
}

void Thumbnail::putForeColor(qint32 value)
{
    m_error.clear();
    m_foreColor = value;
    notice("ForeColor");
}

void Thumbnail::putEnabled(bool value)
{
    m_error.clear();
    m_enabled = value;
    notice("Enabled");
}

void Thumbnail::putFont(const QFont &value)
{
    m_error.clear();
    m_font = value;
    notice("Font");
}

void Thumbnail::putBackStyle(short value)
{
    m_error.clear();
    m_backStyle = value;
    notice("BackStyle");
}

void Thumbnail::putBorderStyle(short value)
{
    m_error.clear();
    m_borderStyle = value;
    notice("BorderStyle");
}

// Checks before it changes anything: on failure the old path, folder and listing stay. m_path
// keeps the host's spelling, such as "D:\pictures", while m_localFolder holds the converted
// "/pictures" used for reading.
bool Thumbnail::setFolder(const QString &path, bool emptyMeansNone)
{
    if (path.isEmpty() && emptyMeansNone) {
        m_path.clear();
        m_localFolder.clear();
        m_names.clear();
        return true;
    }
    const QString local = localFolderFor(path);
    if (path.isEmpty() || !QFileInfo(local).isDir())
        return fail(tr("Path not found: %1").arg(path));
    m_path = path;
    m_localFolder = local;
    refreshListing();
    return true;
}

void Thumbnail::putPath(const QString &value)
{
    m_error.clear();
    if (refuseWhileLoading() || !setFolder(value, false))
        return;
    notice("Path");
}

void Thumbnail::putPictureFilter(const QString &value)
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    m_pattern = value;
    refreshListing();
    notice("PictureFilter");
}

void Thumbnail::putThumbXSize(qint32 value)
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    // The limit comes from the frame, which is stale if the widget was resized while hidden.
    ensureLayout();
    const double limit = m_frameRect.width() - kGap;
    // With a frame 3335 wide the limit is 3285, so 5000 is stored as 3285. Zero and negative
    // values are kept here and refused when thumbnails are to be shown.
    m_thumbXSize = value > limit ? static_cast<qint32>(roundHalfEven(limit)) : value;
    notice("ThumbXSize");
}

void Thumbnail::putThumbYSize(qint32 value)
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    ensureLayout();
    const double limit = m_frameRect.height() - kGap;
    m_thumbYSize = value > limit ? static_cast<qint32>(roundHalfEven(limit)) : value;
    notice("ThumbYSize");
}

void Thumbnail::storeMaxThumbIndex(short value)
{
    m_maxThumbIndex = value;
    notice("MaxThumbIndex");
}

// The index is not checked: a value without a button is stored all the same and simply marks
// nothing. It stays allowed during a load.
void Thumbnail::storeCurrentThumbIndex(short value)
{
    m_currentThumbIndex = value;
    markSelection();
    notice("CurrentThumbIndex");
}

void Thumbnail::putMaxThumbIndex(short value)
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    storeMaxThumbIndex(value);
}

void Thumbnail::putCurrentThumbIndex(short value)
{
    m_error.clear();
    storeCurrentThumbIndex(value);
}

// The selected thumbnail is drawn with a frame, since deletion acts on it.
void Thumbnail::markSelection()
{
    // Any index without a thumbnail, 0 for the template included, becomes -1. With buttons 0 to 3,
    // index 5 marks nothing; AddThumb calls again, so the frame appears once button 5 exists.
    const int want = m_currentThumbIndex >= 1 && m_currentThumbIndex < int(m_buttons.size()) ? m_currentThumbIndex : -1;
    if (want == m_markedIndex)
        return;
    // The old index is tested again because its button may have been deleted since it was marked.
    if (m_markedIndex >= 1 && m_markedIndex < int(m_buttons.size()))
        m_buttons[m_markedIndex]->setSelected(false);
    if (want >= 1)
        m_buttons[want]->setSelected(true);
    m_markedIndex = want;
}

// ---------------------------------------------------------------- layout

void Thumbnail::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Only the fixed children move; thumbnails on show keep their places until the next page is
    // laid out.
    Resize();
}

// Qt holds back the resize event of a hidden widget, so members that use the frame call this first
// instead of relying on resizeEvent.
void Thumbnail::ensureLayout()
{
    if (size() != m_laidOutFor)
        Resize();
}

void Thumbnail::Resize()
{
    const double w = width() * kTwipsPerPixel;
    const double h = height() * kTwipsPerPixel;
    // Each step uses what the child holds after the step before; no child
    // is given a negative size.
    m_bgRect = QRectF(0, 0, w, h);
    // For 3690 x 3240 twips the scroll bar, 255 wide, starts at 3385; the progress bar, 195 high,
    // has its top at 2995; and the frame is 3335 x 2945 at 50, 50. The frame is computed last
    // because it depends on both bars.
    m_vsRect = QRectF(w - m_vsRect.width() - kGap, kGap, m_vsRect.width(), std::max(0.0, h - 2 * kGap));
    m_pbRect = QRectF(kGap, h - m_pbRect.height() - kGap, std::max(0.0, m_vsRect.left() - 2 * kGap),
                      m_pbRect.height());
    m_frameRect = QRectF(kGap, kGap, std::max(0.0, m_vsRect.left() - kGap), std::max(0.0, m_pbRect.top() - kGap));
    applyChildren();
    m_laidOutFor = size();
}

void Thumbnail::applyChildren()
{
    auto place = [](QWidget *w, const QRectF &r) {
        w->setGeometry(twipsToPixels(r.left()), twipsToPixels(r.top()), twipsToPixels(r.width()),
                       twipsToPixels(r.height()));
    };
    place(m_picboxBG, m_bgRect);
    place(m_vsThumb, m_vsRect);
    place(m_pbThumb, m_pbRect);
    // The background covers the whole control, so it must lie below the other children or it would
    // hide them and take their clicks.
    m_picboxBG->lower();
}

// Counts by the size held by the template, which PlaceThumb sets when the thumbnails are cleared,
// not by the current ThumbXSize. A frame 3335 wide with thumbnails of 500 gives 3335 / 550, so 6.
int Thumbnail::ThumbsPerRow() const
{
    return static_cast<int>(std::floor(m_frameRect.width() / (m_buttons[0]->twips().width() + kGap)));
}

int Thumbnail::ThumbsPerColumn() const
{
    return static_cast<int>(std::floor(m_frameRect.height() / (m_buttons[0]->twips().height() + kGap)));
}

// Lays out one page beginning at first. A first of -1 asks for the last page and is replaced by
// the index found. The checks come before any change, so a failure leaves the page on show as it
// was.
bool Thumbnail::ShowThumbsFrom(short &first)
{
    ensureLayout();
    // A grid without a cell, or with a size that is no size, shows nothing
    // and changes nothing.
    const int cols = ThumbsPerRow();
    const int rows = ThumbsPerColumn();
    if (cols <= 0 || rows <= 0)
        return fail(tr("The thumbnails are larger than the control: no thumbnail fits."));
    if (m_thumbXSize <= 0 || m_thumbYSize <= 0)
        return fail(tr("%1 x %2 twips is no thumbnail size.").arg(m_thumbXSize).arg(m_thumbYSize));
    // The first test used the template's size; this one uses the current size, by which PlaceThumb
    // builds its grid.
    if (std::floor(m_frameRect.width() / (m_thumbXSize + kGap)) < 1
        || std::floor(m_frameRect.height() / (m_thumbYSize + kGap)) < 1)
        return fail(tr("The thumbnails are larger than the control: no thumbnail fits."));
    // MaxThumbIndex can be written by the host or read from a store, so it need not match the
    // buttons that exist.
    const int last = m_maxThumbIndex;
    if (last < 0 || last >= int(m_buttons.size()))
        return fail(tr("There is no thumbnail %1.").arg(last));

    // With 40 thumbnails and pages of 30 the last page starts at 11, which fills it; with 10 the
    // result is held at 1.
    if (first == -1)
        first = static_cast<short>(std::max(1, last - cols * rows + 1));
    {
        const QSignalBlocker block(m_vsThumb); // the page is the same with or without the notice
        m_vsThumb->setValue(first);
    }
    m_vsThumb->setPageStep(rows * cols);

    int placedTo = first - 1;
    for (int i = first; i <= last; ++i) {
        // Fails at the first thumbnail below the last row; those after it would not fit either.
        if (!PlaceThumb(static_cast<short>(i), static_cast<short>(i - first)))
            break;
        placedTo = i;
    }
    // Everything else is hidden, the template included. Only placing shows
    // a button, so only those of the page before can be on show.
    m_buttons[0]->hide();
    // Going from 1-30 to 11-40 hides only 1 to 10, so the cost depends on the page and not on the
    // number of thumbnails.
    for (int i = std::max(1, m_shownFrom); i <= std::min(m_shownTo, last); ++i)
        if (i < first || i > placedTo)
            m_buttons[i]->hide();
    m_shownFrom = first;
    m_shownTo = placedTo;
    keepPicturesNear(first, rows * cols, placedTo);
    return true;
}

// Keeps decoded pictures only for the page before, the page on show and the page after, so memory
// does not grow with the folder. m_held lists the buttons whose file drawing is in memory.
void Thumbnail::keepPicturesNear(int first, int pageSize, int shownTo)
{
    const int count = int(m_buttons.size());
    // For a page of 30 starting at 31 the range is 1 to 90, cut to the buttons that exist.
    m_nearFrom = std::max(1, first - pageSize);
    m_nearTo = std::min(count - 1, first + 2 * pageSize - 1);
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (*it >= m_nearFrom && *it <= m_nearTo) {
            ++it;
            continue;
        }
        if (*it < count)
            m_buttons[*it]->releasePicture();
        it = m_held.erase(it);
    }
    // The page on show at once; its neighbours once the program is idle.
    std::vector<ThumbButton *> missing;
    // Rendered but null is the state releasePicture leaves behind; placeholders are not rendered
    // and are passed over.
    for (int i = std::max(1, first); i <= std::min(shownTo, count - 1); ++i)
        if (m_buttons[i]->isRendered() && m_buttons[i]->picture().isNull())
            missing.push_back(m_buttons[i]);
    drawFromFiles(missing);
    // During a load no neighbours are redrawn; drawNextNearPicture would return at once in any
    // case.
    if (!m_loading)
        m_drawNear->start();
}

namespace {

// A thumbnail drawn again from its file; null when the file can no longer
// be read. Plain image work: it may run on any thread.
QImage drawnFromFile(const QString &path, QSize box, const QColor &background, QSize wmfBox)
{
    const LoadedPicture picture = loadPicture(path, box);
    // The same test as in AddThumb, so a file counts as readable by one rule at its load and at
    // each redraw.
    if (picture.heightHimetric <= 0 || picture.image.isNull()) {
        qCDebug(lcThumbnail) << "picture no longer readable:" << path << picture.error;
        return QImage();
    }
    // Only the name after the last slash goes to GetExtension, as in AddThumb, so both drawings of
    // a file are treated alike.
    return renderThumbnail(picture, GetExtension(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)), box, background,
                           wmfBox);
}

} // namespace

// Blocks until each given button has a picture again: its file's drawing, or the placeholder if
// the file cannot be read.
void Thumbnail::drawFromFiles(const std::vector<ThumbButton *> &buttons)
{
    if (buttons.empty())
        return;
    // Several pictures are read side by side; the page waits for them.
    struct Job
    {
        QString path;
        QSize box;
    };
    std::vector<Job> jobs;
    for (ThumbButton *b : buttons)
        jobs.push_back({b->filePath(), b->renderBox()});
    // The workers get copies of the colour and the box, so they touch neither this object nor its
    // widgets.
    const QColor background = m_renderBackground;
    const QSize wmfBox = m_loadWmfBox;
    const auto draw = [background, wmfBox](const Job &job) {
        return drawnFromFile(job.path, job.box, background, wmfBox);
    };
    // A single picture is drawn directly, without the thread pool. blockingMapped returns results
    // in the order of the jobs, so drawn[k] belongs to buttons[k].
    const QList<QImage> drawn = buttons.size() > 1 ? QtConcurrent::blockingMapped<QList<QImage>>(jobs, draw)
                                                   : QList<QImage>{draw(jobs.front())};
    for (size_t k = 0; k < buttons.size(); ++k) {
        ThumbButton *b = buttons[k];
        const QImage &picture = drawn[qsizetype(k)];
        // setPicture also clears the rendered mark. Without that the button would still count as
        // missing, and drawNextNearPicture would try the same file again without end.
        if (picture.isNull()) {
            // The file went, or became unreadable, since the load.
            b->setPicture(m_buttons[0]->picture());
            continue;
        }
        b->setRenderedPicture(picture, b->renderBox());
        m_held.insert(b->index());
    }
}

void Thumbnail::drawNextNearPicture()
{
    if (m_loading)
        return;
    // The range dates from the last page display, and buttons may have been removed since.
    const int to = std::min(m_nearTo, int(m_buttons.size()) - 1);
    for (int i = m_nearFrom; i <= to; ++i) {
        ThumbButton *b = m_buttons[i];
        if (b->isRendered() && b->picture().isNull()) {
            drawFromFiles({b});
            m_drawNear->start(); // one picture a pass: input is handled between them
            // The chain ends by itself: a pass that finds nothing missing does not start the timer
            // again.
            return;
        }
    }
}

// Gives one button the current size and its cell, and returns false, with the button hidden, when
// the cell lies outside the grid. It also sets the caption choice and the picture box that loading
// uses, so the call for index 0 in clearThumbs prepares the next load.
bool Thumbnail::PlaceThumb(short index, short position)
{
    ThumbButton *b = m_buttons[index];
    // The button's size as it holds it: never below nothing.
    const double w = std::max(0.0, double(m_thumbXSize));
    const double h = std::max(0.0, double(m_thumbYSize));
    // A thumbnail of 500 x 500 gets a picture box of 400 x 400 and no caption; one of 1500 x 1200
    // gets 1400 x 900, the height being reduced by 300 to leave room for the caption.
    if (w < kCaptionWidth) {
        m_showCaptions = false;
        m_picboxThumbRect.setHeight(std::max(0.0, h - 100));
    } else {
        m_showCaptions = true;
        m_picboxThumbRect.setHeight(std::max(0.0, h - 300));
    }
    m_picboxThumbRect.setWidth(std::max(0.0, w - 100));

    const int cols = static_cast<int>(std::floor(m_frameRect.width() / (w + kGap)));
    const int rows = static_cast<int>(std::floor(m_frameRect.height() / (h + kGap)));
    // With 6 columns, position 8 is column 2 of row 1, both counted from 0. At a size of 500 that
    // is 50 + 2 * 550 = 1150 from the left and 600 from the top.
    const int column = cols > 0 ? position % cols : 0;
    const int row = cols > 0 ? position / cols : 0;
    if (cols > 0 && rows > 0 && index > 0 && row < rows) {
        b->setTwipsGeometry(m_frameRect.left() + column * (w + kGap), m_frameRect.top() + row * (h + kGap), w, h);
        b->show();
        return true;
    }
    // The template always ends here because its index is 0: it takes the new size, keeps its place
    // and stays hidden.
    b->setTwipsGeometry(b->twips().left(), b->twips().top(), w, h);
    b->hide();
    return false;
}

void Thumbnail::vsThumb_Change(int value)
{
    // The value is the index of the first thumbnail to show, so one step of the bar moves the page
    // by one thumbnail.
    short first = static_cast<short>(value);
    if (!ShowThumbsFrom(first))
        qCWarning(lcThumbnail) << "page not shown:" << m_error;
}

// Only computes and stores the height; thumbnails on show change with the next load or page
// display. The result is not tied to being positive: too many rows give a height that ShowThumb
// then refuses.
bool Thumbnail::FitToRows(short nRows)
{
    m_error.clear();
    if (refuseWhileLoading())
        return false;
    if (nRows == 0)
        return fail(tr("Division by zero: the number of rows must not be 0."));
    ensureLayout();
    // With the progress bar's top at 2995, 3 rows give 2895 / 3 - 50 = 915. Three cells of 965
    // then fit the frame's 2945.
    const double v = roundHalfEven((m_pbRect.top() - 2 * kGap) / nRows - kGap);
    // Tested before the cast, since a value outside qint32 could not be converted.
    if (!std::isfinite(v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return fail(tr("Overflow: no thumbnail height fits."));
    m_thumbYSize = static_cast<qint32>(v);
    notice("ThumbYSize");
    return true;
}

bool Thumbnail::FitToCols(short nCols)
{
    m_error.clear();
    if (refuseWhileLoading())
        return false;
    if (nCols == 0)
        return fail(tr("Division by zero: the number of columns must not be 0."));
    ensureLayout();
    // With the scroll bar at 3385, 4 columns give 3285 / 4 - 50 = 771.25, stored as 771. Four
    // cells of 821 fit the frame's 3335.
    const double v = roundHalfEven((m_vsRect.left() - 2 * kGap) / nCols - kGap);
    if (!std::isfinite(v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return fail(tr("Overflow: no thumbnail width fits."));
    m_thumbXSize = static_cast<qint32>(v);
    notice("ThumbXSize");
    return true;
}

// ---------------------------------------------------------------- loading

void Thumbnail::refreshListing()
{
    m_names.clear();
    // Needed because QDir takes an empty path as the current directory, whose files would be
    // listed instead.
    if (m_localFolder.isEmpty())
        return;
    QStringList patterns;
    // "*.bmp; *.jpg;" gives two patterns: blanks are trimmed and empty parts dropped.
    for (const QString &p : m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            patterns << p.trimmed();
    // QDir treats an empty filter list as no filter and would return every file.
    if (patterns.isEmpty())
        return;
    // The order of names here is the order of loading, and so of the thumbnails' indexes.
    m_names = QDir(m_localFolder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString Thumbnail::picturePath(const QString &name) const
{
    return m_localFolder + QLatin1Char('/') + name;
}

// Reads the folder again but leaves the thumbnails as they are; only ShowThumb makes new ones.
void Thumbnail::Refresh()
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    refreshListing();
}

// All checks come before LoadAllThumbs, which deletes the present thumbnails. A start that is
// refused, or an empty listing, therefore leaves the old ones on show. An empty listing gives -1
// without an error text.
short Thumbnail::ShowThumb()
{
    m_error.clear();
    if (refuseWhileLoading())
        return 0;
    ensureLayout();
    refreshListing();
    if (m_names.isEmpty())
        return -1;
    // A load whose thumbnails cannot be shown does not start.
    if (m_thumbXSize <= 0 || m_thumbYSize <= 0) {
        fail(tr("%1 x %2 twips is no thumbnail size.").arg(m_thumbXSize).arg(m_thumbYSize));
        return 0;
    }
    if (std::floor(m_frameRect.width() / (m_thumbXSize + kGap)) < 1
        || std::floor(m_frameRect.height() / (m_thumbYSize + kGap)) < 1) {
        fail(tr("The thumbnails are larger than the control: no thumbnail fits."));
        return 0;
    }
    LoadAllThumbs();
    // The read just started reports back through the event loop, so m_loadNames is still complete
    // here. A count above the range of short is cut to 32767.
    return static_cast<short>(std::min<qsizetype>(m_loadNames.size(), kMaxIndex));
}

void Thumbnail::LoadAllThumbs()
{
    // Must come first: it resets m_loading and the stop request, hides both bars, and sets the
    // picture box for the current size.
    clearThumbs();
    m_loading = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_vsThumb->show();
    m_loadNames = m_names;
    m_loadNext = 0;
    const int count = int(m_loadNames.size());
    m_pbThumb->setMinimum(0);
    // The value runs from 0 to count - 1, so 10 files need a maximum of 9. A single file gets 1,
    // because a QProgressBar with minimum and maximum both 0 shows a busy display.
    m_pbThumb->setMaximum(count >= 2 ? count - 1 : 1);
    m_pbThumb->setValue(0);
    m_pbThumb->show();
    m_stopLoading = false;
    // An invalid timer lets the first thumbnail be painted at once, without waiting for the frame
    // interval.
    m_lastPage.invalidate();
    m_pageDue = false;
    loadNextPicture();
}

// One turn of the load: end it, or start reading one file. It is called again from the event loop
// after each picture, and that is where a stop request is noticed.
void Thumbnail::loadNextPicture()
{
    if (!m_loading)
        return;
    // A stop asked for while the last picture was read or since: every
    // thumbnail of this load goes, and no further file is read.
    if (m_stopLoading) {
        // Clearing before endLoad makes loadEnded report 0 and drops the page that was due.
        clearThumbs();
        endLoad();
        return;
    }
    if (m_loadNext >= m_loadNames.size()) {
        endLoad();
        return;
    }
    const QString path = picturePath(m_loadNames.at(m_loadNext));
    if (m_loadObserver)
        m_loadObserver(m_loadNext + 1, path);
    // The file is read on another thread; the control and its host answer
    // input meanwhile.
    const QSize box(twipsToPixels(m_picboxThumbRect.width()), twipsToPixels(m_picboxThumbRect.height()));
    // Only one file is read at a time, so m_loadNext still names the file when pictureLoaded runs.
    m_loadRead->setFuture(QtConcurrent::run(loadPicture, path, box));
}

void Thumbnail::pictureLoaded()
{
    // A future can finish without a result, and then there is nothing that result() could return.
    if (!m_loading || m_loadRead->future().resultCount() == 0)
        return;
    const LoadedPicture picture = m_loadRead->result();
    // A false answer means that no further thumbnail can be added, so the load ends and keeps
    // those already made. An unreadable file is no failure here: it gets the placeholder.
    if (!AddThumb(m_loadNames.at(m_loadNext), picture)) {
        qCWarning(lcThumbnail) << "load ended:" << m_error;
        endLoad();
        return;
    }
    // The bar moves with the page, so it is painted as often.
    m_loadProgress = int(m_loadNext);
    // When AddThumb has put the page off, the bar waits too; endLoad catches up on both if no
    // later file does.
    if (!m_pageDue)
        showProgress(m_loadProgress);
    ++m_loadNext;
    // The next file once the input that came meanwhile has been handled.
    QTimer::singleShot(0, this, &Thumbnail::loadNextPicture);
}

void Thumbnail::showProgress(int value)
{
    // Painted with the page, in the same frame: the bar's own setValue
    // paints it at once when it moves far enough.
    m_pbThumb->setUpdatesEnabled(false);
    m_pbThumb->setValue(value);
    m_pbThumb->setUpdatesEnabled(true);
}

// The one way out of a load, whether finished, failed or stopped. It takes back the cursor that
// LoadAllThumbs set, so it must run exactly once per load.
void Thumbnail::endLoad()
{
    // The last files may have arrived within one frame interval, so their thumbnails are not laid
    // out yet.
    if (m_pageDue) {
        showProgress(m_loadProgress);
        showLastPage();
    }
    m_pbThumb->hide();
    // Cleared before the signal, so a host may start the next load from its loadEnded handler.
    m_loading = false;
    m_loadNames.clear();
    QGuiApplication::restoreOverrideCursor();
    emit loadEnded(m_maxThumbIndex);
}

bool Thumbnail::AddThumb(const QString &name, const LoadedPicture &picture)
{
    // Tested before the addition below, which would no longer fit a short.
    if (m_maxThumbIndex >= kMaxIndex)
        return fail(tr("Overflow: no more than %1 thumbnails.").arg(kMaxIndex));
    // The new button goes to the end of m_buttons, so its index is right only if the count and the
    // vector agree.
    if (m_maxThumbIndex + 1 != int(m_buttons.size()))
        return fail(tr("There is no thumbnail %1.").arg(m_maxThumbIndex));

    const QSize box(twipsToPixels(m_picboxThumbRect.width()), twipsToPixels(m_picboxThumbRect.height()));
    const bool drawn = picture.heightHimetric > 0 && !picture.image.isNull();
    if (drawn) {
        // Kept for later redraws by drawFromFiles, so that they use the box of this load even if
        // the size properties have changed since.
        m_loadWmfBox = QSize(twipsToPixels(std::max(0, m_thumbXSize)), twipsToPixels(std::max(0, m_thumbYSize)));
        m_renderImage = renderThumbnail(picture, GetExtension(name), box, m_renderBackground, m_loadWmfBox);
    } else if (picture.refused) {
        // A picture refused unread (too large once decoded) gets the
        // placeholder too; why is said once, here at its load.
        qCWarning(lcThumbnail).noquote() << "picture not read, shown as the placeholder:" << picturePath(name) << "-"
                                         << picture.error;
    } else {
        // A file that cannot be read as a picture gets the placeholder.
        qCDebug(lcThumbnail) << "not a readable picture:" << name << picture.error;
    }

    // Thumbnails start at 1, after the template: the first one takes 0 + 1.
    const short n = static_cast<short>(m_maxThumbIndex + 1);
    storeMaxThumbIndex(n);
    ThumbButton *tmpl = m_buttons[0];
    auto *b = new ThumbButton(n, this);
    // Stays hidden until PlaceThumb gives it a cell.
    b->hide();
    b->setTwipsGeometry(tmpl->twips().left(), tmpl->twips().top(), tmpl->twips().width(), tmpl->twips().height());
    b->raise();
    connect(b, &ThumbButton::mouseDown, this, &Thumbnail::cmdThumb_MouseDown);
    m_buttons.push_back(b);
    if (drawn) {
        b->setRenderedPicture(m_renderImage, box);
        // Each button with a file drawing must be listed here, or keepPicturesNear would not find
        // it to release its picture.
        m_held.insert(n);
    } else {
        b->setPicture(tmpl->picture());
    }
    b->setFilePath(picturePath(name));
    b->setText(m_showCaptions ? name : QString());
    // The host may have chosen this index before its button existed; the frame is drawn now.
    markSelection();

    // The scroll bar takes the new maximum and the page follows the newest
    // thumbnail. During a load both are done at most every kLoadFrameMs, and
    // after the last file: more would only paint what nobody sees.
    if (m_loading && m_lastPage.isValid() && m_lastPage.elapsed() < kLoadFrameMs) {
        m_pageDue = true;
        return true;
    }
    showLastPage();
    return true;
}

void Thumbnail::showLastPage()
{
    m_pageDue = false;
    // Started before the layout, so the time spent on the page counts towards the interval.
    m_lastPage.start();
    {
        // A new maximum can move the bar's value, which would lay out a page through
        // vsThumb_Change just before the one below.
        const QSignalBlocker block(m_vsThumb);
        m_vsThumb->setMaximum(std::max<int>(1, m_maxThumbIndex));
    }
    short first = -1;
    if (!ShowThumbsFrom(first)) {
        // The control was made too small during the load: the thumbnail is
        // kept and shown by the next page display that fits.
        qCWarning(lcThumbnail) << "page not shown:" << m_error;
        // The load goes on, so a page that could not be shown must not remain as the error of some
        // member.
        m_error.clear();
    }
}

// Brings the control back to its empty state: all buttons but the template go, and the indexes,
// page range, bars and load flags are reset. It does not restore the cursor; during a load,
// endLoad must follow.
void Thumbnail::clearThumbs()
{
    while (m_buttons.size() > 1) {
        ThumbButton *b = m_buttons.back();
        m_buttons.pop_back();
        // A button kept alive by deleteLater must not report further presses for an index that no
        // longer exists.
        b->disconnect(this);
        b->hide();
        if (b == m_buttonInEvent)
            b->deleteLater(); // its click led here: it goes once the click is handled
        else
            delete b;
    }
    m_markedIndex = -1;
    m_shownFrom = 0;
    m_shownTo = -1;
    m_held.clear();
    m_drawNear->stop();
    m_pageDue = false;
    // Before resetScrollBar, which takes the bar's maximum from this value.
    storeMaxThumbIndex(0);
    storeCurrentThumbIndex(-1);
    // Gives the template the current thumbnail size, from which the page size is counted until the
    // next clearing.
    PlaceThumb(0, 0);
    m_pbThumb->hide();
    m_vsThumb->hide();
    resetScrollBar();
    m_stopLoading = false;
    m_loading = false;
}

void Thumbnail::DeleteAllThumbs()
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    clearThumbs();
}

void Thumbnail::picboxBG_Click()
{
    // Only a request: the file being read is finished first, and loadNextPicture then removes the
    // thumbnails.
    if (m_loading)
        m_stopLoading = true;
}

// ---------------------------------------------------------------- selection and deletion

void Thumbnail::cmdThumb_MouseDown(int index, Qt::MouseButton button)
{
    // Selecting works during a load as well. The right button does not select: it stops a load or
    // raises ThumbClick.
    if (button != Qt::RightButton) {
        storeCurrentThumbIndex(static_cast<short>(index));
        return;
    }
    if (m_loading) {
        m_stopLoading = true;
        return;
    }
    // A host that answers ThumbClick may clear the thumbnails (this button
    // too) or even close the control.
    const QPointer<Thumbnail> self(this);
    // While this is set, clearThumbs leaves this button to deleteLater, because its
    // mousePressEvent is still on the call stack.
    m_buttonInEvent = qobject_cast<ThumbButton *>(QObject::sender());
    emit ThumbClick(static_cast<short>(index));
    // If the host has destroyed the control, no member may be touched any more.
    if (self)
        m_buttonInEvent = nullptr;
}

void Thumbnail::SelectThumb(short nIndex)
{
    m_error.clear();
    storeCurrentThumbIndex(nIndex);
}

// Index 0 names the template and gives an empty string without an error, as does a thumbnail whose
// file was deleted.
QString Thumbnail::GetPicFileName(short nIndex)
{
    m_error.clear();
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) {
        fail(tr("There is no thumbnail %1.").arg(nIndex));
        return QString();
    }
    return m_buttons[nIndex]->filePath();
}

// Deletes the file from disk but keeps the button: it shows the placeholder, and the other indexes
// and MaxThumbIndex do not move. The caller must have ruled out a running load.
void Thumbnail::deleteThumb(short nIndex)
{
    if (nIndex < 0 || nIndex >= int(m_buttons.size())) {
        fail(tr("There is no thumbnail %1.").arg(nIndex));
        return;
    }
    ThumbButton *b = m_buttons[nIndex];
    // True for the template and for a thumbnail already deleted, so a second call cannot reach
    // another file.
    if (b->filePath().isEmpty()) {
        fail(tr("Thumbnail %1 has no file to delete.").arg(nIndex));
        return;
    }
    // The path is one plain file name: QFile never expands wildcards.
    QFile file(b->filePath());
    if (!file.remove()) {
        // The file system said no: worth a warning, not only the host's error.
        fail(tr("%1 could not be deleted: %2").arg(b->filePath(), file.errorString()));
        qCWarning(lcThumbnail).noquote() << m_error;
        return;
    }
    b->setPicture(m_buttons[0]->picture());
    // The picture is the placeholder now, which is not a drawing to be released.
    m_held.erase(nIndex);
    b->setFilePath(QString());
    refreshListing();
}

void Thumbnail::DeleteThumb(short nIndex)
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    deleteThumb(nIndex);
}

void Thumbnail::DeleteCurrentThumb()
{
    m_error.clear();
    if (refuseWhileLoading())
        return;
    // Without a selection the index is -1, which ends in the error for a thumbnail that does not
    // exist.
    deleteThumb(m_currentThumbIndex);
}

// ---------------------------------------------------------------- diagnostics

QRectF Thumbnail::twipsGeometry(const QString &child, int index) const
{
    if (child == QLatin1String("picboxBG"))
        return m_bgRect;
    if (child == QLatin1String("vsThumb"))
        return m_vsRect;
    if (child == QLatin1String("pbThumb"))
        return m_pbRect;
    if (child == QLatin1String("frameThumb"))
        return m_frameRect;
    if (child == QLatin1String("picboxThumb"))
        return m_picboxThumbRect;
    if (child == QLatin1String("cmdThumb") && index >= 0 && index < int(m_buttons.size()))
        return m_buttons[index]->twips();
    return QRectF();
}

// ---------------------------------------------------------------- dispatch

DispatchResult Thumbnail::dispatch(qint32 id, Invoke kind, const QVariantList &args)
{
    DispatchResult r;
    auto error = [&r](const QString &text) {
        r.ok = false;
        r.error = text;
        r.value = QVariant();
        return r;
    };
    // A missing argument becomes an invalid QVariant, so args is not read past its end.
    auto arg = [&args](int i) { return i < args.size() ? args.at(i) : QVariant(); };
    const QPointer<Thumbnail> self(this);
    // After the call: the result, or the member's failure.
    auto finish = [&](const QVariant &value) {
        // Signals raised by a member can lead a host to delete the control, so m_error may be read
        // only while self is set. The answer is then ok, without a value.
        if (!self)
            return r; // the control went during the call
        if (!m_error.isEmpty())
            return error(m_error);
        r.value = value;
        return r;
    };

    // The upper half of the identifier marks a property: 0x6803000A & 0xFFFF0000 is 0x68030000.
    // Font has the standard identifier -512 and is tested by itself.
    const bool isProperty = (id & 0xFFFF0000) == 0x68030000 || id == dispid::Font;
    if (isProperty) {
        if (kind == Invoke::Call)
            return error(tr("The member %1 is a property, not a method.").arg(id));
        if (kind == Invoke::Put && args.isEmpty())
            return error(tr("Argument not optional."));
    } else if (kind != Invoke::Call) {
        // Known methods are named one by one, so an unknown identifier still reaches the default
        // case and its own message.
        if (id == dispid::DeleteAllThumbs || id == dispid::ShowThumb || id == dispid::FitToRows
            || id == dispid::FitToCols || id == dispid::Refresh || id == dispid::GetPicFileName
            || id == dispid::SelectThumb || id == dispid::DeleteThumb || id == dispid::DeleteCurrentThumb)
            return error(tr("The member %1 is a method, not a property.").arg(id));
    }
    const bool put = kind == Invoke::Put;
    const QVariant v = arg(0);
    const QString mismatch = tr("Type mismatch.");
    qint32 l;
    short s;
    bool b;
    QString t;
    QFont f;
    // The plain property reads do not clear m_error, so the text of an earlier failure would make
    // finish() report a successful read as failed.
    m_error.clear();

    switch (id) {
    case dispid::DeleteAllThumbs:
        DeleteAllThumbs();
        return finish(QVariant());
    case dispid::ShowThumb: {
        const short n = ShowThumb();
        return finish(int(n));
    }
    case dispid::FitToRows:
    case dispid::FitToCols:
        if (args.isEmpty())
            return error(tr("Argument not optional."));
        // A mismatch is told through the result only; the member is not called and m_error stays
        // empty.
        if (!toShort(v, &s))
            return error(mismatch);
        // A refused fit returns false and sets m_error, so the caller gets the error and not the
        // value false.
        b = id == dispid::FitToRows ? FitToRows(s) : FitToCols(s);
        return finish(b);
    case dispid::Refresh:
        Refresh();
        return finish(QVariant());
    case dispid::GetPicFileName:
    case dispid::SelectThumb:
    case dispid::DeleteThumb: {
        if (args.isEmpty())
            return error(tr("Argument not optional."));
        if (!toShort(v, &s))
            return error(mismatch);
        if (id == dispid::GetPicFileName) {
            const QString name = GetPicFileName(s);
            return finish(name);
        }
        if (id == dispid::SelectThumb)
            SelectThumb(s);
        else
            DeleteThumb(s);
        return finish(QVariant());
    }
    case dispid::DeleteCurrentThumb:
        DeleteCurrentThumb();
        return finish(QVariant());

    case dispid::BackColor:
    case dispid::ForeColor:
    case dispid::ThumbXSize:
    case dispid::ThumbYSize:
        if (!put)
            return finish(id == dispid::BackColor   ? BackColor()
                          : id == dispid::ForeColor ? ForeColor()
                          : id == dispid::ThumbXSize ? ThumbXSize()
                                                     : ThumbYSize());
        if (!toLong(v, &l))
            return error(mismatch);
        if (id == dispid::BackColor)
            putBackColor(l);
        else if (id == dispid::ForeColor)
            putForeColor(l);
        else if (id == dispid::ThumbXSize)
            putThumbXSize(l);
        else
            putThumbYSize(l);
        return finish(QVariant());
    case dispid::Enabled:
        if (!put)
            return finish(Enabled());
        if (!toBoolean(v, &b))
            return error(mismatch);
        putEnabled(b);
        return finish(QVariant());
    case dispid::Font:
        if (!put)
            return finish(Font());
        if (!toFont(v, &f))
            return error(mismatch);
        putFont(f);
        return finish(QVariant());
    case dispid::BackStyle:
    case dispid::BorderStyle:
    case dispid::MaxThumbIndex:
    case dispid::CurrentThumbIndex:
        // The short properties are handed out as int, like the count from ShowThumb.
        if (!put)
            return finish(int(id == dispid::BackStyle     ? BackStyle()
                              : id == dispid::BorderStyle ? BorderStyle()
                              : id == dispid::MaxThumbIndex ? MaxThumbIndex()
                                                            : CurrentThumbIndex()));
        if (!toShort(v, &s))
            return error(mismatch);
        if (id == dispid::BackStyle)
            putBackStyle(s);
        else if (id == dispid::BorderStyle)
            putBorderStyle(s);
        else if (id == dispid::MaxThumbIndex)
            putMaxThumbIndex(s);
        else
            putCurrentThumbIndex(s);
        return finish(QVariant());
    case dispid::Path:
    case dispid::PictureFilter:
        if (!put)
            return finish(id == dispid::Path ? Path() : PictureFilter());
        if (!toText(v, &t))
            return error(mismatch);
        if (id == dispid::Path)
            putPath(t);
        else
            putPictureFilter(t);
        return finish(QVariant());
    default:
        return error(tr("Unknown member %1.").arg(id));
    }
}

} // namespace halvexthumb
