#include "printing/printbild.h"

#include "printing/capturewindow.h"
#include "printing/folderlist.h"
#include "printing/logging.h"
#include "printing/printersurface.h"

#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"
#include "shell/globals.h"
#include "shell/programend.h"
#include "shell/tiling.h"

#include "platform/programfolder.h"
#include "platform/twips.h"

#include "thumbnail/propertybag.h"
#include "thumbnail/thumbcontrol.h"
#include "thumbnail/thumbloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace printing {

using halvexthumb::DispatchResult;
using halvexthumb::Invoke;
namespace dispid = halvexthumb::dispid;

namespace {

using platform::twipsToPixels;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The window's buttons and boxes in their design colours (VB colour values
// are blue-green-red).
const QColor kButtonColour(192, 192, 255); // &H00FFC0C0&
const QColor kBoxColour(224, 224, 224);    // &H00E0E0E0&

// A command button whose caption wraps onto more lines when it is wider
// than the button, as the rebuild button's caption does.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        const QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
        p.drawItemText(box, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette, isEnabled(),
                       caption, QPalette::ButtonText);
    }
};

QPushButton *designButton(QPushButton *button, const QString &name, const QRect &geometry)
{
    button->setObjectName(name);
    button->setGeometry(geometry);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, kButtonColour);
    button->setPalette(pal);
    button->setAutoFillBackground(false);
    return button;
}

QLineEdit *sizeBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QLineEdit(QStringLiteral("2000"), parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // The box shows the size of the last rebuild; typing into it would
    // change nothing, so it takes no typing.
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, kBoxColour);
    box->setPalette(pal);
    return box;
}

QFont designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    return font;
}

QIcon programPicture()
{
    const QPixmap picture(platform::programFile(QStringLiteral("qorlexikon.png")));
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void defaultMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Utskrifter av tecken"), text, QMessageBox::Ok, parent);
    box.exec();
}

// Why a picture file could not be deleted, as the window says it.
QString deleteFailureReason(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("filen finns inte längre");
    if (info.isDir() && !info.isSymLink())
        return QStringLiteral("det är en mapp, inte en fil");
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("mappen \"%1\" är skrivskyddad").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return QStringLiteral("filsystemet tillät det inte");
}

bool defaultChoosePrinter(QWidget *parent, QPrinter &printer)
{
    // The choice holds for this job only: the system's default printer
    // stays as it is.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Skriv ut tumnaglar"));
    return dialog.exec() == QDialog::Accepted;
}

// Whether a file lies directly in the capture folder.
bool inCaptureFolder(const QString &file)
{
    const QString folder = QFileInfo(CaptureWindow::captureFolder()).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == parent;
}

} // namespace

std::function<void(QWidget *, const QString &)> PrintBild::showMessage = defaultMessage;
bool PrintBild::askDeleteOutsideCaptures(QWidget *parent, const QString &file)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Ta bort bild"),
                    QStringLiteral("Bilden %1 ligger inte bland utskrifterna. Vill du ta bort filen från disken?")
                        .arg(QDir::toNativeSeparators(file)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // The window is Swedish: so are its buttons.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nej"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::function<bool(QWidget *, const QString &)> PrintBild::confirmDelete = PrintBild::askDeleteOutsideCaptures;
std::function<bool(QWidget *, QPrinter &)> PrintBild::choosePrinter = defaultChoosePrinter;

bool HiddenFileList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    m_path = QDir::cleanPath(info.absoluteFilePath());
    return true;
}

PrintBild::PrintBild()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("printbild"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Utskrifter av tecken"));
    setWindowIcon(programPicture());
    setFont(designFont());
    // Fixed single border; the size is settled before the thumbnail control
    // is placed, since the control fits its grid to its own size.
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Until the opening step moves it, the hidden file list holds the
    // process's current folder.
    flbSource.setPath(QDir::currentPath());

    cmdThumbSize = designButton(new WrappingButton(QStringLiteral("Skapa &full teckenlista"), this),
                                QStringLiteral("cmdThumbSize"), twipsRect(9360, 240, 1215, 975));
    txtThumbYSize = sizeBox(this, QStringLiteral("txtThumbYSize"), twipsRect(10560, 600, 615, 285));
    txtThumbXSize = sizeBox(this, QStringLiteral("txtThumbXSize"), twipsRect(9600, 1440, 615, 285));

    Line1.twips = QLine(10560, 240, 11160, 240);
    Line2.twips = QLine(10560, 1200, 11160, 1200);
    Line3.twips = QLine(11640, 120, 11640, 1320);
    Line4.twips = QLine(9360, 1200, 9360, 1680);
    Line5.twips = QLine(10560, 1200, 10560, 1680);
    Line6.twips = QLine(9240, 1560, 10680, 1560);

    Label1 = new QLabel(QStringLiteral("Välj bibliotek genom att dubbelklicka på önskat bibliotek"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(9360, 1800, 1695, 615));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(twipsRect(9360, 2400, 1695, 1890));

    cmdDelete = designButton(new QPushButton(QStringLiteral("Ta &bort bild"), this), QStringLiteral("cmdDelete"),
                             twipsRect(9360, 4560, 1755, 495));
    cmdPrint = designButton(new QPushButton(QStringLiteral("&Skriv ut"), this), QStringLiteral("cmdPrint"),
                            twipsRect(9360, 5160, 1755, 495));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(9360, 5520, 255, 315));
    Picture1->hide();

    connect(cmdThumbSize, &QPushButton::clicked, this, &PrintBild::cmdThumbSize_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &PrintBild::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &PrintBild::cmdPrint_Click);
    connect(Dir1, &FolderList::MouseDown, this, &PrintBild::Dir1_MouseDown);
}

PrintBild::~PrintBild()
{
    // A print still running uses this window's printer: it ends first.
    if (m_print)
        m_print->waitForFinished();
}

bool PrintBild::createThumbnail(QString *error, halvexthumb::LoadedControl::Problem *problem, QString *file)
{
    const halvexthumb::LoadedControl loaded = halvexthumb::loadThumbnailControl(platform::programFolder(), this);
    if (!loaded.control) {
        *error = loaded.error;
        *problem = loaded.problem;
        *file = loaded.file;
        return false;
    }
    m_control = loaded.control;
    m_controlWidget = m_control->widget();
    Thumbnail1 = m_controlWidget;
    Thumbnail1->setGeometry(twipsRect(kThumbnailLeft, kThumbnailTop, kThumbnailWidth, kThumbnailHeight));
    // The stored properties of the placed control; every other key is absent.
    const halvexthumb::MemoryPropertyBag stored{{QStringLiteral("Path"), storedPath()},
                                                {QStringLiteral("PictureFilter"), storedPictureFilter()},
                                                {QStringLiteral("Font"), designFont()}};
    if (!m_control->ReadProperties(stored))
        qCWarning(lcPrinting) << "thumbnail properties not read:" << m_control->lastError();
    // A rebuild's load goes on after the call that starts it; its end gives
    // the window's controls back.
    connect(m_controlWidget, SIGNAL(loadEnded(short)), this, SLOT(rebuildEnded()));

    // Tab order: the two size boxes, the rebuild button, the thumbnails, the
    // delete and print buttons, the folder list.
    setTabOrder(txtThumbXSize, txtThumbYSize);
    setTabOrder(txtThumbYSize, cmdThumbSize);
    setTabOrder(cmdThumbSize, Thumbnail1);
    setTabOrder(Thumbnail1, cmdDelete);
    setTabOrder(cmdDelete, cmdPrint);
    setTabOrder(cmdPrint, Dir1);
    return true;
}

halvexthumb::ThumbnailControl *PrintBild::thumbnail() const { return m_controlWidget ? m_control : nullptr; }

PrintBild *PrintBild::existing() { return shell::DefaultInstance<PrintBild>::existing(); }

QString PrintBild::missingControlText(halvexthumb::LoadedControl::Problem problem, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    const QString what = problem == halvexthumb::LoadedControl::Problem::Missing
                             ? QStringLiteral("Tumnagelkontrollen %1 saknas.").arg(name)
                             : QStringLiteral("Tumnagelkontrollen %1 kan inte användas.").arg(name);
    return what
           + QStringLiteral("\n\nFönstret \"Utskrifter av tecken\" kan inte öppnas utan den. Utskrifterna finns kvar i %1.")
                 .arg(QDir::toNativeSeparators(CaptureWindow::captureFolder()));
}

PrintBild *PrintBild::showWindow()
{
    if (!existing()) {
        auto *fresh = new PrintBild;
        QString error, file;
        halvexthumb::LoadedControl::Problem problem = halvexthumb::LoadedControl::Problem::None;
        if (!fresh->createThumbnail(&error, &problem, &file)) {
            delete fresh;
            qCWarning(lcPrinting) << "thumbnail print window not opened:" << error;
            showMessage(nullptr, missingControlText(problem, file));
            return nullptr;
        }
        shell::DefaultInstance<PrintBild>::get([fresh] { return fresh; });
        fresh->Form_Load();
    }
    PrintBild *w = existing();
    if (!w)
        return nullptr;
    shell::bringBack(w);
    return w;
}

DispatchResult PrintBild::call(qint32 id, Invoke kind, const QVariantList &args)
{
    if (!m_controlWidget) {
        DispatchResult gone;
        gone.ok = false;
        gone.error = QStringLiteral("The thumbnail control is gone.");
        return gone;
    }
    const DispatchResult r = m_control->dispatch(id, kind, args);
    if (!r.ok)
        qCDebug(lcPrinting) << "thumbnail call" << Qt::hex << id << "failed:" << r.error;
    return r;
}

// ---- opening and background -------------------------------------------------------

void PrintBild::tileBackground()
{
    // A missing or unreadable tile leaves the window without a pattern.
    TileBackground(this, platform::programFile(QStringLiteral("2.gif")));
}

// Every step runs whether the one before it worked or not.
void PrintBild::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    tileBackground();
    flbSource.setPath(platform::programFolder() + QStringLiteral("/temp/"));
    gCaptureCount = 1;
    cmdThumbSize_Click();
    Dir1->setPath(platform::programFolder());
}

void PrintBild::Form_Resize() { tileBackground(); }

void PrintBild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_displayed)
        return;
    m_displayed = true;
    Form_Resize();
    txtThumbXSize->setFocus(Qt::OtherFocusReason);
}

void PrintBild::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const LineShape *line : {&Line1, &Line2, &Line3, &Line4, &Line5, &Line6})
        p.drawLine(twipsToPixels(line->twips.x1()), twipsToPixels(line->twips.y1()), twipsToPixels(line->twips.x2()),
                   twipsToPixels(line->twips.y2()));
}

void PrintBild::closeEvent(QCloseEvent *event)
{
    // A print in progress goes on to its end: the window hides now and
    // closes then, unless it was opened again meanwhile. The program's end
    // counts it as closed and waits for the print.
    if (printing()) {
        event->ignore();
        hide();
        return;
    }
    // A rebuild may be loading pictures right now: the control goes first,
    // which ends its load at once.
    if (rebuilding() && m_controlWidget)
        delete m_controlWidget.data();
    QWidget::closeEvent(event);
}

// ---- rebuild, folder, deletion ------------------------------------------------------

void PrintBild::setRebuildControlsEnabled(bool enabled)
{
    cmdPrint->setEnabled(enabled);
    cmdDelete->setEnabled(enabled);
    cmdThumbSize->setEnabled(enabled);
    // The size boxes are read-only: they keep the focus they have.
}

void PrintBild::cmdThumbSize_Click()
{
    // One rebuild at a time: the button is off while one runs.
    if (m_rebuilding || printing())
        return;
    m_rebuilding = true;
    setRebuildControlsEnabled(false);

    call(dispid::Path, Invoke::Put, {flbSource.path()});
    call(dispid::FitToCols, Invoke::Call, {QVariant::fromValue<short>(2)});
    call(dispid::FitToRows, Invoke::Call, {QVariant::fromValue<short>(2)});
    const DispatchResult x = call(dispid::ThumbXSize, Invoke::Get);
    if (x.ok)
        txtThumbXSize->setText(QString::number(x.value.toInt()));
    const DispatchResult y = call(dispid::ThumbYSize, Invoke::Get);
    if (y.ok)
        txtThumbYSize->setText(QString::number(y.value.toInt()));
    // The load goes on after this call; the window answers input meanwhile
    // and gets its controls back when the load has ended.
    call(dispid::ShowThumb, Invoke::Call);
    if (!m_control || !m_controlWidget || !m_control->isLoading())
        rebuildEnded();
}

void PrintBild::rebuildEnded()
{
    if (!m_rebuilding)
        return;
    m_rebuilding = false;
    setRebuildControlsEnabled(true);
}

void PrintBild::Dir1_MouseDown(int, int, double, double)
{
    // The folder the list holds before it acts on this press; a folder that
    // can no longer be listed leaves the hidden list where it is.
    flbSource.setPath(Dir1->path());
}

void PrintBild::cmdDelete_Click()
{
    const DispatchResult current = call(dispid::CurrentThumbIndex, Invoke::Get);
    if (!current.ok)
        return;
    const DispatchResult name =
        call(dispid::GetPicFileName, Invoke::Call, {QVariant::fromValue<short>(short(current.value.toInt()))});
    const QString file = name.ok ? name.value.toString() : QString();
    if (file.isEmpty())
        return; // nothing selected, or its picture is deleted already
    if (!inCaptureFolder(file)) {
        QPointer<PrintBild> self(this);
        const bool yes = confirmDelete(this, file);
        if (!self || !yes)
            return;
    }
    // The control has logged the file system's own reason.
    if (!call(dispid::DeleteCurrentThumb, Invoke::Call).ok)
        showMessage(this, QStringLiteral("Bilden \"%1\" kunde inte tas bort: %2.")
                              .arg(QDir::toNativeSeparators(file), deleteFailureReason(file)));
}

// ---- printing ---------------------------------------------------------------------

void PrintBild::setPrintingControlsEnabled(bool enabled)
{
    cmdPrint->setEnabled(enabled);
    cmdDelete->setEnabled(enabled);
    cmdThumbSize->setEnabled(enabled);
}

void PrintBild::cmdPrint_Click()
{
    if (printing())
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPointer<PrintBild> self(this);
    // Cancel prints nothing.
    if (!choosePrinter(this, *m_printer) || !self)
        return;

    // The list as it stands now; the window handles its input while the
    // pictures are printed, but nothing that changes the list.
    const DispatchResult max = call(dispid::MaxThumbIndex, Invoke::Get);
    const int count = max.ok ? short(max.value.toInt()) : 0;
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const DispatchResult name = call(dispid::GetPicFileName, Invoke::Call, {QVariant::fromValue<short>(short(i))});
        files << (name.ok ? name.value.toString() : QString());
    }
    if (!max.ok)
        qCWarning(lcPrinting) << "thumbnail list not read:" << max.error;

    setPrintingControlsEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The program's end, asked for meanwhile, waits for the print.
    m_endWaits = std::make_unique<shell::WorkBeforeTheEnd>(this);
    // The pictures are read and drawn on another thread; the window goes on
    // answering and shows each picture as it is printed. The window stays
    // while the job runs (a close only hides it), so the job, its printer and
    // its layout outlive it.
    m_job = ThumbPrintJob();
    auto failed = std::make_shared<bool>(false);
    // The picture being printed, handed to the window to show: only the
    // newest one waits, and one call to show it is queued at a time, so the
    // window holds one picture however far the job runs ahead of it.
    struct Shown
    {
        QMutex lock;
        QImage picture;
        bool queued = false;
    };
    auto shown = std::make_shared<Shown>();
    const QPointer<QLabel> box(Picture1);
    const auto show = [shown, box] {
        QImage picture;
        {
            QMutexLocker locked(&shown->lock);
            picture = std::exchange(shown->picture, QImage());
            shown->queued = false;
        }
        if (box && !picture.isNull())
            box->setPixmap(QPixmap::fromImage(picture));
    };
    m_print = new QFutureWatcher<void>(this);
    connect(m_print, &QFutureWatcher<void>::finished, this,
            [this, listRead = max.ok, failed] { printEnded(listRead, *failed); });
    m_print->setFuture(QtConcurrent::run([this, job = &m_job, printer = m_printer.get(), files, failed, shown, show] {
        PrinterSurface surface(*printer);
        job->Choice = surface.choice();
        job->readPicture = [this, job, shown, show](const QString &path, double dpi, QSize *natural) {
            QImage picture = loadPictureForCell(path, job->CellSize, dpi, natural);
            QMutexLocker locked(&shown->lock);
            shown->picture = picture;
            if (!std::exchange(shown->queued, true))
                QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
            return picture;
        };
        job->SetupThumbPrint(surface);
        for (const QString &file : files)
            job->PrintThumbFile(surface, file);
        job->FinishThumbPrint(surface);
        job->readPicture = nullptr;
        *failed = surface.failed();
    }));
}

void PrintBild::printEnded(bool listRead, bool failed)
{
    m_print->deleteLater();
    m_print = nullptr;
    QApplication::restoreOverrideCursor();
    setPrintingControlsEnabled(true);

    if (!listRead) {
        showMessage(this, QStringLiteral("Listan över bilderna kunde inte läsas från tumnagelkontrollen."));
    } else if (failed) {
        showMessage(this, QStringLiteral("Bilderna kunde inte skrivas ut på \"%1\".")
                              .arg(m_printer->outputFileName().isEmpty()
                                       ? m_printer->printerName()
                                       : QDir::toNativeSeparators(m_printer->outputFileName())));
    } else if (m_job.pagesDrawn() == 0 && m_job.pagesInLayout() > 0) {
        showMessage(this, QStringLiteral("Utskriften har %1 sidor; inga av de valda sidorna (%2) finns. Inget skrevs ut.")
                              .arg(m_job.pagesInLayout())
                              .arg(m_job.Choice.pages.toString()));
    }
    // Closed while it printed, and not opened again since.
    if (isHidden())
        close();
    // An end that waited for the print goes through now.
    m_endWaits.reset();
}

} // namespace printing
