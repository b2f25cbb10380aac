#include "lookup/soka.h"

#include "lookup/copiedtext.h"

#include "lookup/lookupdatabases.h"
#include "lookup/logging.h"
#include "lookup/lookupui.h"
#include "lookup/systemclipboard.h"
#include "lookup/traditionalforms.h"
#include "platform/ansitext.h"
#include "platform/files.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/defaultinstance.h"
#include "shell/fontfamily.h"
#include "shell/geometrykeeper.h"
#include "shell/mainwindowinterface.h"
#include "shell/messagebox.h"
#include "shell/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

using enum shell::SettingsField;

namespace lookup {

using ui::named;

namespace {

const QList<shell::SettingsField> kOwnFields{cedictBackColor, cedictTextColor, cedictFontName, cedictFontSize,
                                      cedictBold,      cedictItalic,    cedictLeft,     cedictTop,
                                      cedictWidth,     cedictHeight};

const QColor kDesignBackground(255, 255, 192);
constexpr int kDesignClientWidth = 11400; // twips
constexpr int kDesignClientHeight = 4575;

// The traditional forms of copied simplified text, with the other forms the
// character database names, held once for the program's life as the
// dictionary is: the window is made anew at each opening.
std::shared_ptr<const TraditionalForms> traditionalForms()
{
    static QHash<QString, std::shared_ptr<const TraditionalForms>> held;
    const QString characters = platform::programFile(QStringLiteral("Qordata.db"));
    std::shared_ptr<const TraditionalForms> &forms = held[characters];
    if (!forms)
        forms = std::make_shared<TraditionalForms>(TraditionalForms::systemConfig(), [characters] {
            return LookupDatabases::readTraditionalForms(characters);
        });
    return forms;
}

} // namespace

Soka *Soka::instance()
{
    return shell::DefaultInstance<Soka>::getLoaded();
}

Soka *Soka::existing() { return shell::DefaultInstance<Soka>::existing(); }

Soka::Soka(QWidget *parent) : QMainWindow(parent)
{
    // A copy in simplified characters is searched in its traditional forms,
    // which the character database completes.
    m_search.setTraditionalForms(traditionalForms());
    setObjectName(QStringLiteral("soka"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Kept above every window that is not itself kept on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    text1 = named(new QPlainTextEdit(central), QStringLiteral("text1"));
    text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = text1->palette();
    pal.setColor(QPalette::Base, kDesignBackground);
    text1->setPalette(pal);
    text1->setFont(QFont(cdsoka.face, int(cdsoka.size)));
    lookup1 = named(new QPushButton(central), QStringLiteral("lookup1"));
    lookup1->hide();

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(50);

    fileMenu = named(menuBar()->addMenu(QStringLiteral("File")), QStringLiteral("file"));
    bakfarg = named(fileMenu->addAction(QStringLiteral("Background color")), QStringLiteral("bakfarg"));
    txtfarg = named(fileMenu->addAction(QStringLiteral("Text color")), QStringLiteral("txtfarg"));
    font = named(fileMenu->addAction(QStringLiteral("Font")), QStringLiteral("font"));
    sparastudier = named(fileMenu->addAction(QStringLiteral("Save character")), QStringLiteral("sparastudier"));

    connect(Timer1, &QTimer::timeout, this, &Soka::Timer1_Timer);
    // A copy is looked up as soon as it has been read, not at the next tick.
    SystemClipboard::instance().follow(Timer1, [this] { Timer1_Timer(); });
    connect(lookup1, &QPushButton::clicked, this, &Soka::lookup1_Click);
    connect(bakfarg, &QAction::triggered, this, &Soka::bakfarg_Click);
    connect(txtfarg, &QAction::triggered, this, &Soka::txtfarg_Click);
    connect(font, &QAction::triggered, this, &Soka::font_Click);
    connect(sparastudier, &QAction::triggered, this, &Soka::sparastudier_Click);

    resize(platform::twipsToPixels(kDesignClientWidth),
           platform::twipsToPixels(kDesignClientHeight) + menuBar()->sizeHint().height());
    shell::GeometryKeeper::keep(this);
}

Soka::~Soka() = default;

void Soka::Form_Load()
{
    // (The window stays on top from its constructor on.) The saved settings
    // give the result box its font, and the font dialog the same values to
    // start from.
    if (!ReadSettingsRecord())
        qCWarning(lcLookup).noquote() << "the CEDICT window opens with the settings held before:"
                                      << settingsFileProblem().reason();
    const QString face = shell::restoredFontFamily(gSettings.text(cedictFontName), SettingsRecord::width(cedictFontName));
    const auto size = gSettings.single(cedictFontSize);
    QFont f = text1->font();
    if (size && *size > 0 && *size <= 1638) {
        f.setPointSizeF(*size);
        cdsoka.size = *size;
    }
    if (!face.isEmpty()) {
        f.setFamily(face);
        cdsoka.face = face;
    }
    const auto bold = gSettings.int16(cedictBold);
    const auto italic = gSettings.int16(cedictItalic);
    cdsoka.bold = bold && *bold != 0;
    cdsoka.italic = italic && *italic != 0;
    f.setBold(cdsoka.bold);
    f.setItalic(cdsoka.italic);
    text1->setFont(f);
    // The result box's background colour, as stored.
    if (const auto c = gSettings.colour(cedictBackColor)) {
        QPalette pal = text1->palette();
        pal.setColor(QPalette::Base, *c);
        text1->setPalette(pal);
    }
    // Its text colour, as stored.
    savedTextColor = gSettings.raw(cedictTextColor);
    applyTextColor();
    // Place and size of the whole window, frame included (twips); a field
    // without a number keeps the design value, and an edge without a number
    // is where the system places it.
    const auto left = gSettings.int32(cedictLeft);
    const auto top = gSettings.int32(cedictTop);
    const auto width = gSettings.int32(cedictWidth);
    const auto height = gSettings.int32(cedictHeight);
    if (left || top || width || height) {
        shell::GeometryKeeper *keeper = shell::GeometryKeeper::of(this);
        QSize frameSize = keeper->frameSize();
        if (width && *width > 0)
            frameSize.setWidth(std::max(100, ui::fromTwips(*width)));
        if (height && *height > 0)
            frameSize.setHeight(std::max(60, ui::fromTwips(*height)));
        // A blank edge is left to the window manager.
        keeper->restore(left ? std::optional<int>(ui::fromTwips(*left)) : std::nullopt,
                        top ? std::optional<int>(ui::fromTwips(*top)) : std::nullopt, frameSize);
    }
    // The box fills the window.
    Form_Resize();
    // Results are written with CR LF line ends into an empty box, pinyin only.
    newLine = QStringLiteral("\r\n");
    text1->clear();
    readingMode = QStringLiteral("pyOnly");
    // The first search, of the clipboard's present text; then the clipboard
    // watch starts.
    lookup1_Click();
    Timer1->start();
}

void Soka::Form_Resize()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    QWidget *area = centralWidget();
    text1->setGeometry(3, 0, std::max(0, area->width() - 3), area->height());
}

void Soka::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Soka::Timer1_Timer()
{
    const auto look = m_watch.look(SystemClipboard::instance());
    if (!look.fresh || strippedCopy(look.content.text).isEmpty())
        return;
    search(look.content);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        showNormal();
    Form_Resize();
}

void Soka::lookup1_Click()
{
    cedictQuery.clear();
    const QString selected = text1->textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    if (!selected.isEmpty())
        SystemClipboard::instance().setText(selected, true);
    sub00F8();
}

void Soka::sub00F8() { search(SystemClipboard::instance().read()); }

void Soka::search(const ClipboardContent &content)
{
    qCDebug(lcLookup) << "soka searches" << content.text.left(40) << "rich text" << content.rtf.size();
    // This copy is looked up once; the clipboard keeps it for the user.
    HandledCopy::instance().mark(content);
    setWindowTitle(CedictSearch::searchingCaption(strippedCopy(content.text)));
    const CedictResult r = m_search.search(content.text);
    cedictQuery = QString::fromLatin1(r.query); // the bytes searched for, one character a byte
    QString shown = r.boxText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text1->setPlainText(shown);
    setWindowTitle(r.caption);
    applyTextColor();
    QTextCursor c = text1->textCursor();
    c.setPosition(0);
    text1->setTextCursor(c);
}

QString Soka::resultText() const
{
    QString t = text1->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void Soka::applyTextColor()
{
    // A new palette makes the box lay out and paint itself anew: set only
    // when the colour changes.
    if (const auto c = shell::colourFromStored(savedTextColor); c && text1->palette().color(QPalette::Text) != *c) {
        QPalette pal = text1->palette();
        pal.setColor(QPalette::Text, *c);
        text1->setPalette(pal);
    }
}

void Soka::bakfarg_Click()
{
    const auto c = ui::dialogs().color(text1->palette().color(QPalette::Base), this);
    if (!c)
        return;
    QPalette pal = text1->palette();
    pal.setColor(QPalette::Base, *c);
    text1->setPalette(pal);
}

void Soka::txtfarg_Click()
{
    const auto c = ui::dialogs().color(text1->palette().color(QPalette::Text), this);
    if (!c)
        return;
    savedTextColor = QString::number(shell::storedColour(*c));
    applyTextColor();
    QTextCursor cur = text1->textCursor();
    cur.setPosition(0);
    text1->setTextCursor(cur);
}

void Soka::font_Click()
{
    QFont initial(cdsoka.face);
    initial.setPointSizeF(cdsoka.size);
    initial.setBold(cdsoka.bold);
    initial.setItalic(cdsoka.italic);
    const auto chosen = ui::dialogs().font(initial, this);
    if (!chosen)
        return;
    cdsoka.face = chosen->family();
    cdsoka.size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : cdsoka.size;
    cdsoka.bold = chosen->bold();
    cdsoka.italic = chosen->italic();
    QFont f = text1->font();
    f.setFamily(cdsoka.face);
    f.setBold(cdsoka.bold);
    f.setPointSizeF(cdsoka.size);
    f.setItalic(cdsoka.italic);
    text1->setFont(f);
}

void Soka::sparastudier_Click()
{
    // The line that holds the selection start, with the carriage return of
    // its line end; the file write adds CR LF.
    const QTextCursor cursor = text1->textCursor();
    const QTextBlock block = text1->document()->findBlock(cursor.selectionStart());
    const QString line = block.isValid() ? block.text() : QString();
    bool ok = false;
    QByteArray bytes = platform::toBig5(line, &ok);
    if (!ok)
        bytes = platform::toAnsi(line);
    bytes += "\r\r\n";
    // The record goes on whole or not at all: a failed append leaves the list as it was.
    const QString list = platform::programFile(QStringLiteral("studera.txt"));
    if (const platform::FileResult added = platform::appendToFile(list, bytes); !added.ok()) {
        report(QStringLiteral("The line could not be saved in %1: %2").arg(list, added.reason()));
        return;
    }
    QTextCursor sel(text1->document());
    const int start = block.isValid() ? block.position() : 0;
    const int end = std::min(start + int(line.size()) + 1, text1->document()->characterCount() - 1);
    sel.setPosition(start);
    sel.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
    text1->setTextCursor(sel);
}

void Soka::report(const QString &text)
{
    m_messages << text;
    shell::showMessage(this, QMessageBox::Warning, QStringLiteral("CEDICT"), text, lcLookup);
}

void Soka::Form_Unload()
{
    m_closingStep.run([this] {
        Timer1->stop();
        gSettings.setColour(cedictBackColor, text1->palette().color(QPalette::Base));
        gSettings.set(cedictFontName, cdsoka.face);
        gSettings.set(cedictFontSize, QString::number(cdsoka.size));
        gSettings.set(cedictBold, text1->font().bold() ? QStringLiteral("1") : QStringLiteral("0"));
        gSettings.set(cedictItalic, text1->font().italic() ? QStringLiteral("1") : QStringLiteral("0"));
        if (!savedTextColor.trimmed().isEmpty())
            gSettings.set(cedictTextColor, savedTextColor);
        // The normal place and size, also when the window is minimized or maximized.
        const QRect frame = shell::GeometryKeeper::of(this)->normalFrame();
        gSettings.setNumber(cedictLeft, ui::toTwips(frame.left()));
        gSettings.setNumber(cedictTop, ui::toTwips(frame.top()));
        gSettings.setNumber(cedictWidth, ui::toTwips(frame.width()));
        gSettings.setNumber(cedictHeight, ui::toTwips(frame.height()));
        if (!WriteSettingsRecord(kOwnFields))
            qCWarning(lcLookup) << "the CEDICT window's settings could not be saved";
        shell::armCurrentPoll(shell::PollArming::WhenTicked);
    });
}

void Soka::closeEvent(QCloseEvent *event)
{
    m_closingStep.close(event, [this] { Form_Unload(); });
}

} // namespace lookup
