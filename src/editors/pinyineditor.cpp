/*
 * Runs a pinyin text editor window in an English and a Swedish form, with one shared instance kept
 * for each. The event filter shows every character key to the tone model before the text box types
 * it; a one-shot timer then looks at the two characters before the caret and puts the changed text
 * in their place. The constructor builds the controls, the dialogs and the document items first,
 * and Form_Load comes last because it works on them. Closing goes through one closing step that
 * holds both the unload work and the question about unsaved text. Printing plans the place of each
 * word first and paints afterwards.
 */
#include "editors/pinyineditor.h"

#include "characters/pinyinfont.h"
#include "editors/editorservices.h"
#include "editors/editorvalues.h"
#include "editors/logging.h"
#include "editors/windowcolours.h"
#include "editors/pinyinprint.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/geometrykeeper.h"
#include "shell/keycodes.h"
#include "shell/messagebox.h"
#include "shell/settings.h"
#include "shell/tiling.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

using enum shell::SettingsField;

namespace {

using editors::lcEditors;
using editors::setColours;

// The windows delete themselves on close, and a QPointer then turns null by itself. That is how
// instance() knows that it must build a new one.
QPointer<PinyinEditor> gForm1;
QPointer<PinyinEditor> gPinyinedit;

// Returns a reference, so that instance() can store a new window in the slot. Any value other than
// Form1 selects the Swedish one.
QPointer<PinyinEditor> &slot(PinyinEditor::Twin twin) { return twin == PinyinEditor::Form1 ? gForm1 : gPinyinedit; }

using platform::twipsToPixels;

// Takes the design's measures in twips, 1440 to the inch. At 96 dots an inch 15 twips make a
// pixel, so a width of 5775 comes to 385.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// A prompt stands directly above the control it explains; with the desktop's
// font its wrapped caption can be taller than that room, and the control
// would cover its last line. The caption is then set smaller until it fits.
void fitAbove(QLabel *label, int limitTop)
{
    // The caption shrinks by half a point at a time and stops at 6 points, even if it is still too
    // tall. From 7.5 points that is at most three steps: 7, 6.5, 6.
    const int room = limitTop - label->y();
    QFont f = label->font();
    while (label->heightForWidth(label->width()) > room && f.pointSizeF() > 6.0) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
    }
    // The label gives up height that reaches past the limit, but never becomes lower than its text
    // needs. With 32 pixels of room and a height of 41, a text of 30 gives 32, while a text of 36
    // that can shrink no further gives 36.
    label->resize(label->width(), std::max(label->heightForWidth(label->width()), std::min(label->height(), room)));
}

// The tables below fill these members by position, so a new member needs its text at the same
// place in both. The texts are UTF-8 literals that live as long as the program, so a copy of the
// struct stays valid inside the dialog functions. The two members menuName and itemName become
// object names and are not shown.
struct Captions
{
    const char *window, *check1, *label1, *label2, *op0, *op1, *menuName, *menu, *itemName, *item;
    const char *fileMenu, *openItem, *saveItem, *openInstead, *yes, *no, *filter;
};

const Captions kEnglish{"Free pinyin editor from Taverlin",
                        "Help",
                        "Choose font size by enter a number below and press enter.",
                        "Choose fore and back ground color.",
                        "Text color",
                        "Background color",
                        "ad",
                        "Print ",
                        "print",
                        "Print text",
                        "File",
                        "Open file",
                        "Save file",
                        "The text has changes that are not saved. Open the file in its place?",
                        "Yes",
                        "No",
                        "Text files (*.txt);;All files (*)"};
const Captions kSwedish{"Pinyin editor ",
                        "Hjälp",
                        "Välj storlek på typsnittet genom att ange ett tal nedan, tryck enter.",
                        "Välj förgrunds och bakgrunds färger.",
                        "Textfärg",
                        "Bakgrundsfärg",
                        "pr",
                        "Utskrift",
                        "printout",
                        "Utskrift",
                        "Arkiv",
                        "Öppna fil",
                        "Spara fil",
                        "Texten har ändringar som inte är sparade. Vill du öppna filen i stället?",
                        "Ja",
                        "Nej",
                        "Textfiler (*.txt);;Alla filer (*)"};

const char *const kEnglishHelp[] = {
    "To write pinyin pinyin you just have to add a ",
    "number to each letter. To write \"a\" in the ",
    "first tone you write \"a1\". Then the \"a1\" will ",
    "be automatically changed into an \"a\" in the ",
    "first tone. Repeat this with all other ",
    "letters you want to have a tone mark on. ",
    "",
    "You can copy this text into MS word or other ",
    "text editor. The font from this program will ",
    "be available for all other program on your ",
    "computer.",
    "",
    "You can also send your messages as E-mail if ",
    "the reader of your mail have the same or ",
    "similar font installed. If he/she do not have ",
    "any font you can enclose the font from this ",
    "program in your mail for the receiver to ",
    "install on his/her computer.  ",
    "",
    "",
    "E-mail: menu E-post in the dictionary window",
    "",
    "Homepage:  ",
    "indexeng.html in the program folder",
};

const char *const kSwedishHelp[] = {
    "Du kan här på ett enkelt sätt skriva ",
    "texter med pinyin. Vi använder oss av en ",
    "gratis true type font som har installerats på ",
    "din dator under  namnet \"Orvel's PinYin ",
    "Serif\".",
    "",
    "Om mottagaren har denna, eller annan pinyin ",
    "font på sin dator kan han/hon läsa din text. ",
    "Du kan även skicka med fonten till den andra ",
    "dator för att säkerställa att de skall kunna ",
    "läsa din text. Fonten finns i det bibliotek ",
    "där programmet har installerats. ",
    "",
    "Du kan kopiera din färdiga text och vidare ",
    "bearbeta den i tex word, notepad eller vilken ",
    "annan ordbehandlare som helst. Då kan du även ",
    "skriva ut texten med mera. Om du kopierar den ",
    "till en annan editor så måste du ställa in ",
    "den editorn till att använda samma  font. ",
    "Fonten är tillgänglig för alla applikationer ",
    "i din dator.",
    "",
    "För att skriva tex. ett a i första ton så ",
    "behöver du bara skriva ett \"a\" följt av \"1\" ( ",
    "a1). Du kommer då att få ett a i första ton ",
    "istället. På samma sätt med alla de fyra ",
    "toner för alla bokstäver som kan ha en ton ",
    "i kinesiskan. ",
    "För att skriva ett tyskt\" Ü\" så använder du ",
    "ett \"y\" istället. ",
    "",
    "För att ändra storleken på texten så skriver ",
    "du in den storlek du vill ha  i textrutan, ",
    "tryck enter.",
    "",
    "För att ändra färg på förgrund eller bakgrund ",
    "så väljer du först vad du vill färglägga, bak ",
    "eller förgrund. Klicka sedan med musen på den ",
    "färg du vill ha från färgkartan.",
};

// The character event a key raises in a text box. Besides what it types,
// Ctrl with a letter raises its control character (Ctrl+A 1 to Ctrl+Z 26),
// which the box does not insert; Tab (without modifiers) raises 9 and Escape
// 27. Such a key between a vowel and a digit breaks the pair like any other.
int characterEvent(const shell::KeyPress &k)
{
    // A key that types something is settled here, so the cases below see only keys without a
    // character of their own.
    if (k.keyAscii != 0)
        return k.keyAscii;
    // Ctrl together with Alt is left out because Windows reports AltGr as that pair. Ctrl+C gives
    // 67 - 65 + 1 = 3.
    if ((k.shift & shell::CtrlMask) && !(k.shift & shell::AltMask) && k.keyCode >= 'A' && k.keyCode <= 'Z')
        return k.keyCode - 'A' + 1;
    // Any modifier rules Tab out, so Shift+Tab gives 0, whereas Escape below still counts with
    // Shift held.
    if (k.shift == 0 && k.keyCode == shell::VK_TAB)
        return 9;
    if (!(k.shift & (shell::CtrlMask | shell::AltMask)) && k.keyCode == shell::VK_ESCAPE)
        return 27;
    // Zero stands for no character event; eventFilter tests for it and passes nothing on.
    return 0;
}

} // namespace

// Joins the lines with a carriage return and line feed after each, the last included. The
// constructor turns these into plain line feeds for the help box.
QString PinyinEditor::helpText(Twin twin)
{
    QString text;
    if (twin == Form1) {
        for (const char *line : kEnglishHelp)
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    } else {
        for (const char *line : kSwedishHelp)
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    }
    return text;
}

PinyinEditor *PinyinEditor::instance(Twin twin)
{
    QPointer<PinyinEditor> &w = slot(twin);
    // The slot is filled only after the constructor has returned, so existing() still gives null
    // while Form_Load runs for the first time.
    if (!w)
        w = new PinyinEditor(twin);
    return w;
}

// Never creates a window: the result is null before the first use and again after the window has
// been deleted.
PinyinEditor *PinyinEditor::existing(Twin twin) { return slot(twin); }

PinyinEditor *PinyinEditor::showWindow(Twin twin)
{
    // A window that is still alive is reused with its text, and the loading done by the
    // constructor is not repeated.
    PinyinEditor *w = instance(twin);
    shell::bringBack(w);
    return w;
}

PinyinEditor::PinyinEditor(Twin twin) : QMainWindow(nullptr), m_twin(twin)
{
    const Captions &t = twin == Form1 ? kEnglish : kSwedish;
    setObjectName(twin == Form1 ? QStringLiteral("Form1") : QStringLiteral("Pinyinedit"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(t.window));

    // The font file is loaded only when the system lacks the family. A font added this way serves
    // this process alone and installs nothing; if the file is absent too, Qt shows the text in a
    // substitute font.
    if (!QFontDatabase::hasFamily(pinyinfont::kFamily)) {
        const QString path = platform::programFile(QStringLiteral("pyserif.ttf"));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }

    auto *surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    setCentralWidget(surface);
    // The controls stand at fixed places without a layout, so this minimum is what keeps the user
    // from shrinking the window over them.
    surface->setMinimumSize(twipsToPixels(8280), twipsToPixels(3990));
    const bool en = twin == Form1;
    const QColor windowBackground = QApplication::palette().color(QPalette::Base);

    // c1 is the editor's current font. The text box and the hidden tone boxes start with it,
    // text1_KeyPress changes its size, and Timer12_Timer takes the family from it.
    c1 = QFont(pinyinfont::kFamily);
    c1.setPointSizeF(18);

    Text2 = new QPlainTextEdit(surface);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(0, 0, 5775, 3855));
    Text2->setFont(c1);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(Text2, QPalette::Base, QColor(0, 0, 64), QPalette::Text, windowBackground);
    // A filter sees a key before the box does, so the tone model hears of a digit while the box
    // does not yet contain it.
    Text2->installEventFilter(this);

    Text14 = new QPlainTextEdit(surface);
    Text14->setObjectName(QStringLiteral("Text14"));
    // The help box covers exactly the same area as the text box; Check1_Click keeps one of the two
    // visible at a time.
    Text14->setGeometry(Text2->geometry());
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSizeF(9.75);
    courier.setStyleHint(QFont::TypeWriter);
    Text14->setFont(courier);
    Text14->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(Text14, QPalette::Base, QColor(0, 0, 64), QPalette::Text, windowBackground);
    Text14->setPlainText(helpText(twin).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text14->hide();

    // The side controls are small, as the window's design has them.
    QFont side = surface->font();
    side.setPointSizeF(7.5);
    Check1 = new QCheckBox(QString::fromUtf8(t.check1), surface);
    Check1->setFont(side);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(6000, 0, en ? 2055 : 2175, 375));
    // The clicked signal answers the user's click; setChecked() from code would not switch the
    // boxes.
    connect(Check1, &QCheckBox::clicked, this, &PinyinEditor::Check1_Click);

    auto redLabel = [surface, side](const char *name, const QString &caption, QRect r) {
        auto *l = new QLabel(caption, surface);
        l->setFont(side);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(pal);
        return l;
    };
    Label1 = redLabel("Label1", QString::fromUtf8(t.label1), twipsRect(6000, 360, 2175, 615));
    text1 = new QLineEdit(QStringLiteral(" "), surface);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setGeometry(twipsRect(6000, en ? 840 : 1080, 2175, 285));
    text1->installEventFilter(this);
    Label2 = redLabel("Label2", QString::fromUtf8(t.label2), twipsRect(6000, en ? 1320 : 1440, 2175, 495));

    Op[0] = new QRadioButton(QString::fromUtf8(t.op0), surface);
    Op[0]->setObjectName(QStringLiteral("Op_0"));
    Op[0]->setFont(side);
    Op[0]->setGeometry(twipsRect(6000, 1800, en ? 2055 : 2175, en ? 255 : 375));
    Op[1] = new QRadioButton(QString::fromUtf8(t.op1), surface);
    Op[1]->setObjectName(QStringLiteral("Op_1"));
    Op[1]->setFont(side);
    Op[1]->setGeometry(twipsRect(6000, en ? 2160 : 2040, en ? 2295 : 2175, en ? 255 : 375));

    // Both calls need the final places of the controls below, since their tops are the limits.
    // Label1 starts at 360 twips, so it has 840 - 360 = 480 twips in English and 1080 - 360 = 720
    // in Swedish.
    fitAbove(Label1, text1->y());
    fitAbove(Label2, Op[0]->y());

    Shape2 = new QFrame(surface);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(twipsRect(6000, 2400, 2130, 375));
    Shape2->setFrameShape(QFrame::Box);
    // Without this the frame would not paint its Window colour, and the colour picked in
    // pCol_MouseDown would not show.
    Shape2->setAutoFillBackground(true);

    pCol = new QLabel(surface);
    pCol->setObjectName(QStringLiteral("pCol"));
    pCol->setGeometry(twipsRect(6000, 2880, 2175, 1140));
    // The chart lies unscaled in the top left corner, so a mouse position in the label is also the
    // pixel position in the image. pCol_MouseDown relies on this; centring or scaling the chart
    // would pick wrong colours.
    pCol->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pCol->setPixmap(QPixmap::fromImage(editors::makeColourChart()));
    pCol->setCursor(Qt::CrossCursor);
    pCol->installEventFilter(this);

    // Each tone row gets a hidden box with its text and a timer under the same index. The object
    // names count from 3 and from 1, so row 0 has Text3 and Timer1.
    for (int r = 0; r < editors::ToneTyping::kRows; ++r) {
        auto *box = new QLineEdit(editors::ToneTyping::rowText(r), surface);
        box->setObjectName(QStringLiteral("Text%1").arg(r + 3));
        box->setFont(c1);
        box->hide();
        Text3to13[r] = box;
        auto *timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer%1").arg(r + 1));
        timer->setInterval(editors::ToneTyping::kIntervalMs);
        timer->setSingleShot(true);
        // The row is captured by value because r changes with the loop. With the window as
        // context, the connection ends when the window is destroyed.
        connect(timer, &QTimer::timeout, this, [this, r] { toneTimer_Timer(r); });
        toneTimers[r] = timer;
    }
    Timer12 = new QTimer(this);
    Timer12->setObjectName(QStringLiteral("Timer12"));
    Timer12->setInterval(100);
    Timer12->setSingleShot(true);
    connect(Timer12, &QTimer::timeout, this, &PinyinEditor::Timer12_Timer);

    // The text can be kept in a file and opened again.
    p = menuBar()->addMenu(QString::fromUtf8(t.fileMenu));
    p->setObjectName(QStringLiteral("p"));
    Open = p->addAction(QString::fromUtf8(t.openItem));
    Open->setObjectName(QStringLiteral("Open"));
    save = p->addAction(QString::fromUtf8(t.saveItem));
    save->setObjectName(QStringLiteral("save"));
    connect(Open, &QAction::triggered, this, &PinyinEditor::Open_Click);
    connect(save, &QAction::triggered, this, &PinyinEditor::save_Click);

    const QString filter = QString::fromUtf8(t.filter);
    // The captions are captured by copy: t is a local reference, and these functions are called
    // long after the constructor has returned.
    dialogs.openFile = [t, filter](const QString &dir, QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString::fromUtf8(t.openItem), dir, filter);
    };
    dialogs.saveFile = [t, filter](const QString &dir, QWidget *parent) {
        // A dialog object is used here because the static call for saving has no default suffix.
        // With it, a typed name "notes" becomes "notes.txt". A cancel gives an empty string.
        QFileDialog dialog(parent, QString::fromUtf8(t.saveItem), dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    dialogs.confirm = [t](const QString &text, QWidget *parent) {
        QMessageBox box(QMessageBox::Question, parent->windowTitle(), text, QMessageBox::NoButton, parent);
        QPushButton *yes = box.addButton(QString::fromUtf8(t.yes), QMessageBox::YesRole);
        // No is the default button, so a hasty Enter keeps the text. Any way out of the box other
        // than the Yes button counts as a refusal.
        box.setDefaultButton(box.addButton(QString::fromUtf8(t.no), QMessageBox::NoRole));
        box.exec();
        return box.clickedButton() == yes;
    };
    dialogs.unsaved = [this](QWidget *parent) {
        return shell::askAboutUnsavedText(parent, windowTitle(), language());
    };
    m_fileFolder = platform::programFolder();
    // This must come after the text box, the dialogs and the folder are set, since it receives
    // pointers to all of them. The two functions give it the current text and a way to report a
    // problem.
    m_document = editors::DocumentItems({this, Text2, &dialogs, &m_fileFolder, language(),
                                         [this] { return Text2->toPlainText(); },
                                         [this](const QString &problem) { showMessage(problem); }});
    // Its text is asked about also when the program ends while it is hidden.
    shell::keepClosingStep(this);

    printMenu = menuBar()->addMenu(QString::fromUtf8(t.menu));
    printMenu->setObjectName(QLatin1String(t.menuName));
    printItem = printMenu->addAction(QString::fromUtf8(t.item));
    printItem->setObjectName(QLatin1String(t.itemName));
    connect(printItem, &QAction::triggered, this, &PinyinEditor::print_Click);

    // Loading comes last because it colours the text box, may show messages and may start Timer12,
    // all of which must exist by then.
    Form_Load();
    Text2->setFocus();
}

PinyinEditor::~PinyinEditor() = default;

void PinyinEditor::setEditColours(const std::optional<QColor> &back, const std::optional<QColor> &text)
{
    setColours(Text2, QPalette::Base, back, QPalette::Text, text);
}

// The twins part ways here. The English window keeps the colours set by the constructor and sees
// to the font installation, while the Swedish one takes its colours from the settings.
void PinyinEditor::Form_Load()
{
    TileBackground(centralWidget(), platform::programFile(QStringLiteral("2.gif")));
    tones.lastVowel = 0;
    if (m_twin == Form1) {
        const auto &install = editors::editorServices().installPinyinFontOnFirstRun;
        // The installer is a service that may not have been set; calling an empty function object
        // would throw, so its absence is reported instead.
        if (!install) {
            editors::missingService("installPinyinFontOnFirstRun");
        } else {
            const editors::FontInstallOutcome outcome = install();
            if (outcome.ran) {
                // At most two problems are reported, however many there are. The details go to the
                // log, and the user sees the fixed message once for each.
                for (qsizetype i = 0; i < std::min<qsizetype>(outcome.problems.size(), 2); ++i) {
                    qCWarning(lcEditors) << outcome.problems.at(i);
                    showMessage(QStringLiteral("Error Occured Calling AddFontResource"));
                }
                // Started whenever the installation ran, with or without problems, so that the
                // boxes ask for the font family again a tenth of a second later.
                Timer12->start();
            }
        }
        return;
    }
    // A failed read does not stop the window from opening; the colours are then whatever gSettings
    // already holds.
    if (!ReadSettingsRecord())
        qCWarning(lcEditors).noquote() << "the pinyin editor opens with the colours held before:"
                                       << settingsFileProblem().reason();
    setEditColours(gSettings.colour(pinyinBackColor), gSettings.colour(pinyinForeColor));
}

void PinyinEditor::closeEvent(QCloseEvent *event)
{
    // Whether the window may close is left to m_closingStep, which receives the unload work and
    // the question about unsaved text as two separate functions. Form_Unload uses the same object.
    m_closingStep.close(event, [this] { Form_Unload(); }, [this] { return m_document.mayClose(); });
}

bool PinyinEditor::hasUnsavedText() const { return m_document.hasUnsavedText(); }

QString PinyinEditor::saveDocument(const QString &path) const { return m_document.save(path); }

QString PinyinEditor::openDocument(const QString &path) { return m_document.open(path); }

void PinyinEditor::Open_Click()
{
    m_document.openWithDialog(QString::fromUtf8((m_twin == Form1 ? kEnglish : kSwedish).openInstead));
}

void PinyinEditor::save_Click() { m_document.saveWithDialog(); }

void PinyinEditor::Form_Unload()
{
    m_closingStep.run([this] {
        // Stops pending tone changes, so that none reaches the text once the window has been
        // unloaded.
        for (QTimer *t : toneTimers)
            t->stop();
        // The English window ends here, so its colours are not stored and it opens with the
        // constructor's colours next time.
        if (m_twin != Pinyinedit)
            return;
        // The palette of the text box is the only place where the current colours are kept, so
        // they are read back from it. A failed write below is logged and does not hold up the
        // closing.
        gSettings.setColour(pinyinBackColor, Text2->palette().color(QPalette::Base));
        gSettings.setColour(pinyinForeColor, Text2->palette().color(QPalette::Text));
        if (!WriteSettingsRecord({pinyinBackColor, pinyinForeColor}))
            qCWarning(lcEditors) << "the pinyin editor's colours could not be saved";
    });
}

void PinyinEditor::Timer12_Timer()
{
    Timer12->stop();
    // Only the family is replaced in a copy of each box's own font, so a size chosen in the
    // meantime survives.
    QFont f = Text2->font();
    f.setFamily(c1.family());
    Text2->setFont(f);
    for (QLineEdit *box : Text3to13) {
        QFont g = box->font();
        g.setFamily(c1.family());
        box->setFont(g);
    }
}

bool PinyinEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        // Keys that type nothing (arrows, Delete, Home, End) raise no
        // character event.
        const int k = characterEvent(shell::keyPress(*ke));
        // Zero is held back here, so an arrow key does not reach the tone model as if it were a
        // typed character.
        if (k != 0 && watched == Text2)
            Text2_KeyPress(k);
        else if (k != 0 && watched == text1)
            text1_KeyPress(k);
    } else if (event->type() == QEvent::MouseButtonPress && watched == pCol) {
        pCol_MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return QMainWindow::eventFilter(watched, event); // keys always go on
}

void PinyinEditor::Text2_KeyPress(int keyAscii)
{
    // A negative row means that this key completes no pair. Otherwise the change has to wait:
    // after "a", the key "1" arrives here while the box still holds only "a", and the timer gives
    // the box time to insert the digit. A timer already running is not restarted, so fast typing
    // cannot keep putting the change off.
    const int row = tones.keyPress(keyAscii);
    if (row >= 0 && !toneTimers[row]->isActive())
        toneTimers[row]->start();
}

void PinyinEditor::toneTimer_Timer(int row)
{
    // The slot can be called directly, so the row is checked before it serves as an index.
    if (row < 0 || row >= editors::ToneTyping::kRows)
        return;
    toneTimers[row]->stop();
    QTextCursor cursor = Text2->textCursor();
    const int before = cursor.position();
    // Only the two characters before the caret can change; hand those over.
    const int from = std::max(0, before - 2);
    QTextCursor pair(Text2->document());
    pair.setPosition(from);
    pair.setPosition(before, QTextCursor::KeepAnchor);
    // Qt returns a paragraph break in a selection as U+2029, not as a line feed, so it still
    // counts as one character here.
    QString text = pair.selectedText();
    int caret = before - from;
    // The text and the caret are relative to the pair, not to the document. If "a1" at 8 and 9
    // becomes one letter and the caret comes back as 1, the new position is 8 + 1 = 9.
    if (tones.timerFired(row, text, caret)) {
        // Inserting over the selection replaces just these characters and can be undone; setting
        // the whole text anew would clear the undo history.
        pair.insertText(text);
        cursor.setPosition(from + caret);
    } else {
        cursor.setPosition(before);
    }
    // textCursor() returned a copy, so the caret moves only when the cursor is handed back.
    Text2->setTextCursor(cursor);
}

void PinyinEditor::Check1_Click()
{
    const bool help = Check1->isChecked();
    // The text box is merely hidden, so its text and caret are there again when the help is
    // switched off.
    Text14->setVisible(help);
    Text2->setVisible(!help);
}

void PinyinEditor::text1_KeyPress(int keyAscii)
{
    // 13 is Enter; until then the user can type the digits of the size without any effect on the
    // text.
    if (keyAscii != 13)
        return;
    const std::optional<int> size = editors::fontSizeFromText(text1->text());
    // An entry that yields no size leaves the font as it is, without a message.
    if (!size)
        return;
    // The size is kept in c1 and also set on the text box, where it applies to the whole text. The
    // hidden tone boxes keep their size.
    c1.setPointSize(*size);
    QFont f = Text2->font();
    f.setPointSize(*size);
    Text2->setFont(f);
}

void PinyinEditor::pCol_MouseDown(const QPoint &pos)
{
    const QImage chart = pCol->pixmap().toImage();
    // The label can be larger than the chart, and a click beside the image has no pixel to read.
    if (!chart.valid(pos))
        return;
    const QColor colour = chart.pixelColor(pos);
    // The frame shows the picked colour, whichever of the two uses it is meant for.
    setColours(Shape2, QPalette::Window, colour, QPalette::WindowText, std::nullopt);
    // Neither button is chosen when the window opens, so a click on the chart then changes the
    // background. The colour that is not meant is passed as nullopt.
    if (Op[0]->isChecked())
        setEditColours(std::nullopt, colour);
    else
        setEditColours(colour, std::nullopt);
}

bool PinyinEditor::printText(QPrinter &printer, const QString &text)
{
    // An empty text counts as success and must be caught before begin(), which would already start
    // a print job.
    if (editors::printLines(text).isEmpty())
        return true; // nothing to print: no empty print job
    QFont font(pinyinfont::kFamily);
    font.setPointSize(12);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    // Measured for the printer, not the screen, because the plan is made in printer dots: 12
    // points are 16 dots at 96 to the inch but 100 at 600.
    const QFontMetricsF metrics(painter.font(), &printer);
    // Only the width and height are used, since the painter's origin already lies at the corner of
    // the printable area.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const editors::PrintArea area{page.width(), page.height(), metrics.lineSpacing()};
    const editors::PrintPlan plan =
        editors::planPinyinPrint(text, [&metrics](const QString &s) { return metrics.horizontalAdvance(s); }, area);
    int pageNo = 0;
    for (const editors::PlacedWord &w : plan.words) {
        // Pages can only be turned forwards, so the words must come in page order. A loop is used
        // because a word may lie several pages on: from page 0 to page 2 takes two new pages.
        while (pageNo < w.page) {
            printer.newPage();
            ++pageNo;
        }
        // drawText() places the baseline, while the plan gives the top of the line, hence the
        // ascent: a top of 100 and an ascent of 90 put the baseline at 190.
        painter.drawText(QPointF(w.x, w.y + metrics.ascent()), w.text);
    }
    // The result of end() is passed on, so a job that fails while finishing is also reported as
    // false.
    return painter.end();
}

void PinyinEditor::print_Click()
{
    const QString text = Text2->toPlainText();
    // Tested before the printer is prepared, so the user is not asked about a printer when there
    // is nothing to print.
    if (editors::printLines(text).isEmpty())
        return;
    QPrinter printer;
    const auto &prepare = editors::editorServices().preparePrinter;
    if (!prepare)
        return editors::missingService("preparePrinter");
    // False ends the command quietly, with no message and no log entry.
    if (!prepare(printer, this))
        return;
    if (!printText(printer, text))
        qCWarning(lcEditors) << "the printer could not be started";
}

void PinyinEditor::showMessage(const QString &text)
{
    // The message is recorded before it is shown, so messages() already contains it while the box
    // is open.
    m_messages << text;
    shell::showMessage(this, QMessageBox::NoIcon, QApplication::applicationName(), text, lcEditors);
}
