#include "editors/kinaeditor.h"

#include "editors/editorkeys.h"
#include "editors/editorservices.h"
#include "editors/editorvalues.h"
#include "editors/logging.h"
#include "editors/windowcolours.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "printing/capturewindow.h"
#include "shell/defaultinstance.h"
#include "shell/fontfamily.h"
#include "shell/geometrykeeper.h"
#include "shell/globals.h"
#include "shell/keycodes.h"
#include "shell/messagebox.h"
#include "shell/mainwindowinterface.h"
#include "shell/settings.h"
#include "shell/tiling.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTextDocument>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <utility>

using enum shell::SettingsField;

namespace {

using editors::lcEditors;
using editors::setColours;

using platform::twipsToPixels;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The option buttons stand twelve pixels apart; the desktop's own round
// indicator is taller than that, so each would cover part of its neighbour.
// This style draws it to the height of one button.
class SmallIndicatorStyle : public QProxyStyle
{
public:
    SmallIndicatorStyle(int size, QObject *owner) : m_size(size) { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
            return std::min(m_size, QProxyStyle::pixelMetric(metric, option, widget));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size;
};

// The program's generated fonts are registered here when the desktop does
// not know them yet (a first run that has not installed them).
void ensureFamily(const QString &family, const QString &file)
{
    if (QFontDatabase::hasFamily(family))
        return;
    const QString path = platform::programFile(file);
    if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) < 0)
        qCWarning(lcEditors) << "font file could not be registered:" << path;
}

QFont designFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

const QString kTitle = QStringLiteral("Chinese word processor");

} // namespace

Kinaeditor *Kinaeditor::instance() { return shell::DefaultInstance<Kinaeditor>::get(); }

Kinaeditor *Kinaeditor::existing() { return shell::DefaultInstance<Kinaeditor>::existing(); }

Kinaeditor *Kinaeditor::showWindow()
{
    Kinaeditor *w = instance();
    w->placeCentred();
    shell::bringBack(w);
    return w;
}

Kinaeditor::Kinaeditor() : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Kinaeditor"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);

    dialogs.font = [](const QFont &initial, QWidget *parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Font"));
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    dialogs.colour = [](const QColor &initial, QWidget *parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    const QString filter = QStringLiteral("Text files (*.txt);;All files (*)");
    dialogs.openFile = [filter](const QString &dir, QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open file"), dir, filter);
    };
    dialogs.saveFile = [filter](const QString &dir, QWidget *parent) {
        QFileDialog dialog(parent, QStringLiteral("Save file"), dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    dialogs.confirm = [](const QString &text, QWidget *parent) {
        return QMessageBox::question(parent, kTitle, text) == QMessageBox::Yes;
    };
    // The window's captions are English for both languages; its question about
    // unsaved text, asked also at the program's end, speaks the user's language.
    dialogs.unsaved = [](QWidget *parent) {
        return shell::askAboutUnsavedText(parent, kTitle, shell::currentLanguage());
    };
    // Its closing step runs, and its text is asked about, also when the
    // program ends while the window is hidden.
    shell::keepClosingStep(this);

    pinyin.appendToDocument = [this](const QString &s) { appendToDocument(s); };
    pinyin.focusLine = [this] { TextBox2->setFocus(); };

    ensureFamily(QStringLiteral("MS Song"), QStringLiteral("MSSONG.ttf"));
    buildControls();
    buildMenus();
    // The file items and the question at closing; the file messages are
    // English, as every caption of the window.
    m_document = editors::DocumentItems({this, TextBox3, &dialogs, &cd1.initDir, English,
                                         [this] { return documentText(); },
                                         [this](const QString &problem) { showMessage(problem, true); }});
    Form_Load();
}

Kinaeditor::~Kinaeditor() = default;

void Kinaeditor::buildControls()
{
    auto *surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    setCentralWidget(surface);
    const QSize client(twipsToPixels(10065), twipsToPixels(6840));
    surface->setFixedSize(client);

    const QPalette app = QApplication::palette();
    const QColor teal(0, 128, 128);
    const QColor windowBackground = app.color(QPalette::Base);

    Label2 = new QLabel(surface);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(0, 0, 10095, 615));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFont(designFont(QStringLiteral("MS Song"), 15.75, true));
    Label2->setAutoFillBackground(true);
    setColours(Label2, QPalette::Window, QColor(255, 255, 192), QPalette::WindowText, app.color(QPalette::ButtonText));

    TextBox3 = new QPlainTextEdit(surface);
    TextBox3->setObjectName(QStringLiteral("TextBox3"));
    TextBox3->setGeometry(twipsRect(0, 600, 10095, 4455));
    TextBox3->setFont(designFont(QStringLiteral("MS Song"), 36, true));
    TextBox3->setFrameShape(QFrame::NoFrame);
    TextBox3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width, so the horizontal bar shows only when a
    // word is wider than the box and there is something to scroll to.
    TextBox3->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColours(TextBox3, QPalette::Base, teal, QPalette::Text, windowBackground);

    TextBox2 = new QLineEdit(surface);
    TextBox2->setObjectName(QStringLiteral("TextBox2"));
    TextBox2->setGeometry(twipsRect(0, 5050, 7575, 1800));
    TextBox2->setFont(designFont(QStringLiteral("Courier New"), 36, true));
    TextBox2->setFrame(false);
    setColours(TextBox2, QPalette::Base, teal, QPalette::Text, windowBackground);

    TextBox1 = new QLineEdit(surface);
    TextBox1->setObjectName(QStringLiteral("TextBox1"));
    TextBox1->setGeometry(twipsRect(7560, 5050, 2535, 1800));
    TextBox1->setFont(designFont(QStringLiteral("Courier New"), 72, true));
    TextBox1->setFrame(false);
    setColours(TextBox1, QPalette::Base, teal, QPalette::Text, windowBackground);

    // The option buttons stand in a column over the right of the preview,
    // 1 to 9 and then 0.
    const QFont small = designFont(QStringLiteral("Small Fonts"), 6, false);
    auto *indicatorStyle = new SmallIndicatorStyle(twipsToPixels(180) - 2, this);
    for (int i = 0; i < 10; ++i) {
        auto *o = new QRadioButton(QString::number(i), surface);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        o->setAutoExclusive(false);
        o->setFont(small);
        o->setFocusPolicy(Qt::NoFocus);
        o->setStyle(indicatorStyle);
        // A button fills with its Button colour unless told otherwise.
        o->setBackgroundRole(QPalette::Window);
        o->setAutoFillBackground(true);
        setColours(o, QPalette::Window, QColor(192, 192, 255), QPalette::WindowText, std::nullopt);
        const int row = i == 0 ? 9 : i - 1;
        o->setGeometry(twipsRect(9270, 5060 + row * 1600 / 9, 1215, 180));
        // A button becoming selected, by a click or through the accessibility
        // interface's toggle, previews its candidate; unselecting one (a click
        // on the selected button) changes nothing, so it is selected again.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
            else
                showLineState();
        });
        Option1[i] = o;
    }

    b1 = new QPushButton(surface);
    b1->setObjectName(QStringLiteral("b1"));
    b1->setGeometry(twipsRect(7920, 7680, 2535, 1815)); // below the visible area
    b1->setFont(designFont(QStringLiteral("MS Song"), 72, false));
    b1->setAutoFillBackground(true);
    setColours(b1, QPalette::Button, QColor(0, 0, 64), QPalette::ButtonText, QColor(Qt::white));

    Picture1 = new QLabel(surface);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(9000, 240, 975, 495));
    Picture1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Kinaeditor::Timer1_Timer);

    copyTimer = new QTimer(this);
    copyTimer->setObjectName(QStringLiteral("copyTimer"));
    copyTimer->setSingleShot(true);
    connect(copyTimer, &QTimer::timeout, this, &Kinaeditor::updateCaptureCopy);

    TextBox2->installEventFilter(this);
    TextBox3->installEventFilter(this);
    TextBox3->viewport()->installEventFilter(this);
    connect(TextBox2, &QLineEdit::textEdited, this, &Kinaeditor::TextBox2_Change);
    setTabOrder(TextBox2, TextBox3);
}

void Kinaeditor::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    p = menu("p", QStringLiteral("File"));
    Open = item(p, "Open", QStringLiteral("Open file"));
    save = item(p, "save", QStringLiteral("Save file"));
    print = item(p, "print", QStringLiteral("Print"));
    ed = menu("ed", QStringLiteral("Edit"));
    selall = item(ed, "selall", QStringLiteral("Select all"));
    f = menu("f", QStringLiteral("Font"));
    font = item(f, "font", QStringLiteral("Font"));
    fa = menu("fa", QStringLiteral("Colour"));
    farg = item(fa, "farg", QStringLiteral("Background"));
    tfarg = item(fa, "tfarg", QStringLiteral("Text"));
    charcolor = item(fa, "charcolor", QStringLiteral("Character line backcolor"));
    txtc = item(fa, "txtc", QStringLiteral("Character textcolor"));
    tradsimp = menu("tradsimp", QStringLiteral("Traditional/simplified"));
    wer = item(tradsimp, "wer", QStringLiteral("Traditional characters"));
    sdf = item(tradsimp, "sdf", QStringLiteral("Simplified characters"));
    wer->setCheckable(true);
    sdf->setCheckable(true);
    hg = menu("hg", QStringLiteral("Help"));
    elp = item(hg, "elp", QStringLiteral("Help"));

    connect(Open, &QAction::triggered, this, &Kinaeditor::Open_Click);
    connect(save, &QAction::triggered, this, &Kinaeditor::save_Click);
    connect(print, &QAction::triggered, this, &Kinaeditor::print_Click);
    connect(selall, &QAction::triggered, this, &Kinaeditor::selall_Click);
    connect(font, &QAction::triggered, this, &Kinaeditor::font_Click);
    connect(farg, &QAction::triggered, this, &Kinaeditor::farg_Click);
    connect(tfarg, &QAction::triggered, this, &Kinaeditor::tfarg_Click);
    connect(charcolor, &QAction::triggered, this, &Kinaeditor::charcolor_Click);
    connect(txtc, &QAction::triggered, this, &Kinaeditor::txtc_Click);
    // A checkable action flips its own mark before the handler runs; the
    // handlers set both marks themselves from the state before the click.
    connect(wer, &QAction::triggered, this, [this] {
        wer->setChecked(!wer->isChecked());
        wer_Click();
    });
    connect(sdf, &QAction::triggered, this, [this] {
        sdf->setChecked(!sdf->isChecked());
        sdf_Click();
    });
    connect(elp, &QAction::triggered, this, &Kinaeditor::elp_Click);
}

// ---- load and close -----------------------------------------------------------

void Kinaeditor::Form_Load()
{
    TileBackground(centralWidget(), platform::programFile(QStringLiteral("2.gif")));
    if (!ReadSettingsRecord())
        qCWarning(lcEditors).noquote() << "the word processor opens with the settings held before:"
                                       << settingsFileProblem().reason();

    // The font dialog's preset; a name cut to its field is taken as the
    // installed family it begins with.
    cd1.font = designFont(QStringLiteral("MS Song"), 36, false);
    const QString name = shell::restoredFontFamily(gSettings.raw(editorFontName), SettingsRecord::width(editorFontName));
    if (!name.isEmpty())
        cd1.font.setFamily(name);
    if (const std::optional<float> size = gSettings.single(editorFontSize); size && *size > 0)
        cd1.font.setPointSizeF(*size);

    setTextBoxColours(gSettings.colour(editorBackColor), gSettings.colour(editorForeColor));
    setColours(Label2, QPalette::Window, gSettings.colour(charLineBackColor), QPalette::WindowText,
               gSettings.colour(charLineForeColor));

    const std::optional<qint16> script = gSettings.int16(editorScript);
    if (!script || *script == 0) {
        useTraditional();
    } else {
        useSimplified();
    }
    cd1.initDir = platform::programFolder();
    Timer1->start();
}

void Kinaeditor::setTextBoxColours(const std::optional<QColor> &back, const std::optional<QColor> &text)
{
    for (QWidget *w : {static_cast<QWidget *>(TextBox1), static_cast<QWidget *>(TextBox2),
                       static_cast<QWidget *>(TextBox3)})
        setColours(w, QPalette::Base, back, QPalette::Text, text);
}

void Kinaeditor::useTraditional()
{
    wer->setChecked(true);
    sdf->setChecked(false);
    LoadTraditionalTables();
}

void Kinaeditor::useSimplified()
{
    wer->setChecked(false);
    sdf->setChecked(true);
    LoadSimplifiedTables();
}

void Kinaeditor::placeCentred()
{
    // The window opens centred on the screen, once: a window shown again
    // stays where the user put it.
    if (m_placed)
        return;
    m_placed = true;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r(QPoint(), sizeHint().expandedTo(minimumSizeHint()));
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
}

void Kinaeditor::showEvent(QShowEvent *event)
{
    placeCentred();
    QMainWindow::showEvent(event);
}

void Kinaeditor::closeEvent(QCloseEvent *event)
{
    m_closingStep.close(event, [this] { Form_Unload(); }, [this] { return m_document.mayClose(); });
}

bool Kinaeditor::hasUnsavedText() const { return m_document.hasUnsavedText(); }

void Kinaeditor::Form_Unload()
{
    m_closingStep.run([this] {
        Timer1->stop();
        gSettings.setColour(editorBackColor, TextBox2->palette().color(QPalette::Base));
        gSettings.setColour(editorForeColor, TextBox2->palette().color(QPalette::Text));
        gSettings.setColour(charLineBackColor, Label2->palette().color(QPalette::Window));
        gSettings.setColour(charLineForeColor, Label2->palette().color(QPalette::WindowText));
        gSettings.set(editorScript, wer->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
        if (!WriteSettingsRecord({editorFontName, editorForeColor, editorBackColor, editorScript, charLineForeColor,
                                  charLineBackColor}))
            qCWarning(lcEditors) << "the word processor's settings could not be saved";
        // The clipboard poll of the current language's main window runs again
        // when its "Auto lookup on" is ticked. The user's clipboard is left as
        // it is: what "Select all" put there is marked as handled already.
        shell::armCurrentPoll(shell::PollArming::WhenTicked);
    });
}

// ---- the pinyin line --------------------------------------------------------------

bool Kinaeditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TextBox2) {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            const shell::KeyPress k = shell::keyPress(*ke);
            TextBox2_KeyDown(k.keyCode, k.shift, k.positionCode);
        } else if (event->type() == QEvent::FocusIn) {
            TextBox2_Focus();
        }
    } else if (watched == TextBox3 && event->type() == QEvent::KeyPress) {
        TextBox3_KeyDown();
    }
    return QMainWindow::eventFilter(watched, event); // the key always goes on
}

void Kinaeditor::TextBox2_KeyDown(int keyCode, int shift, int tableKey)
{
    using editors::KeyRule;
    const editors::KeyDecision d =
        editors::decideKey(keyCode, shift, int(TextBox2->text().size()), gTraditionalLoaded != 0, tableKey);
    switch (d.rule) {
    case KeyRule::LoadTraditional:
        // The script marks follow the tables, so the menu and the saved
        // script always name the tables in use.
        useTraditional();
        pinyin.write(QString());
        pinyin.clearCandidateLine();
        showLineState();
        break;
    case KeyRule::Hide:
        hide();
        break;
    case KeyRule::ClearCandidateLine:
        pinyin.clearCandidateLine();
        showLineState();
        break;
    case KeyRule::AppendLineBreak:
        appendToDocument(QStringLiteral("\n"));
        TextBox2->setFocus();
        break;
    case KeyRule::AppendFullWidth:
        appendToDocument(QString(d.fullWidth));
        break;
    case KeyRule::None:
        break;
    }
    if (d.shiftDigit >= 0) {
        pinyin.shiftDigitPending = 1;
        Option1_Click(d.shiftDigit);
    }
    // The capture window's copy: at once, or a moment later for the whole
    // run of keys while the last paragraph is long (its copy is as long to
    // lay out as the paragraph itself).
    if (!lastParagraphIsLong()) {
        copyTimer->stop();
        mirrorDocument();
    } else if (!copyTimer->isActive()) {
        PrintPage2::instance(); // the capture window is loaded by the key, as always
        copyTimer->start(m_copyDelayMs);
    }
    Timer1->start();
}

void Kinaeditor::mirrorDocument()
{
    // The capture window's text box holds the whole document; it is written
    // again only when the document changed or the capture window is new. A
    // document that only grew at its end adds just that end.
    PrintPage2 *capture = PrintPage2::instance();
    const int revision = TextBox3->document()->revision();
    if (capture == m_mirror && revision == m_mirroredRevision)
        return;
    const QString text = TextBox3->toPlainText();
    QPlainTextEdit *box = capture->TextBox1;
    const QString held = box->toPlainText();
    if (text.size() > held.size() && text.startsWith(held)) {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text.mid(held.size()));
    } else if (text != held) {
        box->setPlainText(text);
    }
    m_mirror = capture;
    m_mirroredRevision = revision;
}

void Kinaeditor::TextBox2_Change()
{
    pinyin.edited(TextBox2->text(), TextBox2->cursorPosition());
    showLineState();
}

void Kinaeditor::showLineState()
{
    // A write from code puts the caret at the end; otherwise it stays where
    // the user has it.
    if (TextBox2->text() != pinyin.text()) {
        TextBox2->setText(pinyin.text());
        TextBox2->setCursorPosition(pinyin.caret());
    }
    if (Label2->text() != pinyin.candidateLine())
        Label2->setText(pinyin.candidateLine());
    b1->setText(pinyin.previewCaption());
    if (TextBox1->text() != pinyin.previewText())
        TextBox1->setText(pinyin.previewText());
    for (int i = 0; i < 10; ++i) {
        const QSignalBlocker block(Option1[i]);
        Option1[i]->setChecked(pinyin.selectedOption() == i);
    }
}

void Kinaeditor::TextBox2_Focus() { Timer1->start(); }

void Kinaeditor::TextBox3_KeyDown()
{
    Timer1->stop();
    TextBox3->setFocus();
}

void Kinaeditor::Option1_Click(int index)
{
    pinyin.selectOption(index);
    showLineState();
}

void Kinaeditor::Timer1_Timer()
{
    Timer1->stop();
    if (isVisible())
        TextBox2->setFocus();
}

void Kinaeditor::appendToDocument(const QString &text) { insertAtEnd(text); }

void Kinaeditor::insertAtEnd(const QString &text)
{
    QTextCursor end(TextBox3->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    TextBox3->ensureCursorVisible();
}

bool Kinaeditor::lastParagraphIsLong() const
{
    return TextBox3->document()->lastBlock().length() > kLongParagraph;
}

void Kinaeditor::updateCaptureCopy()
{
    copyTimer->stop();
    QElapsedTimer cost;
    cost.start();
    if (m_mirror || PrintPage2::existing())
        mirrorDocument();
    // The next wait is twice what this copy took (30 ms to 1 s), so that
    // keys keep most of the time even when the paragraph is very long.
    m_copyDelayMs = int(std::clamp<qint64>(2 * cost.elapsed(), 30, 1000));
}

QString Kinaeditor::documentText() const { return TextBox3->toPlainText(); }

// ---- file items -------------------------------------------------------------------

QString Kinaeditor::saveDocument(const QString &path) const { return m_document.save(path); }

QString Kinaeditor::openDocument(const QString &path) { return m_document.open(path); }

void Kinaeditor::Open_Click()
{
    m_document.openWithDialog(tr("The document has changes that are not saved. Open the file in its place?"));
}

void Kinaeditor::save_Click() { m_document.saveWithDialog(); }

// ---- printing -------------------------------------------------------------------

bool Kinaeditor::printPictures(QPrinter &printer, const QList<QImage> &pictures)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double perTwip = printer.resolution() / 1440.0;
    const double perPixel = printer.resolution() / 96.0;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QImage &picture = pictures[i];
        painter.drawImage(
            QRectF(2000 * perTwip, 2000 * perTwip, picture.width() * perPixel, picture.height() * perPixel), picture);
    }
    return painter.end();
}

void Kinaeditor::fillCaptureWindow(PrintPage2 *capture, const QString &text)
{
    const QFont docFont = TextBox3->font();
    QFont captureFont = capture->TextBox1->font();
    captureFont.setPointSizeF(docFont.pointSizeF());
    capture->TextBox1->setFont(captureFont);
    capture->TextBox1->setPlainText(text);
    // The text colour goes over unless it would vanish on the capture
    // window's own background: the document's design text colour is the
    // window background colour (light on teal), which would print as a blank
    // picture; the capture box then keeps its own text colour.
    const QColor docText = TextBox3->palette().color(QPalette::Text);
    QPalette pal = capture->TextBox1->palette();
    if (editors::readableOn(docText, pal.color(QPalette::Base)))
        pal.setColor(QPalette::Text, docText);
    capture->TextBox1->setPalette(pal);
    captureFont.setFamily(docFont.family());
    capture->TextBox1->setFont(captureFont);
    captureFont.setBold(docFont.bold());
    capture->TextBox1->setFont(captureFont);
    captureFont.setItalic(docFont.italic());
    capture->TextBox1->setFont(captureFont);
}

void Kinaeditor::print_Click()
{
    // The document goes through the capture window as many times as its
    // text needs: each capture holds the whole lines that fit, the next one
    // goes on with the line after them. A document that fits is one capture.
    QString rest = documentText();
    QList<QImage> pictures;
    do {
        PrintPage2 *capture = PrintPage2::instance();
        capture->show();
        fillCaptureWindow(capture, rest);
        const int shown = capture->wholeLinesLength();
        if (shown < rest.size()) {
            capture->TextBox1->setPlainText(rest.left(shown));
            rest = rest.mid(shown);
            // The line end after the last whole line starts no line of its own.
            if (rest.startsWith(QLatin1Char('\n')))
                rest.remove(0, 1);
        } else {
            rest.clear();
        }

        // The capture saves the picture and unloads the capture window; a
        // busy capture window or a picture that could not be saved has told
        // the user.
        const QString file = capture->capture();
        raiseCaptureCount();
        // Nothing captured: nothing is printed (not the picture of an earlier
        // print, nor the first part of this document alone).
        if (file.isEmpty())
            return;
        const QImage picture(file);
        if (picture.isNull()) {
            showMessage(tr("The captured picture %1 could not be read.").arg(QDir::toNativeSeparators(file)), true);
            return;
        }
        Picture1Image = picture;
        Picture1->setPixmap(QPixmap::fromImage(picture));
        pictures << picture;
    } while (!rest.isEmpty());

    QPrinter printer;
    const auto &prepare = editors::editorServices().preparePrinter;
    if (!prepare)
        return editors::missingService("preparePrinter");
    if (!prepare(printer, this))
        return;
    if (!printPictures(printer, pictures))
        showMessage(tr("The printer could not be started."), true);
}

// ---- edit, font, colours, script, help -----------------------------------------------

void Kinaeditor::selall_Click()
{
    shell::disarmCurrentPoll();
    const QString text = documentText();
    if (const auto &handled = editors::editorServices().markClipboardTextHandled)
        handled(text);
    else
        editors::missingService("markClipboardTextHandled");
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void Kinaeditor::font_Click()
{
    const std::optional<QFont> chosen = dialogs.font(cd1.font, this);
    if (!chosen)
        return; // a cancelled dialog changes nothing
    cd1.font = *chosen;
    QFont doc = TextBox3->font();
    doc.setFamily(chosen->family());
    doc.setPointSizeF(chosen->pointSizeF());
    doc.setBold(chosen->bold());
    doc.setItalic(chosen->italic());
    doc.setUnderline(chosen->underline());
    doc.setStrikeOut(chosen->strikeOut());
    TextBox3->setFont(doc);
    gSettings.set(editorFontName, chosen->family());
}

void Kinaeditor::farg_Click()
{
    const std::optional<QColor> c = dialogs.colour(TextBox3->palette().color(QPalette::Base), this);
    if (!c)
        return;
    setTextBoxColours(c, std::nullopt);
    setColours(b1, QPalette::Button, c, QPalette::ButtonText, std::nullopt);
}

void Kinaeditor::tfarg_Click()
{
    const std::optional<QColor> c = dialogs.colour(TextBox3->palette().color(QPalette::Text), this);
    if (!c)
        return;
    setTextBoxColours(std::nullopt, c);
}

void Kinaeditor::charcolor_Click()
{
    const std::optional<QColor> c = dialogs.colour(Label2->palette().color(QPalette::Window), this);
    if (!c)
        return;
    setColours(Label2, QPalette::Window, c, QPalette::WindowText, std::nullopt);
    gSettings.setColour(charLineBackColor, *c);
}

void Kinaeditor::txtc_Click()
{
    const std::optional<QColor> c = dialogs.colour(Label2->palette().color(QPalette::WindowText), this);
    if (!c)
        return;
    setColours(Label2, QPalette::Window, std::nullopt, QPalette::WindowText, c);
}

void Kinaeditor::wer_Click()
{
    if (wer->isChecked())
        useSimplified();
    else
        useTraditional();
}

void Kinaeditor::sdf_Click()
{
    if (sdf->isChecked())
        useTraditional();
    else
        useSimplified();
}

void Kinaeditor::elp_Click()
{
    const QString page = platform::programFile(shell::currentLanguage() == Swedish ? QStringLiteral("editorsv.html")
                                                                                    : QStringLiteral("editoreng.html"));
    if (const auto &show = editors::editorServices().showHelpPage)
        show(page);
    else
        editors::missingService("showHelpPage");
}

void Kinaeditor::showMessage(const QString &text, bool warning)
{
    m_messages << text;
    shell::showMessage(this, warning ? QMessageBox::Warning : QMessageBox::Information, kTitle, text, lcEditors);
}
