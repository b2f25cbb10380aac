#include "app/startwindow.h"

#include "app/editorwiring.h"
#include "app/logging.h"
#include "app/mainwindow.h"
#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "platform/dataview.h"
#include "shell/fallbackfonts.h"
#include "pinyinindex/pinyinindex.h"
#include "shell/globals.h"
#include "shell/geometrykeeper.h"
#include "shell/mainwindowinterface.h"
#include "shell/programend.h"
#include "shell/qttexts.h"
#include "shell/settings.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QVersionNumber>

using enum shell::SettingsField;

namespace {

// A picture's place; the picture is read when the window first shows (a
// start that opens a main window by itself never reads it).
QLabel *pictureLabel(QWidget *parent, const QString &file, QSize size)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("pictureFile", file);
    return label;
}

void showPicture(QLabel *label)
{
    QPixmap pm(platform::programFile(label->property("pictureFile").toString()));
    if (!pm.isNull())
        label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QFont makeFont(const char *family, qreal points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

StartWindow::StartWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("start"));
    shell::GeometryKeeper::keep(this);
    setWindowTitle(QStringLiteral("Chinese Dictionary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(500, 330);

    fraMainFrame = new QFrame(this);
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setGeometry(8, 8, 484, 266);

    picLogo = pictureLabel(fraMainFrame, QStringLiteral("logo.gif"), QSize(81, 112));
    picLogo->move(14, 14);

    lblProductName = new QLabel(QStringLiteral("Chinese Dictionary"), fraMainFrame);
    lblProductName->setFont(makeFont("Arial Black", 20.25, true));
    lblProductName->setGeometry(108, 14, 366, 44);

    lblCompanyProduct = new QLabel(QStringLiteral("Taverlin"), fraMainFrame);
    lblCompanyProduct->setFont(makeFont("Arial", 18, true));
    lblCompanyProduct->setGeometry(108, 60, 366, 34);

    lblversion = new QLabel(QStringLiteral("Version"), fraMainFrame);
    lblversion->setFont(makeFont("Arial", 12, true));
    lblversion->setGeometry(108, 96, 366, 24);

    Image1 = pictureLabel(fraMainFrame, QStringLiteral("start.gif"), QSize(201, 108));
    Image1->move(141, 146);

    Command1 = new QPushButton(QStringLiteral("English"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(96, 284, 140, 34);
    Command2 = new QPushButton(QStringLiteral("Svenska"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(264, 284, 140, 34);

    connect(Command1, &QPushButton::clicked, this, &StartWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &StartWindow::Command2_Click);

    // Without a title bar the system's close keystroke is the only way out.
    auto *closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

QString StartWindow::versionText()
{
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("Version %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QList<UiLanguage> StartWindow::automaticLanguages()
{
    if (!ReadSettingsRecord())
        qCWarning(lcApp).noquote() << "the start window opens without the saved settings, so no language starts by "
                                      "itself:"
                                   << settingsFileProblem().reason();
    QList<UiLanguage> languages;
    const auto swedish = parseNumber(gSettings.raw(autoStartSwedish));
    if (swedish && *swedish != 0)
        languages << Swedish;
    const auto english = parseNumber(gSettings.raw(autoStartEnglish));
    if (english && *english != 0)
        languages << English;
    return languages;
}

void StartWindow::Form_Load()
{
    gBackgroundPath = platform::programFile(QStringLiteral("2.gif"));
    lblversion->setText(versionText());
    for (UiLanguage language : automaticLanguages())
        choose(language);
}

void StartWindow::showStart()
{
    Form_Load();
    if (!m_closingStep.ran())
        show();
}

void StartWindow::showChoice()
{
    lblversion->setText(versionText());
    show();
}

void StartWindow::showEvent(QShowEvent *event)
{
    if (!m_picturesShown) {
        m_picturesShown = true;
        showPicture(picLogo);
        showPicture(Image1);
    }
    QWidget::showEvent(event);
}

void StartWindow::Command1_Click() { choose(English); }
void StartWindow::Command2_Click() { choose(Swedish); }

void StartWindow::openMainWindow(UiLanguage language)
{
    // Qt's own texts (standard buttons, the print and file dialogs) follow.
    shell::chooseUiLanguage(language);
    shell::showMainWindow(language);
}

void StartWindow::choose(UiLanguage language)
{
    // The main window is shown before the start window goes, so the program
    // never sees a moment without a visible window and does not end.
    openMainWindow(language);
    unload();
}

void StartWindow::unload()
{
    m_closingStep.run([this] {
        hide();
        deleteLater();
    });
}

StartWindow *Main()
{
    LoadSimplifiedTables();
    gBackgroundPath = platform::programFile(QStringLiteral("2.gif"));
    // The load's choice, made before the start window: a start that opens a
    // main window by itself never shows the start window, so it is not made.
    const QList<UiLanguage> languages = StartWindow::automaticLanguages();
    if (!languages.isEmpty()) {
        for (UiLanguage language : languages)
            StartWindow::openMainWindow(language);
        return nullptr;
    }
    auto *start = new StartWindow;
    startupStep("start window made");
    start->showChoice();
    return start;
}

StartWindow *StartProgram()
{
    wireEditorServices();
    QApplication::setApplicationName(QStringLiteral("Qorlexikon"));
    QApplication::setOrganizationName(QStringLiteral("Taverlin"));
    // The word index is kept between runs in the user's cache folder, and
    // read from the start, beside everything else the start does, so that a
    // search entered as the main window appears need not wait for it. A
    // rebuilt word database waiting to replace the live one would make the
    // early reading useless.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        platform::DataView::setTextIndexFolder(cache + QStringLiteral("/text-index"));
    if (!QFileInfo::exists(platform::programFile(worddb::kRebuiltFile)))
        platform::DataView::readAhead(platform::programFile(worddb::kLiveFile), worddb::kTable,
                                      wordsearch::searchedFields());
    // The run ends when the last visible window closes; hidden helper windows
    // (the radical picture store, the capture window) do not keep it alive,
    // but hidden windows with a closing step (a hidden word processor, a
    // main window in the tray) run it first, and may keep the program when
    // the user cancels the question about unsaved text.
    QApplication::setQuitOnLastWindowClosed(true);
    shell::installProgramEndRule(qApp);
    // Every dialog (a message, the file, font, colour and print dialogs)
    // stays inside the screen's available area, also when it grows.
    shell::keepDialogsInside(qApp);
    // Glyphs the program's fonts lack (Hangul, rare characters) come from a system CJK font.
    shell::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
    MainWindow::registerCreator();
    return Main();
}
