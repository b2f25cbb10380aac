#pragma once
#include "platform/uilanguage.h"
#include "shell/closingstep.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QFrame;

// The language-choice window shown at start: borderless, centred, with the
// program's name, the maker, the version line and "English" / "Svenska".
// When the settings ask for it, its load opens a main window by itself and
// the window itself never appears.
class StartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartWindow(QWidget *parent = nullptr);

    // Runs the load and then shows the window unless the load unloaded it.
    void showStart();
    // Shows the window for the user's choice, without the load's reading of
    // the settings (the start has read them and found no language to start
    // by itself).
    void showChoice();
    bool isUnloaded() const { return m_closingStep.ran(); }

    QLabel *versionLabel() const { return lblversion; }
    QLabel *logoPicture() const { return picLogo; }
    QLabel *startPicture() const { return Image1; }
    QPushButton *englishButton() const { return Command1; }
    QPushButton *swedishButton() const { return Command2; }

    static QString versionText();

    // The languages whose main windows the saved settings open by themselves,
    // in the order the load opens them (Swedish, then English); none when the
    // settings file cannot be used (logged).
    static QList<UiLanguage> automaticLanguages();
    // Makes the language the chosen one and shows its main window.
    static void openMainWindow(UiLanguage language);

public slots:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(UiLanguage language);
    void unload();

    QFrame *fraMainFrame = nullptr;
    QLabel *picLogo = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblCompanyProduct = nullptr;
    QLabel *lblversion = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    shell::ClosingStep m_closingStep;
    bool m_picturesShown = false;
};

// The program's start procedure: loads the simplified pinyin index and shows
// the start window. When the saved settings choose a language by themselves,
// its main window opens and the start window, which would never show, is
// not made at all. Returns the start window (nullptr when none is shown).
StartWindow *Main();

// What the executable does between making the application object (and
// giving it its version) and running the event loop: the application's
// names, every dialog kept inside the screen, the fallback fonts, the main
// window's creator, then Main().
// Benchmarks start the program through it too.
StartWindow *StartProgram();
