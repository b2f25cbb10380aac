/*
 * Runs a window that looks up the Chinese characters of copied rich text and shows the result in
 * one text box. The constructor builds the box, menu and stopped timer; Form_Load then applies the
 * stored settings, opens the databases and starts the timer. A tick, or the clipboard's own notice
 * of a copy, goes through Timer1_Timer to lookUp, which hands the rich text to ImeLookup and puts
 * its text or error in the box. Menu choices are saved as they are made, so closing has only the
 * clipboard watch to end.
 */
#include "lookup/soka2.h"

#include "lookup/logging.h"
#include "lookup/lookupui.h"
#include "lookup/systemclipboard.h"
#include "platform/twips.h"
#include "shell/defaultinstance.h"
#include "shell/fontfamily.h"
#include "shell/geometrykeeper.h"
#include "shell/mainwindowinterface.h"
#include "shell/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using enum shell::SettingsField;

namespace lookup {

using ui::named;

namespace {

const QString kTitle = QStringLiteral("IME coded Chinese, search page");

// The caller names the fields it has just changed in gSettings. A failed write is only logged: the
// new values stay in gSettings and on screen.
void writeOwn(const QList<shell::SettingsField> &fields)
{
    if (!WriteSettingsRecord(fields))
        qCWarning(lcLookup) << "the IME window's settings could not be saved";
}

} // namespace

Soka2 *Soka2::instance()
{
    return shell::DefaultInstance<Soka2>::getLoaded();
}

Soka2 *Soka2::existing() { return shell::DefaultInstance<Soka2>::existing(); }

// m_db is made in the initializer list because the body already asks it for the character file's
// name. The timer is set up here but not started; that is left to Form_Load.
Soka2::Soka2(QWidget *parent) : QMainWindow(parent), m_db(std::make_unique<LookupDatabases>())
{
    setObjectName(QStringLiteral("Soka2"));
    shell::GeometryKeeper::keep(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    // Simplified characters are looked up in their traditional forms, which
    // the character database completes.
    m_forms = std::make_unique<TraditionalForms>(TraditionalForms::systemConfig(),
                                                 [file = m_db->characterFile()] {
                                                     // The lambda owns a copy of the file name, so
                                                     // reading the forms does not depend on m_db.
                                                     return LookupDatabases::readTraditionalForms(file);
                                                 });

    auto *central = new QWidget(this);
    setCentralWidget(central);
    TextBox1 = named(new QPlainTextEdit(central), QStringLiteral("TextBox1"));
    // A long copy (paragraphs from a word processor) wraps at the window's
    // edge; the box scrolls down to the rest.
    TextBox1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextBox1->setFont(QFont(ui::kResultFace, ui::kResultPointSize));
    // Dark blue and yellow stand until Form_Load finds stored colours to replace them.
    setBoxColor(QPalette::Base, QColor(0, 0, 128));
    setBoxColor(QPalette::Text, QColor(255, 255, 0));
    Command1 = named(new QPushButton(QStringLiteral("Command1"), central), QStringLiteral("Command1"));
    Command1->hide();
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(50);

    s = named(menuBar()->addMenu(QStringLiteral("Settings")), QStringLiteral("s"));
    trad = named(s->addAction(QStringLiteral("Traditional Chinese characters")), QStringLiteral("trad"));
    trad->setCheckable(true);
    fontinst = named(s->addAction(QStringLiteral("Font")), QStringLiteral("fontinst"));
    backcolor = named(s->addAction(QStringLiteral("Background color")), QStringLiteral("backcolor"));
    forecolor = named(s->addAction(QStringLiteral("Foreground color")), QStringLiteral("forecolor"));

    connect(Timer1, &QTimer::timeout, this, &Soka2::Timer1_Timer);
    // A copy is looked up as soon as it has been read, not at the next tick.
    SystemClipboard::instance().follow(Timer1, [this] { Timer1_Timer(); });
    connect(Command1, &QPushButton::clicked, this, &Soka2::Command1_Click);
    // The check item changes its mark itself; its handler acts on the new mark.
    connect(trad, &QAction::triggered, this, &Soka2::trad_Click);
    connect(fontinst, &QAction::triggered, this, &Soka2::fontinst_Click);
    connect(backcolor, &QAction::triggered, this, &Soka2::backcolor_Click);
    connect(forecolor, &QAction::triggered, this, &Soka2::forecolor_Click);

    // The menu bar's height is added so that it takes nothing from the design height. At 96 dots
    // an inch a pixel is 15 twips, which makes 9870 by 6345 twips 658 by 423 pixels.
    resize(platform::twipsToPixels(9870), platform::twipsToPixels(6345) + menuBar()->sizeHint().height());
}

Soka2::~Soka2() = default;

// Changes one role in a copy of the box's present palette, so setting the background keeps the
// text colour and the reverse.
void Soka2::setBoxColor(QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = TextBox1->palette();
    pal.setColor(role, c);
    TextBox1->setPalette(pal);
}

void Soka2::Form_Load()
{
    if (!ReadSettingsRecord())
        qCWarning(lcLookup).noquote() << "the IME window opens with the settings held before:"
                                      << settingsFileProblem().reason();
    const auto t = gSettings.int16(imeTraditional);
    // setChecked does not emit triggered, so restoring the mark does not run trad_Click and write
    // the setting back.
    trad->setChecked(t && *t != 0);
    QFont f = TextBox1->font();
    const QString face = shell::restoredFontFamily(gSettings.text(imeFontName), SettingsRecord::width(imeFontName));
    if (!face.isEmpty())
        f.setFamily(face);
    // A missing size, or one outside 0 to 999, leaves the constructor's point size in force.
    if (const auto size = gSettings.single(imeFontSize); size && *size > 0 && *size <= 999)
        f.setPointSizeF(*size);
    // Only a stored 1 means bold, the value fontinst_Click writes; a field without a number leaves
    // the font as it is. Italic follows the same rule.
    if (const auto b = gSettings.int16(imeBold))
        f.setBold(*b == 1);
    if (const auto i = gSettings.int16(imeItalic))
        f.setItalic(*i == 1);
    TextBox1->setFont(f);
    if (const auto c = gSettings.colour(imeBackColor))
        setBoxColor(QPalette::Base, *c);
    if (const auto c = gSettings.colour(imeForeColor))
        setBoxColor(QPalette::Text, *c);
    resetState();
    // The databases, and the word codes held in memory for the look-up.
    if (m_db->open())
        m_db->prepareWordIndex();
    Form_Resize();
    // Started last, since a tick's look-up uses the databases and the "trad" mark prepared above.
    Timer1->start();
}

void Soka2::Form_Resize()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    ui::tileWindow(this);
    TextBox1->setGeometry(0, 0, centralWidget()->width(), centralWidget()->height());
}

void Soka2::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// The extraction functions append to a CodeLists without emptying it, so the characters of the
// previous copy are dropped here before a fresh one is looked up.
void Soka2::resetState()
{
    joinedCodes.clear();
    codeIndex = 0;
    codes.clear();
}

void Soka2::Timer1_Timer()
{
    const auto look = m_watch.look(SystemClipboard::instance());
    // A copy without rich text is passed over before anything is cleared, so the previous result
    // stays in the box.
    if (!look.fresh || look.content.rtf.isEmpty())
        return;
    TextBox1->clear();
    resetState();
    lookUp(look.content);
}

// Takes the clipboard as it stands, without asking m_watch whether the copy is fresh.
void Soka2::Command1_Click() { lookUp(SystemClipboard::instance().read()); }

void Soka2::lookUp(const ClipboardContent &content)
{
    qCDebug(lcLookup) << "Soka2 looks up" << content.rtf.size() << "bytes of rich text";
    HandledCopy::instance().mark(content); // looked up once; the clipboard keeps it
    // Made for this one call; the databases and forms stay owned by the window.
    ImeLookup ime(*m_db, m_forms.get());
    const ImeLookup::Result r = ime.lookUp(content.rtf, trad->isChecked(), codes);
    // The caption names the forms looked up besides the copy as it stands.
    setWindowTitle(r.namedForms.isEmpty() ? kTitle : kTitle + QStringLiteral("  ") + r.namedForms);
    joinedCodes = r.joinedCodes;
    // The index of the spare position: after three characters it is 3, where code() gives 0 and
    // the texts are empty.
    codeIndex = codes.count();
    if (!r.ok) {
        // One line.
        TextBox1->setPlainText(QStringLiteral("The look-up failed: ") + r.error);
    } else {
        // The result has CR LF line ends, the box works with LF alone; resultText turns them back.
        QString shown = r.text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        TextBox1->setPlainText(shown);
    }
    QTextCursor c = TextBox1->textCursor();
    c.setPosition(0);
    TextBox1->setTextCursor(c);
    shell::armCurrentPoll(shell::PollArming::WhenTicked);
    if (isHidden())
        show();
}

QString Soka2::resultText() const
{
    QString t = TextBox1->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void Soka2::trad_Click()
{
    // Only the setting changes here; the text already in the box is not looked up again, and the
    // new mark counts from the next look-up.
    gSettings.set(imeTraditional, trad->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    writeOwn({imeTraditional});
}

void Soka2::fontinst_Click()
{
    // The dialog starts from the font last chosen in this window, or from the box's font the first
    // time.
    const auto chosen = ui::dialogs().font(m_dialogFont.value_or(TextBox1->font()), this);
    if (!chosen)
        return;
    m_dialogFont = *chosen;
    QFont f = TextBox1->font();
    f.setFamily(chosen->family());
    // pointSizeF is -1 for a font sized in pixels; the box then keeps its size, and that kept size
    // is what is stored below.
    if (chosen->pointSizeF() > 0)
        f.setPointSizeF(chosen->pointSizeF());
    f.setBold(chosen->bold());
    f.setItalic(chosen->italic());
    TextBox1->setFont(f);
    gSettings.set(imeBold, f.bold() ? QStringLiteral("1") : QStringLiteral("0"));
    gSettings.set(imeItalic, f.italic() ? QStringLiteral("1") : QStringLiteral("0"));
    gSettings.set(imeFontSize, QString::number(f.pointSizeF()));
    gSettings.set(imeFontName, f.family());
    writeOwn({imeBold, imeItalic, imeFontSize, imeFontName});
}

void Soka2::backcolor_Click()
{
    // m_dialogColor is shared with forecolor_Click: after red is chosen as background, the text
    // colour dialog also starts at red.
    const auto c = ui::dialogs().color(m_dialogColor.value_or(TextBox1->palette().color(QPalette::Base)), this);
    if (!c)
        return;
    m_dialogColor = *c;
    setBoxColor(QPalette::Base, *c);
    gSettings.setColour(imeBackColor, *c);
    writeOwn({imeBackColor});
}

void Soka2::forecolor_Click()
{
    const auto c = ui::dialogs().color(m_dialogColor.value_or(TextBox1->palette().color(QPalette::Text)), this);
    if (!c)
        return;
    m_dialogColor = *c;
    setBoxColor(QPalette::Text, *c);
    gSettings.setColour(imeForeColor, *c);
    writeOwn({imeForeColor});
}

void Soka2::Form_Unload()
{
    // The timer stops before the poll is armed, so this window's ticks have ended when the
    // clipboard is handed on.
    m_closingStep.run([this] {
        Timer1->stop();
        shell::armCurrentPoll(shell::PollArming::WhenTicked);
    });
}

void Soka2::closeEvent(QCloseEvent *event)
{
    m_closingStep.close(event, [this] { Form_Unload(); });
}

} // namespace lookup
