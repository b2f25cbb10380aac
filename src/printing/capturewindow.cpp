#include "printing/capturewindow.h"

#include "platform/programfolder.h"
#include "shell/globals.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcCapture, "qorlexikon.printing", QtWarningMsg)

QPointer<CaptureWindow> gPrintpage2;
} // namespace

CaptureWindow::CaptureWindow(const QString &name, QSize clientSize, bool centred)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), m_centred(centred)
{
    setObjectName(name);
    // A helper window: it never keeps the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(clientSize);

    TextBox1 = new QPlainTextEdit(this);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    TextBox1->setGeometry(0, 0, clientSize.width(), clientSize.height());
    TextBox1->setFrameShape(QFrame::NoFrame);
    TextBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("MS Song"), 36);
    font.setBold(true);
    TextBox1->setFont(font);

    cmdCaptureActive = new QPushButton(QStringLiteral("Screen capture"), this);
    cmdCaptureActive->setObjectName(QStringLiteral("cmdCaptureActive"));
    cmdCaptureActive->hide();
    connect(cmdCaptureActive, &QPushButton::clicked, this, [this] { cmdCaptureActive_Click(); });

    PicTest = new QLabel(this);
    PicTest->setObjectName(QStringLiteral("PicTest"));
    PicTest->hide();

    if (m_centred) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
        }
    }
}

CaptureWindow::~CaptureWindow() = default;

CaptureWindow *CaptureWindow::printpage2()
{
    if (!gPrintpage2)
        gPrintpage2 = new CaptureWindow(QStringLiteral("printpage2"), QSize(562, 400), true);
    return gPrintpage2;
}

CaptureWindow *CaptureWindow::existingPrintpage2() { return gPrintpage2; }

QString CaptureWindow::captureFilePath(int number)
{
    return platform::programFile(QStringLiteral("temp/") + QString::number(number) + QStringLiteral(".bmp"));
}

int CaptureWindow::nextFreeCaptureNumber(int from)
{
    int n = std::max(0, from);
    while (QFileInfo::exists(captureFilePath(n)))
        ++n;
    return n;
}

void CaptureWindow::showMessage(const QString &text)
{
    m_messages << text;
    auto *box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                                isVisible() ? this : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    box->setWindowModality(Qt::NonModal);
    QTimer::singleShot(0, box, [box] { box->show(); });
}

CaptureWindow::Capture CaptureWindow::cmdCaptureActive_Click()
{
    Capture result;
    if (m_busy) {
        showMessage(QStringLiteral("Wait for prior operation to finish"));
        result.problem = QStringLiteral("busy");
        return result;
    }
    m_busy = true;
    cmdCaptureActive->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!isVisible())
        show();
    raise();
    // Let the window that was just shown lay itself out and paint. Events
    // that wait run here, a second print among them (it meets the busy mark).
    const QPointer<CaptureWindow> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return result;
    result.picture = grab().toImage();
    QApplication::restoreOverrideCursor();
    cmdCaptureActive->setEnabled(true);
    m_busy = false;

    if (result.picture.isNull()) {
        result.problem = tr("The capture window could not be pictured.");
        qCWarning(lcCapture) << result.problem;
        unload();
        return result;
    }
    result.captured = true;
    PicTest->setPixmap(QPixmap::fromImage(result.picture));

    const QString folder = platform::programFile(QStringLiteral("temp"));
    if (!QDir().mkpath(folder)) {
        result.problem = tr("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder));
    } else {
        const int number = nextFreeCaptureNumber(gCaptureCount);
        const QString path = captureFilePath(number);
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && result.picture.save(&file, "BMP") && file.commit()) {
            result.file = path;
            result.number = number;
        } else {
            result.problem = tr("The capture could not be saved as %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString());
        }
    }
    if (!result.problem.isEmpty())
        qCWarning(lcCapture) << result.problem;
    emit captured(result.file, result.picture);
    unload();
    return result;
}

void CaptureWindow::unload()
{
    // The next use gets a fresh window with its design values.
    if (gPrintpage2 == this)
        gPrintpage2 = nullptr;
    hide();
    deleteLater();
}
