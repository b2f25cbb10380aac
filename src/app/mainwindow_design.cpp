// The main window's design: its controls in their places, its menus, the
// captions of both language twins, the tab order, and the handler each
// control's events run.
#include "app/mainwindow.h"

#include "app/logging.h"

#include "characters/pinyinfont.h"
#include "lookup/lookupwindows.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "shell/textfit.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>


namespace {

// The captions of one language twin.
struct Captions
{
    // The captions are UTF-8 literals that tr8() decodes. A field that a table leaves out is null
    // and shows as an empty caption, with no error from the compiler, so a new field needs a value
    // in both tables.
    const char *window;
    // searchMore and exactSpelling each serve two buttons: Command2 and Command4 share the first,
    // Command5 and Command6 the second.
    const char *Command3, *Command1, *searchMore, *exactSpelling;
    const char *Option1_0, *Option1_1, *Check1;
    const char *Label1, *Label2, *Label5, *Label6, *Label3;
    const char *command10, *command13, *Command15, *Command12, *Command14;
    const char *Command9, *Command11, *Command17;
    // menus
    const char *file1, *overstalltid, *autoseekon, *bakgrund, *autostart, *printit;
    const char *interne, *fel, *tilagg, *svensk, *hem, *ced, *unic;
    const char *rs, *forrad, *tradrad;
    const char *f, *fonter;
    const char *che, *teed;
    const char *p, *pinedit;
    // The underscore in auto_ is there because auto is a C++ keyword; the object name stays
    // "auto". pagelookup captions plu in the English window and pl in the Swedish one.
    const char *auto_, *autol, *ime, *pagelookup;
    const char *epost, *asd;
    const char *inl, *inlasning;
    const char *hjalp, *hjalpen;
    const char *o, *omprodukten;
};

// Designated initializers must follow the order in which Captions declares its fields. svensk is
// null here because buildMenus() creates that item in the Swedish window only.
const Captions kEnglish = {
    .window = "Free Chinese / Asian dictionary from Taverlin", .Command3 = "Translate to simplified form",
    .Command1 = "Translate to traditional form", .searchMore = "Search more", .exactSpelling = "Exact spelling",
    .Option1_0 = "Radicals", .Option1_1 = "No radicals", .Check1 = "Simplified characters",
    .Label1 = "Search on English words", .Label2 = "Search on Pinyin", .Label5 = "Search on radicals/strokes",
    .Label6 = "Radicals for each character with number and additional number of strokes.",
    .Label3 = "Translate all to:", .command10 = "Mandarin", .command13 = "Japanese \"kun\"",
    .Command15 = "Japanese \"on\"", .Command12 = "Cantonese", .Command14 = "Korean",
    .Command9 = "Search on radical/strokes", .Command11 = "Search on a specific radical",
    .Command17 = "Number of strokes", .file1 = "File", .overstalltid = "Always on top",
    .autoseekon = "Auto lookup on", .bakgrund = "Change background", .autostart = "Auto start English",
    .printit = "Print", .interne = "Internet", .fel = "Report errors", .tilagg = "Report supplements",
    .svensk = nullptr, .hem = "Taverlin's home page", .ced = "Cedicts homepage", .unic = "Unicodes home page",
    .rs = "Radical search", .forrad = "Simplified radicals", .tradrad = "Traditional radiclas", .f = "Font",
    .fonter = "Change font", .che = "Chinese editor", .teed = "Chinese text editor", .p = "Pinyin editor",
    .pinedit = "Chinese pinyin editor", .auto_ = "Auto Lookup", .autol = "Auto Lookup", .ime = "Auto Lookup IME",
    .pagelookup = "Page look up", .epost = "E-post", .asd = "Send e-mail to Taverlin", .inl = "Update",
    .inlasning = "Update", .hjalp = "Help", .hjalpen = "Help", .o = "About", .omprodukten = "About",
};

// This table fills every field, svensk included. The Swedish letters come out right only if the
// source is compiled as UTF-8, since tr8() decodes the bytes as such.
const Captions kSwedish = {
    .window = "Gratis kinesisk / asiatisk ordbok från Taverlin", .Command3 = "Översätt till förenklad form",
    .Command1 = "Översätt till traditionell form", .searchMore = "Sök mer", .exactSpelling = "Exakt stavning",
    .Option1_0 = "Radikaler", .Option1_1 = "Ej radikaler", .Check1 = "Förenklade tecken",
    .Label1 = "Sök ord på engelska", .Label2 = "Sök ord på pinyin", .Label5 = "Sök på radikal/streck",
    .Label6 = "Radikaler för varje tecken med radikalnummer/ytterligare antal streck", .Label3 = "Sök alla tecken",
    .command10 = "Mandarin", .command13 = "Japanska \"kun\"", .Command15 = "Japanska \"on\"",
    .Command12 = "Kantonesiska", .Command14 = "Koreanska", .Command9 = "Sök radikaler/streck",
    .Command11 = "Sök alla med den radikalen", .Command17 = "Antal streck", .file1 = "File",
    .overstalltid = "Alltid överst", .autoseekon = "Autosök på", .bakgrund = "Byt bakgrund",
    .autostart = "Starta svensk", .printit = "Print", .interne = "Internet", .fel = "Rapportera fel",
    .tilagg = "Rapportera tillägg", .svensk = "Rapportera Svensk översättning", .hem = "Taverlin's hemsida",
    .ced = "Cedicts hemsida", .unic = "Unicodes hemsida", .rs = "Radikalsök", .forrad = "Förenklade radikaler",
    .tradrad = "Traditionella radikaler", .f = "Font", .fonter = "Ändra font, storlek etc", .che = "Kinesisk editor",
    .teed = "Chinese text editor", .p = "Pinyin editor", .pinedit = "Chinese pinyin editor", .auto_ = "Auto Lookup",
    .autol = "Auto Lookup Decoded", .ime = "Auto lookup IME", .pagelookup = "Page lookup", .epost = "E-post",
    .asd = "Skicka E-post till Taverlin", .inl = "Inläsning", .inlasning = "Inläsning av ny cedict fil",
    .hjalp = "Hjälp", .hjalpen = "Hjälp", .o = "Om", .omprodukten = "Om",
};

// A null caption becomes an empty string. The texts do not pass through Qt's translation system;
// the language is settled by the table that applyCaptions() picks.
QString tr8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// Hands back the same pointer with its own type, so that a control can be created, named and
// stored in its member in one statement.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// A picture file that is missing or unreadable gives a null pixmap and no error, and that null is
// what selects the drawn icon.
QIcon programIcon()
{
    const QString file = platform::programFile(QStringLiteral("qorlexikon.png"));
    QPixmap pm(file);
    if (pm.isNull()) {
        // Without the program's picture the icon is drawn: 字 on red.
        pm = QPixmap(32, 32);
        // A new pixmap has undefined contents, so the whole square is filled before anything is
        // drawn on it.
        pm.fill(QColor(176, 32, 30));
        // The painter lives only inside this block. It has to be finished with the pixmap before
        // the QIcon below takes its copy.
        QPainter painter(&pm);
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("MS Song"));
        // A size in pixels keeps the character in proportion to the 32-pixel square whatever the
        // screen's resolution: 24 pixels leave about 4 on each side.
        font.setPixelSize(24);
        painter.setFont(font);
        painter.drawText(pm.rect(), Qt::AlignCenter, QString(QChar(0x5B57)));
    }
    return QIcon(pm);
}

} // namespace

// Creates the controls without captions, which applyCaptions() adds later. Siblings stack in the
// order of their creation, a later one above an earlier one, so moving a block can change what
// covers what. The design rectangles are recorded in the last loop, so a new control has to be
// created and placed before it.
void MainWindow::buildControls()
{
    setWindowIcon(programIcon());
    // The text names the part just finished, so each of these calls belongs after the block it
    // reports.
    startupStep("main window: icon");
    // All the design's coordinates are relative to this client widget and start below the menu
    // bar. As the central widget it belongs to the window, and its children go with it.
    auto *c = new QWidget(this);
    c->setObjectName(QStringLiteral("client"));
    setCentralWidget(c);

    auto place = [](QWidget *w, int x, int y, int wd, int ht) { w->setGeometry(x, y, wd, ht); };
    // The new button is a child of the client widget and has neither place nor caption yet.
    auto button = [&](const char *name) { return named(new QPushButton(c), QString::fromLatin1(name)); };

    // Background tile holder at the top-left corner, below everything.
    Image15 = named(new QLabel(c), QStringLiteral("Image15"));
    Image15->move(0, 0);
    // The explicit hide also keeps the label out of m_designGeometry, which skips hidden widgets
    // other than TextBox1.
    Image15->hide();

    // The data views: the word search's and the character look-up's. The
    // record they stand on is read when a search or a display needs it.
    Data2 = named(new platform::DataView(this), QStringLiteral("Data2"));
    // showWord() looks up the characters through this view, which it passes to
    // CharacterDatabase::forView().
    Data4 = named(new platform::DataView(this), QStringLiteral("Data4"));

    // Timers.
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    // showWord() starts this timer after it has put the pinyin in Text12. A new start within the
    // 10 ms begins the wait again, so two quick displays lead to one rewrite, of the later text.
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    // Only the intervals of Timer2 and Timer3 are set here; this method starts neither of them.
    Timer2->setInterval(50);
    Timer3 = named(new QTimer(this), QStringLiteral("Timer3"));
    Timer3->setInterval(1000);

    // The label font is the window's own font made bold, so a font given to the window after this
    // point does not reach these labels.
    QFont labelFont = font();
    labelFont.setBold(true);
    QFont searchFont(QStringLiteral("Arial"), 12);
    searchFont.setBold(true);
    // Only the roles set below differ from the inherited palette. setColor() without a color group
    // covers the active, inactive and disabled states alike, so the boxes stay red on lavender
    // when the window loses the focus.
    QPalette searchPalette;
    searchPalette.setColor(QPalette::Text, QColor(255, 0, 0));
    searchPalette.setColor(QPalette::Base, QColor(192, 192, 255));
    QPalette yellowButton;
    yellowButton.setColor(QPalette::Button, QColor(255, 255, 192));

    // Word search.
    Label1 = named(new QLabel(c), QStringLiteral("Label1"));
    Label1->setFont(labelFont);
    place(Label1, 12, 8, 206, 18);
    Text6 = named(new QLineEdit(c), QStringLiteral("Text6"));
    Text6->setFont(searchFont);
    Text6->setPalette(searchPalette);
    place(Text6, 12, 28, 206, 33);
    Command5 = button("Command5");
    // The two buttons fill the width of the box above them: 116 + 2 + 88 = 206 pixels, from 12 to
    // 218. Command6 and Command4 do the same under Text8 with 106 + 2 + 88 = 196.
    place(Command5, 12, 64, 116, 30);
    Command2 = button("Command2");
    place(Command2, 130, 64, 88, 30);

    Label2 = named(new QLabel(c), QStringLiteral("Label2"));
    Label2->setFont(labelFont);
    place(Label2, 232, 8, 196, 18);
    Text8 = named(new QLineEdit(c), QStringLiteral("Text8"));
    Text8->setFont(searchFont);
    Text8->setPalette(searchPalette);
    place(Text8, 232, 28, 196, 33);
    Command6 = button("Command6");
    place(Command6, 232, 64, 106, 30);
    Command4 = button("Command4");
    place(Command4, 340, 64, 88, 30);
    for (QPushButton *b : {Command5, Command2, Command6, Command4})
        b->setPalette(yellowButton);

    Check1 = named(new QCheckBox(c), QStringLiteral("Check1"));
    Check1->setChecked(true);
    place(Check1, 442, 10, 150, 22);
    Option1[0] = named(new QRadioButton(c), QStringLiteral("Option1_0"));
    place(Option1[0], 442, 38, 150, 22);
    Option1[1] = named(new QRadioButton(c), QStringLiteral("Option1_1"));
    place(Option1[1], 442, 64, 150, 22);
    // Radio buttons with the same parent exclude each other, so checking this one leaves
    // Option1[0] unchecked. showWord() reads Option1[0] alone, and so the window starts with the
    // radicals switched off.
    Option1[1]->setChecked(true);
    Command3 = button("Command3");
    place(Command3, 594, 10, 178, 36);
    Command1 = button("Command1");
    place(Command1, 594, 56, 178, 36);

    startupStep("main window: search controls");
    // Result line and pinyin.
    Text11 = named(new QPlainTextEdit(c), QStringLiteral("Text11"));
    place(Text11, 12, 104, 760, 33);
    // The box is one line high. A scroll bar would cover most of its 33 pixels and wrapping would
    // push text out of view, so all three are turned off.
    Text11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text11->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text11->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text25 = named(new QLineEdit(c), QStringLiteral("Text25"));
    place(Text25, 12, 142, 440, 33);
    Text12 = named(new QLineEdit(c), QStringLiteral("Text12"));
    QFont pinyinFont(pinyinfont::kFamily);
    // The size is fractional, hence setPointSizeF(); 15.75 points come to 21 pixels at 96 dots per
    // inch.
    pinyinFont.setPointSizeF(15.75);
    pinyinFont.setBold(true);
    Text12->setFont(pinyinFont);
    place(Text12, 458, 142, 314, 33);

    // Character panel and the list box in the same place.
    QFont panelFont(cd1.fontName);
    // The size comes from cd1, the same values applyPanelFont() uses later, so the panel opens in
    // the font that the common dialog holds: 72 points by default.
    panelFont.setPointSizeF(cd1.fontSize);
    TextBox2 = named(new QPlainTextEdit(c), QStringLiteral("TextBox2"));
    TextBox2->setFont(panelFont);
    place(TextBox2, 12, 182, 760, 176);
    TextBox1 = named(new QPlainTextEdit(c), QStringLiteral("TextBox1"));
    // setFont() has already copied the font into TextBox2, so the object can be reused here. The
    // list box gets a quarter of the panel's size, 72 / 4 = 18 points by default.
    panelFont.setPointSizeF(cd1.fontSize / 4);
    TextBox1->setFont(panelFont);
    place(TextBox1, 12, 182, 760, 176);
    // The two boxes share one rectangle, so one of them has to be hidden for the other to be read.
    // showWord() hides this one again whenever it displays a word.
    TextBox1->hide();
    // Read-only stops typing but not setPlainText(), and the text can still be selected and
    // copied.
    for (QPlainTextEdit *box : {Text11, TextBox2, TextBox1})
        box->setReadOnly(true);
    // Created after both boxes, so it lies on top of them until showWord() clears and hides it. If
    // its picture file cannot be loaded, the label stays empty and the panel shows through.
    Image3 = named(new QLabel(c), QStringLiteral("Image3"));
    Image3->setAlignment(Qt::AlignCenter);
    // A decoration only: the wheel and the mouse reach the panel under it.
    Image3->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centers the 369 by 99 label on the panel. Integer division gives 391 / 2 = 195 and 77 / 2 =
    // 38, so it stands at 207, 220.
    place(Image3, 12 + (760 - 369) / 2, 182 + (176 - 99) / 2, 369, 99);

    startupStep("main window: panel");
    // Radical slots.
    Label6 = named(new QLabel(c), QStringLiteral("Label6"));
    Label6->setFont(labelFont);
    place(Label6, 12, 366, 760, 18);
    // The frame is created before the slots so that it lies under them; created later, it would
    // cover them and take their mouse clicks.
    Shape1 = named(new QFrame(c), QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    place(Shape1, 12, 386, 760, 88);
    // The ten slots match the sizes of rad1 and radnr. showWord() indexes both arrays by position,
    // so a display may bring at most ten radical slots.
    for (int i = 0; i < 10; ++i) {
        // The slots are 75 pixels apart. The first starts at 33 and the last at 20 + 675 + 13 =
        // 708, ending at 757, inside the frame that ends at 772.
        const int x = 20 + i * 75 + 13;
        rad1[i] = named(new QLabel(c), QStringLiteral("rad1_%1").arg(i));
        rad1[i]->setFrameShape(QFrame::Panel);
        rad1[i]->setFrameShadow(QFrame::Sunken);
        rad1[i]->setAlignment(Qt::AlignCenter);
        // A label is transparent by default; this makes each slot paint its own ground instead of
        // showing the background tile through it.
        rad1[i]->setAutoFillBackground(true);
        place(rad1[i], x, 392, 49, 49);
        radnr[i] = named(new QLineEdit(c), QStringLiteral("radnr_%1").arg(i));
        radnr[i]->setAlignment(Qt::AlignCenter);
        place(radnr[i], x, 443, 49, 25);
    }

    // Reading buttons.
    Label3 = named(new QLabel(c), QStringLiteral("Label3"));
    Label3->setFont(labelFont);
    place(Label3, 12, 488, 128, 18);
    command10 = button("command10");
    Command12 = button("Command12");
    command13 = button("command13");
    Command14 = button("Command14");
    Command15 = button("Command15");
    {
        // The order in this array is the order on the screen from left to right, which differs
        // from the order of the members in the class.
        QPushButton *readings[5] = {command10, Command12, command13, Command14, Command15};
        // Each button takes 122 pixels and a gap of 4. The last one starts at 144 + 4 * 126 = 648
        // and ends at 770, just inside the right edge at 772.
        for (int i = 0; i < 5; ++i)
            place(readings[i], 144 + i * 126, 482, 122, 30);
    }

    // Radical and stroke search.
    Label5 = named(new QLabel(c), QStringLiteral("Label5"));
    Label5->setFont(labelFont);
    place(Label5, 12, 522, 206, 18);
    Text21 = named(new QLineEdit(c), QStringLiteral("Text21"));
    place(Text21, 12, 542, 206, 30);
    shell::keepTextWhole(Text21); // a count message shows whole, its number and radical too
    Command11 = button("Command11");
    // The three search buttons follow Text21 with gaps of 6 pixels: 226 to 432, 438 to 624 and 630
    // to 772.
    place(Command11, 226, 542, 206, 30);
    Command9 = button("Command9");
    place(Command9, 438, 542, 186, 30);
    Command17 = button("Command17");
    place(Command17, 630, 542, 142, 30);

    startupStep("main window: radical slots and buttons");
    // The list area's picture names the two scripts in the window's language.
    Image3->setPixmap(QPixmap(platform::programFile(isEnglish() ? QStringLiteral("banner.gif") : QStringLiteral("bannersv.gif"))));
    startupStep("main window: banner");
    // As the client's first child the tile is at the bottom already; this keeps it there even if a
    // control is one day created before it.
    Image15->lower();

    // Design places of the visible controls, for the sizable window.
    for (QWidget *w : c->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden() || w == TextBox1)
            m_designGeometry.append({w, w->geometry()});
}

// Builds the menus with empty titles for applyCaptions() to fill. Items that belong to one twin
// leave the other twin's pointer null: autoeng and plu exist in the English window, startasv,
// svensk and pl in the Swedish one. Code that touches these has to test the pointer or the
// language first.
void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Twelve items, the clock last, share the English window's fixed width:
    // a narrower padding keeps them all in view instead of behind the bar's
    // overflow button.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }"));
    // Takes the member pointer by reference and sets it. The name goes on both the menu and its
    // action on the bar, since these are two separate objects.
    auto menu = [&](QMenu *&m, const char *name) {
        m = named(bar->addMenu(QString()), QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
    };
    // The item belongs to its menu and stands in the order of these calls. A checkable item
    // changes its mark before it emits triggered, so its handler already sees the new state.
    auto item = [](QMenu *m, const char *name, bool checkable = false) {
        QAction *a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };

    menu(file1, "file1");
    overstalltid = item(file1, "overstalltid", true);
    autoseekon = item(file1, "autoseekon", true);
    bakgrund = item(file1, "bakgrund");
    // One caption, autostart, serves whichever of these two items exists, so exactly one of them
    // must be created in each twin.
    if (isEnglish())
        autoeng = item(file1, "autoeng", true);
    else
        startasv = item(file1, "startasv", true);
    printit = item(file1, "printit");

    menu(interne, "interne");
    fel = item(interne, "fel");
    tilagg = item(interne, "tilagg");
    if (!isEnglish())
        svensk = item(interne, "svensk");
    hem = item(interne, "hem");
    ced = item(interne, "ced");
    unic = item(interne, "unic");

    menu(rs, "rs");
    forrad = item(rs, "forrad");
    tradrad = item(rs, "tradrad");

    menu(f, "f");
    fonter = item(f, "fonter");

    menu(che, "che");
    teed = item(che, "teed");

    menu(p, "p");
    pinedit = item(p, "pinedit");

    menu(auto_, "auto");
    autol = item(auto_, "autol");
    ime = item(auto_, "ime");
    if (isEnglish())
        plu = item(auto_, "plu");
    else
        pl = item(auto_, "pl");

    menu(epost, "epost");
    asd = item(epost, "asd");

    menu(inl, "inl");
    inlasning = item(inl, "inlasning");

    menu(hjalp, "hjalp");
    hjalpen = item(hjalp, "hjalpen");

    menu(o, "o");
    omprodukten = item(o, "omprodukten");

    // An action placed directly on the bar, with no menu below it. It is added last so that the
    // clock stands after the menus.
    mnutime = bar->addAction(QString());
    mnutime->setObjectName(QStringLiteral("mnutime"));
}

// Needs buildControls() and buildMenus() to have run, since it uses their pointers without testing
// them, apart from the items that differ between the twins.
void MainWindow::applyCaptions()
{
    const Captions &t = isEnglish() ? kEnglish : kSwedish;
    setWindowTitle(tr8(t.window));
    Command3->setText(tr8(t.Command3));
    Command1->setText(tr8(t.Command1));
    Command2->setText(tr8(t.searchMore));
    Command4->setText(tr8(t.searchMore));
    Command5->setText(tr8(t.exactSpelling));
    Command6->setText(tr8(t.exactSpelling));
    Option1[0]->setText(tr8(t.Option1_0));
    Option1[1]->setText(tr8(t.Option1_1));
    Check1->setText(tr8(t.Check1));
    Label1->setText(tr8(t.Label1));
    Label2->setText(tr8(t.Label2));
    Label5->setText(tr8(t.Label5));
    Label6->setText(tr8(t.Label6));
    Label3->setText(tr8(t.Label3));
    command10->setText(tr8(t.command10));
    command13->setText(tr8(t.command13));
    Command15->setText(tr8(t.Command15));
    Command12->setText(tr8(t.Command12));
    Command14->setText(tr8(t.Command14));
    Command9->setText(tr8(t.Command9));
    Command11->setText(tr8(t.Command11));
    Command17->setText(tr8(t.Command17));

    file1->setTitle(tr8(t.file1));
    overstalltid->setText(tr8(t.overstalltid));
    autoseekon->setText(tr8(t.autoseekon));
    bakgrund->setText(tr8(t.bakgrund));
    (isEnglish() ? autoeng : startasv)->setText(tr8(t.autostart));
    printit->setText(tr8(t.printit));
    interne->setTitle(tr8(t.interne));
    fel->setText(tr8(t.fel));
    tilagg->setText(tr8(t.tilagg));
    // The pointer is the test here: in the English window it is null, and so is its caption in the
    // table.
    if (svensk)
        svensk->setText(tr8(t.svensk));
    hem->setText(tr8(t.hem));
    ced->setText(tr8(t.ced));
    unic->setText(tr8(t.unic));
    rs->setTitle(tr8(t.rs));
    forrad->setText(tr8(t.forrad));
    tradrad->setText(tr8(t.tradrad));
    f->setTitle(tr8(t.f));
    fonter->setText(tr8(t.fonter));
    che->setTitle(tr8(t.che));
    teed->setText(tr8(t.teed));
    p->setTitle(tr8(t.p));
    pinedit->setText(tr8(t.pinedit));
    auto_->setTitle(tr8(t.auto_));
    autol->setText(tr8(t.autol));
    ime->setText(tr8(t.ime));
    (isEnglish() ? plu : pl)->setText(tr8(t.pagelookup));
    epost->setTitle(tr8(t.epost));
    asd->setText(tr8(t.asd));
    inl->setTitle(tr8(t.inl));
    inlasning->setText(tr8(t.inlasning));
    hjalp->setTitle(tr8(t.hjalp));
    hjalpen->setText(tr8(t.hjalpen));
    o->setTitle(tr8(t.o));
    omprodukten->setText(tr8(t.omprodukten));
    // A placeholder, the same in both languages, that stands on the bar until a time is written
    // over it.
    mnutime->setText(QStringLiteral("Time"));

    // Only the Swedish window has these hints; in the English one the controls keep empty
    // tooltips.
    if (!isEnglish()) {
        Text6->setToolTip(QStringLiteral("Sök på kinesiska tecken, baserat på dess engelska översättning"));
        Text8->setToolTip(QStringLiteral("Sök kinesiska tecken baserat på dess pinyin stavning"));
        Command2->setToolTip(QStringLiteral("Sök fler ord med den översättningen"));
        Command4->setToolTip(QStringLiteral("Sök ytterligare ord med den stavningen"));
        Command5->setToolTip(QStringLiteral("Söker bara på ord med den exakta översättningen"));
        Command6->setToolTip(QStringLiteral("Bara ord med den exakta stavningen"));
        Command11->setToolTip(QStringLiteral("Ange ett radikalnummer och se alla tecken med den radikalen."));
        // In the form the hint gives, 2.3 means radical 2 with 3 further strokes. It is not a
        // decimal number.
        Command9->setToolTip(QStringLiteral("Ange radikalen och ytterligare streck i formen: 2.3"));
        Text21->setToolTip(QStringLiteral("Sök på ett teckens radikal. Skriv i formen:  2.3"));
        Command17->setToolTip(QStringLiteral("Det totala antalet streck i ett tecken"));
    }
}

// Both lists hold the same 35 controls and differ only in where the search controls stand. A new
// control that takes the focus has to be added to both, or its place in the order is left to
// chance.
void MainWindow::setTabOrder()
{
    // The English window keeps the six search controls late in its order,
    // so it opens with the focus elsewhere; the Swedish window starts in
    // the English-word box.
    QList<QWidget *> order;
    if (isEnglish()) {
        order = {Check1, Option1[0], Option1[1], Command3, Command1, Text11, Text25, Text12, TextBox2, TextBox1};
        for (QLineEdit *r : radnr)
            order << r;
        order << command10 << Command12 << command13 << Command14 << Command15 << Text21 << Command11 << Command9
              << Command17 << Command6 << Command5 << Text8 << Command4 << Command2 << Text6;
    } else {
        order = {Text6, Command2, Command5, Check1, Option1[0], Option1[1], Command3, Command1, Text8, Command4,
                 Command6, Text11, Text25, Text12, TextBox2, TextBox1};
        for (QLineEdit *r : radnr)
            order << r;
        order << command10 << Command12 << command13 << Command14 << Command15 << Text21 << Command11 << Command9
              << Command17;
    }
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back for the chain to hold. The QWidget:: prefix is required because this method hides the
    // static function of the same name. TextBox1 keeps its place while hidden; the Tab key passes
    // over it.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // In a window that is not yet shown this only marks the box, which gets the keyboard once the
    // window becomes active.
    if (!isEnglish())
        Text6->setFocus(Qt::OtherFocusReason);
}

// To be run once, after the controls and menus exist: a second run would double the connections,
// and each click would then run its handler twice.
void MainWindow::connectHandlers()
{
    // Word search.
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &MainWindow::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &MainWindow::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &MainWindow::Command6_Click);
    // Every edit by the user (pasting, cutting, deleting, undoing) resets the
    // search as a typed key does.
    connect(Text6, &QLineEdit::textEdited, this, &MainWindow::Text6_Edited);
    // textEdited is emitted for the user's changes only, not for setText(), so text that the
    // program puts in the box does not reset the search.
    connect(Text8, &QLineEdit::textEdited, this, &MainWindow::Text8_Edited);
    // QLineEdit has no signal for gaining the focus or for a mouse press, so these events are
    // caught in eventFilter(). Text21 is watched too, though its edits have no handler here.
    for (QWidget *w : {static_cast<QWidget *>(Text6), static_cast<QWidget *>(Text8), static_cast<QWidget *>(Text21)})
        w->installEventFilter(this);

    // Character panel.
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);
    // Text12 is read when the timer fires, not when it is started, so the rewrite works on
    // whatever the box holds by then.
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1_Timer);
    connect(command10, &QPushButton::clicked, this, &MainWindow::command10_Click);
    connect(Command12, &QPushButton::clicked, this, &MainWindow::Command12_Click);
    connect(command13, &QPushButton::clicked, this, &MainWindow::command13_Click);
    connect(Command14, &QPushButton::clicked, this, &MainWindow::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &MainWindow::Command15_Click);
    connect(Command9, &QPushButton::clicked, this, &MainWindow::Command9_Click);
    connect(Command11, &QPushButton::clicked, this, &MainWindow::Command11_Click);
    connect(Command17, &QPushButton::clicked, this, &MainWindow::Command17_Click);

    // Timers of the shell.
    connect(Timer2, &QTimer::timeout, this, &MainWindow::Timer2_Timer);
    // A second way into the same handler beside the timer's own signal, so Timer2_Timer() must not
    // assume that a timeout called it. The lambda holds a plain pointer to this window and must
    // not be run after the window is gone.
    lookup::followClipboard(Timer2, [this] { Timer2_Timer(); });
    connect(Timer3, &QTimer::timeout, this, &MainWindow::Timer3_Timer);

    // Menus.
    connect(overstalltid, &QAction::triggered, this, &MainWindow::overstalltid_Click);
    // triggered comes from a user's choice or trigger(), not from setChecked(), so code can set a
    // check mark without running the handler.
    connect(autoseekon, &QAction::triggered, this, &MainWindow::autoseekon_Click);
    connect(bakgrund, &QAction::triggered, this, &MainWindow::bakgrund_Click);
    // These tests match the choices in buildMenus(): only the items of this window's twin are
    // there to be connected.
    if (autoeng)
        connect(autoeng, &QAction::triggered, this, &MainWindow::autoeng_Click);
    if (startasv)
        connect(startasv, &QAction::triggered, this, &MainWindow::startasv_Click);
    connect(printit, &QAction::triggered, this, &MainWindow::printit_Click);
    connect(fel, &QAction::triggered, this, &MainWindow::fel_Click);
    connect(tilagg, &QAction::triggered, this, &MainWindow::tilagg_Click);
    if (svensk)
        connect(svensk, &QAction::triggered, this, &MainWindow::svensk_Click);
    connect(hem, &QAction::triggered, this, &MainWindow::hem_Click);
    connect(ced, &QAction::triggered, this, &MainWindow::ced_Click);
    connect(unic, &QAction::triggered, this, &MainWindow::unic_Click);
    connect(forrad, &QAction::triggered, this, &MainWindow::forrad_Click);
    connect(tradrad, &QAction::triggered, this, &MainWindow::tradrad_Click);
    connect(fonter, &QAction::triggered, this, &MainWindow::fonter_Click);
    connect(teed, &QAction::triggered, this, &MainWindow::teed_Click);
    connect(pinedit, &QAction::triggered, this, &MainWindow::pinedit_Click);
    connect(autol, &QAction::triggered, this, &MainWindow::autol_Click);
    connect(ime, &QAction::triggered, this, &MainWindow::ime_Click);
    if (plu)
        connect(plu, &QAction::triggered, this, &MainWindow::plu_Click);
    if (pl)
        connect(pl, &QAction::triggered, this, &MainWindow::pl_Click);
    connect(asd, &QAction::triggered, this, &MainWindow::asd_Click);
    connect(inlasning, &QAction::triggered, this, &MainWindow::inlasning_Click);
    connect(hjalpen, &QAction::triggered, this, &MainWindow::hjalpen_Click);
    connect(omprodukten, &QAction::triggered, this, &MainWindow::omprodukten_Click);
}

