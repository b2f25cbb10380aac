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
    bool isUnloaded() const { return m_closingStep.ran(); }

    QLabel *versionLabel() const { return lblversion; }
    QLabel *logoPicture() const { return picLogo; }
    QLabel *startPicture() const { return Image1; }
    QPushButton *englishButton() const { return Command1; }
    QPushButton *swedishButton() const { return Command2; }

    static QString versionText();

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
// the start window. Returns the start window (nullptr once it unloaded itself).
StartWindow *Main();

// What the executable does between making the application object (and
// giving it its version) and running the event loop: the application's
// names, the fallback fonts, the main window's creator, then Main().
// Benchmarks start the program through it too.
StartWindow *StartProgram();
