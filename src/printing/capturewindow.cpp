#include "printing/capturewindow.h"

#include "printing/capturefile.h"
#include "printing/logging.h"

#include "shell/defaultinstance.h"
#include "shell/globals.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

using printing::lcPrinting;

namespace {

// Restores the cursor and the button whatever way a capture ends.
class CaptureGuard
{
public:
    explicit CaptureGuard(QPushButton *button) : m_button(button)
    {
        m_button->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CaptureGuard()
    {
        QApplication::restoreOverrideCursor();
        if (m_button)
            m_button->setEnabled(true);
    }
    CaptureGuard(const CaptureGuard &) = delete;
    CaptureGuard &operator=(const CaptureGuard &) = delete;

private:
    QPointer<QPushButton> m_button; // goes with its window
};

// The text box of a capture window: it tells where the lines it shows stand.
class CaptureTextBox : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // The top of a block relative to the top of the first block.
    qreal blockTop(const QTextBlock &block) const
    {
        return blockBoundingGeometry(block).top() - blockBoundingGeometry(document()->firstBlock()).top();
    }
};

void defaultMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

CaptureWindow::CaptureWindow(const QString &name, QSize clientSize, Qt::WindowFlags extraFlags)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | extraFlags)
{
    setObjectName(name);
    // A helper window: it never keeps the program running by itself, and a
    // capture unloads it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientSize);
    showMessage = defaultMessage;

    TextBox1 = new CaptureTextBox(this);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    QFont font(QStringLiteral("MS Song"), 36);
    font.setBold(true);
    TextBox1->setFont(font);
    TextBox1->setFrameShape(QFrame::NoFrame);
    TextBox1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox1->setGeometry(0, 0, clientSize.width(), clientSize.height());

    // Below the bottom edge: part of the window, never in view.
    cmdCaptureActive = new QPushButton(QStringLiteral("Screen capture"), this);
    cmdCaptureActive->setObjectName(QStringLiteral("cmdCaptureActive"));
    cmdCaptureActive->setGeometry(0, clientSize.height(), 89, 33);
    connect(cmdCaptureActive, &QPushButton::clicked, this, &CaptureWindow::cmdCaptureActive_Click);
}

QString CaptureWindow::captureFolder() { return platform::programFile(QStringLiteral("temp")); }

QString CaptureWindow::captureFile(int number)
{
    return captureFolder() + QLatin1Char('/') + QString::number(number) + QStringLiteral(".bmp");
}

int CaptureWindow::wholeLinesLength() const
{
    const auto *box = static_cast<const CaptureTextBox *>(TextBox1);
    const QTextDocument *doc = box->document();
    // Shown from its top, the first line stands one document margin below
    // the top of the box.
    const qreal first = doc->documentMargin();
    const qreal room = box->viewport()->height();
    int length = 0;
    bool anyLine = false;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        const qreal top = first + box->blockTop(block); // lays the block out
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal bottom = top + layout->position().y() + line.y() + line.height();
            if (bottom > room && anyLine)
                return length;
            length = block.position() + line.textStart() + line.textLength();
            anyLine = true;
        }
    }
    return int(doc->toPlainText().size());
}

void CaptureWindow::MyCapture(bool /*activeWindow*/)
{
    CaptureGuard guard(cmdCaptureActive);
    // The window is drawn into the picture as it stands now, with every
    // change made to it before: nothing waits for the window system.
    // The text box has the focus; its caret is no part of the printout.
    const int caret = TextBox1->cursorWidth();
    TextBox1->setCursorWidth(0);
    QPixmap shot = grab();
    TextBox1->setCursorWidth(caret);
    shot.setDevicePixelRatio(1.0);
    m_capture = shot.toImage();
    if (m_capture.size() != size())
        m_capture = m_capture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString CaptureWindow::capture()
{
    if (CaptureBusy != 0) {
        showMessage(this, QStringLiteral("Wait for prior operation to finish"));
        return {};
    }
    CaptureBusy = 4;
    MyCapture(true);
    CaptureBusy = 0;

    const printing::CaptureSave save =
        printing::saveNewCapture(m_capture, captureFolder(), gCaptureCount < 0 ? 0 : gCaptureCount);
    const QString saved = save.file;
    if (saved.isEmpty()) {
        const UiLanguage language = messageLanguage.value_or(gUiLanguage.value_or(English));
        qCWarning(lcPrinting) << "capture not saved:" << printing::captureErrorText(save, captureFolder(), English);
        showMessage(this, printing::captureErrorText(save, captureFolder(), language));
    } else {
        emit captured(saved);
    }
    // Unloads the window: the next use loads it with its design values.
    m_closingStep.run([this] { close(); });
    return saved;
}

void CaptureWindow::cmdCaptureActive_Click() { capture(); }

PrintPage::PrintPage() : CaptureWindow(QStringLiteral("printpage"), QSize(385, 214), {}) {}

void CaptureWindow::releaseUnloaded(CaptureWindow *window)
{
    // Its deletion is due once the handler that unloaded it has returned;
    // when that handler still runs, the window stays until then.
    if (window && window->unloaded())
        QCoreApplication::sendPostedEvents(window, QEvent::DeferredDelete);
}

PrintPage *PrintPage::instance()
{
    releaseUnloaded(existing());
    return shell::DefaultInstance<PrintPage>::get([] { return new PrintPage; });
}

PrintPage *PrintPage::existing() { return shell::DefaultInstance<PrintPage>::existing(); }

PrintPage2::PrintPage2() : CaptureWindow(QStringLiteral("printpage2"), QSize(562, 400), {})
{
    cmdCaptureActive->hide();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

PrintPage2 *PrintPage2::instance()
{
    releaseUnloaded(existing());
    return shell::DefaultInstance<PrintPage2>::get([] { return new PrintPage2; });
}

PrintPage2 *PrintPage2::existing() { return shell::DefaultInstance<PrintPage2>::existing(); }

bool raiseCaptureCount()
{
    if (gCaptureCount >= 32767)
        return false;
    ++gCaptureCount;
    return true;
}
