#include "app/hemsidan.h"

#include "app/logging.h"
#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"

#include "shell/globals.h"
#include "platform/files.h"
#include "platform/pictureheader.h"
#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <utility>

using platform::twipsToPixels;

namespace {

// Design places in twips.
constexpr int kToolBarHeight = 540;
constexpr int kPanelTop = 540;
constexpr int kPanelHeight = 675;
constexpr int kMargin = 100;
constexpr int kBrowserLeft = 50;
constexpr int kBrowserTop = 1215;

// No help page or picture is this large; a larger one is not read.
constexpr qint64 kPageLimit = 16 * 1024 * 1024;
// Nor does a help page's picture decode to more pixels than this (16 MB at
// four bytes a pixel, 2048 x 2048): a small file can hold a picture of
// thousands of pixels a side, which would stall the window while it is
// decoded and fill the memory. Its size is read from its header first.
constexpr qint64 kPicturePixelLimit = 2048 * 2048;

// The text browser reads the page and everything the page names (pictures,
// style sheets) itself. Here each of those goes through the same rule as an
// address the user typed: only a regular file within the size limit is read,
// so an <img> that names a named pipe cannot block the window, nor a device
// fill the memory. A refused picture shows as missing; the page still shows.
class HelpPageBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        // The program's built-in resources and inline data are no files.
        if (name.scheme() == QLatin1String("qrc"))
            return QTextBrowser::loadResource(type, name);
        if (name.scheme() == QLatin1String("data"))
            return QVariant();
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        // An answer in every case: given nothing, the document would open
        // the file by itself.
        if (!url.isLocalFile()) {
            qCDebug(lcApp) << "the help page's resource" << name << "is not a local file; it is not loaded";
            return type == QTextDocument::ImageResource ? QVariant(missingPicture()) : QVariant(QByteArray());
        }
        const QString path = url.toLocalFile();
        const platform::FileContents read = platform::readRegularFile(path, kPageLimit);
        if (!read.result.ok())
            qCWarning(lcApp).noquote() << "the help page's resource" << QDir::toNativeSeparators(path)
                                       << "is not read:" << read.result.reason();
        if (type != QTextDocument::ImageResource)
            return read.bytes;
        // A picture is given decoded: one that cannot be shown would
        // otherwise be opened again by its name, past the checks above.
        QPixmap picture;
        if (read.result.ok())
            picture = decodedPicture(path, read.bytes);
        return picture.isNull() ? missingPicture() : picture;
    }

private:
    // The picture in a file's bytes, unless its size (read from its header
    // before anything is decoded) is beyond the limit: then none, with the
    // reason logged.
    static QPixmap decodedPicture(const QString &path, const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const auto refused = [&path](const QString &reason) {
            qCWarning(lcApp).noquote() << "the help page's picture" << QDir::toNativeSeparators(path)
                                       << "is not shown:" << reason;
            return QPixmap();
        };
        const auto tooLarge = [](QSize s) { return qint64(s.width()) * s.height() > kPicturePixelLimit; };
        const auto sizeReason = [](QSize s) {
            return QStringLiteral("it is %1 x %2 pixels, more than the %3 pixels of a help page's picture")
                .arg(s.width())
                .arg(s.height())
                .arg(kPicturePixelLimit);
        };
        // An icon's size is its image's own: its directory's 16 x 16 may
        // hold a PNG of thousands of pixels a side.
        const platform::PictureHeader header = platform::readPictureHeader(reader);
        if (header.refused())
            return refused(header.reason());
        const QSize size = header.size;
        if (size.isValid() && tooLarge(size))
            return refused(sizeReason(size));
        const QImage image = reader.read();
        if (image.isNull())
            return refused(reader.errorString());
        // A format whose header does not tell the size is held to the same limit.
        if (tooLarge(image.size()))
            return refused(sizeReason(image.size()));
        return QPixmap::fromImage(image);
    }

    // A red cross on light grey.
    static QPixmap missingPicture()
    {
        QPixmap missing(16, 16);
        missing.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter p(&missing);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        return missing;
    }
};

QString homePage()
{
    return platform::programFile(gUiLanguage == Swedish ? QStringLiteral("index.htm")
                                                        : QStringLiteral("indexeng.html"));
}

} // namespace

Hemsidan::Hemsidan(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Hemsidan"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setIconSize(QSize(24, 24));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto button = [this](const QString &key, QStyle::StandardPixmap icon) {
        QAction *a = tbToolBar->addAction(style()->standardIcon(icon), key);
        a->setObjectName(key);
        a->setToolTip(key);
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        return a;
    };
    btnBack = button(QStringLiteral("Back"), QStyle::SP_ArrowBack);
    btnForward = button(QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    btnStop = button(QStringLiteral("Stop"), QStyle::SP_BrowserStop);
    btnRefresh = button(QStringLiteral("Refresh"), QStyle::SP_BrowserReload);
    btnHome = button(QStringLiteral("Home"), QStyle::SP_DirHomeIcon);
    btnSearch = button(QStringLiteral("Search"), QStyle::SP_FileDialogContentsView);

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    lblAddress = new QLabel(QStringLiteral("&Adress:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setGeometry(twipsToPixels(45), twipsToPixels(60), twipsToPixels(3075), twipsToPixels(255));
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert); // typed addresses are not added to the list
    cboAddress->setGeometry(twipsToPixels(45), twipsToPixels(300), twipsToPixels(3795), 24);
    lblAddress->setBuddy(cboAddress);
    // Choosing an item of the list, or Enter in the box. The combo box hands
    // its keys to its line edit directly, so Enter is taken from the line
    // edit's own signal; when the typed text names an item, the combo box
    // has already reported it as chosen, and the address opens once.
    connect(cboAddress, &QComboBox::activated, this, [this](int) {
        m_addressChosen = true;
        cboAddress_Click();
        QTimer::singleShot(0, this, [this] { m_addressChosen = false; });
    });
    connect(cboAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!std::exchange(m_addressChosen, false))
            cboAddress_Click();
    });

    brwWebBrowser = new HelpPageBrowser(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setOpenLinks(false);
    brwWebBrowser->setOpenExternalLinks(false);
    connect(brwWebBrowser, &QTextBrowser::anchorClicked, this, &Hemsidan::openLink);
    connect(brwWebBrowser, &QTextBrowser::sourceChanged, this, &Hemsidan::brwWebBrowser_DownloadComplete);

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &Hemsidan::timTimer_Timer);

    // The designed client area is 5475 × 4980 twips; pages read better in a
    // larger window, which the layout below follows.
    resize(760, 600);
}

Hemsidan::~Hemsidan() = default;

Hemsidan *Hemsidan::existing() { return shell::DefaultInstance<Hemsidan>::existing(); }

Hemsidan *Hemsidan::showWindow(const QString &page)
{
    if (Hemsidan *w = existing()) {
        shell::bringBack(w);
        return w;
    }
    return shell::DefaultInstance<Hemsidan>::get([&page] {
        auto *w = new Hemsidan;
        w->Form_Load(page);
        return w;
    });
}

void Hemsidan::Form_Load(const QString &page)
{
    show();
    tbToolBar->update();
    Form_Resize();
    cboAddress->move(twipsToPixels(50), lblAddress->y() + lblAddress->height() + twipsToPixels(15));
    if (!page.isEmpty()) {
        cboAddress->setEditText(page);
        cboAddress->addItem(page);
        cboAddress->setCurrentIndex(0);
        timTimer->start();
        navigate(page);
    }
}

void Hemsidan::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Hemsidan::Form_Resize()
{
    const int inner = width();
    const int innerHeight = height();
    tbToolBar->setGeometry(0, 0, inner, twipsToPixels(kToolBarHeight));
    picAddress->setGeometry(0, twipsToPixels(kPanelTop), inner, twipsToPixels(kPanelHeight));
    const int margin = twipsToPixels(kMargin);
    const int boxWidth = inner - margin;
    if (boxWidth > 0)
        cboAddress->resize(boxWidth, cboAddress->height());
    const int browserWidth = inner - margin;
    const int browserHeight = innerHeight - twipsToPixels(kPanelTop + kPanelHeight) - margin;
    brwWebBrowser->move(twipsToPixels(kBrowserLeft), twipsToPixels(kBrowserTop));
    if (browserWidth > 0 && browserHeight > 0)
        brwWebBrowser->resize(browserWidth, browserHeight);
}

void Hemsidan::cboAddress_Click()
{
    const QString address = cboAddress->currentText().trimmed();
    if (address.isEmpty())
        return;
    timTimer->start();
    navigate(address);
}

void Hemsidan::navigate(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return;
    QUrl url(text);
    QString localPath;
    if (QFileInfo(text).isAbsolute() || url.scheme().isEmpty())
        localPath = QFileInfo(text).isAbsolute() ? text : platform::programFile(text);
    else if (url.isLocalFile())
        localPath = url.toLocalFile();
    else if (url.scheme().size() == 1) // a drive letter read as a scheme
        localPath = text;

    if (localPath.isEmpty()) {
        // Web and mail addresses belong to the desktop's browser.
        QDesktopServices::openUrl(url);
        timTimer_Timer();
        return;
    }

    setWindowTitle(QStringLiteral("Working..."));
    // A typed address may name anything: only a regular file of a page's
    // size is shown (a named pipe would block the window, a device never end).
    const platform::FileResult page = platform::readRegularFile(localPath, kPageLimit).result;
    if (page.ok()) {
        brwWebBrowser->setSource(QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()));
    } else {
        brwWebBrowser->setHtml(QStringLiteral("<html><head><title>Page not found</title></head><body>"
                                              "<h2>Page not found</h2><p>%1</p><p>%2</p></body></html>")
                                   .arg(localPath.toHtmlEscaped(), page.reason().toHtmlEscaped()));
    }
    brwWebBrowser_DownloadComplete();
}

void Hemsidan::openLink(const QUrl &link)
{
    const QUrl url = brwWebBrowser->source().resolved(link);
    if (link.toString().startsWith(QLatin1Char('#'))) {
        brwWebBrowser->scrollToAnchor(link.fragment());
        return;
    }
    if (url.isLocalFile() || url.scheme().isEmpty()) {
        timTimer->start();
        navigate(url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (url.hasFragment())
            brwWebBrowser->scrollToAnchor(url.fragment());
        return;
    }
    QDesktopServices::openUrl(url);
}

QString Hemsidan::locationName() const
{
    const QString title = brwWebBrowser->documentTitle().trimmed();
    if (!title.isEmpty())
        return title;
    return brwWebBrowser->source().fileName();
}

void Hemsidan::brwWebBrowser_DownloadComplete() { setWindowTitle(locationName()); }

// A page is read whole before the browser shows it, so the browser is never
// busy when the timer looks.
void Hemsidan::timTimer_Timer()
{
    timTimer->stop();
    setWindowTitle(locationName());
}

void Hemsidan::tbToolBar_ButtonClick(const QString &key)
{
    timTimer->start();
    if (key == QLatin1String("Back")) {
        brwWebBrowser->backward();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->forward();
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->reload();
    } else if (key == QLatin1String("Home")) {
        navigate(homePage());
    } else if (key == QLatin1String("Search")) {
        // The browser's search page: find a text in the page shown.
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Search"), QStringLiteral("Find:"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (ok && !text.isEmpty() && !brwWebBrowser->find(text)) {
            brwWebBrowser->moveCursor(QTextCursor::Start);
            brwWebBrowser->find(text);
        }
    } else if (key == QLatin1String("Stop")) {
        timTimer->stop();
        setWindowTitle(locationName());
    }
}
