#pragma once
#include "platform/uilanguage.h"
#include "shell/closingstep.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

// A borderless capture window: one large text box `TextBox1` fills it, and
// its capture photographs the window as it shows that text and saves the
// picture as a numbered BMP file in the folder "temp" of the program folder.
// There are two of the same make: `printpage` (what the main windows' print
// command captures) and `printpage2` (the word processor's document).
class CaptureWindow : public QWidget
{
    Q_OBJECT
public:
    QPlainTextEdit *TextBox1 = nullptr;
    QPushButton *cmdCaptureActive = nullptr; // "Screen capture", never in view

    // 0 while no capture runs in this window, 4 while one runs.
    qint32 CaptureBusy = 0;

    // The file a capture under a number goes to: temp/<number>.bmp.
    static QString captureFile(int number);
    // The folder of the capture files (created by a capture when missing).
    static QString captureFolder();

    // Captures the window and saves it; returns the file saved, or an empty
    // text when nothing was saved (a capture already running, or the picture
    // could not be written, which the user is told). The file takes the
    // number after the highest capture in the folder, and not one below
    // gCaptureCount (past 32767 the lowest free number); it is always a new
    // file, never an earlier capture or a link. The window unloads at the end
    // unless the capture was refused as busy.
    QString capture();

    // The language of the messages of a failed capture; none: that of the
    // program (gUiLanguage). The window that asks for the capture sets it.
    std::optional<UiLanguage> messageLanguage;

    // What the busy message and a failed save are shown through; tests
    // replace it.
    std::function<void(QWidget *parent, const QString &text)> showMessage;

    // How much of the text of `TextBox1`, from its start, the box shows as
    // whole lines when it shows the text from its top: the characters of the
    // lines (as the box wraps them) whose bottom is inside the box, always at
    // least the first line. The whole text when it fits.
    int wholeLinesLength() const;

    // Whether a capture has unloaded the window (it waits for its deletion).
    bool unloaded() const { return m_closingStep.ran(); }

public slots:
    // The capture, as the button and the callers start it.
    void cmdCaptureActive_Click();

signals:
    // A capture was saved to this file (before the window unloads).
    void captured(const QString &file);

protected:
    CaptureWindow(const QString &name, QSize clientSize, Qt::WindowFlags extraFlags);
    // Lets a window that a capture unloaded go before its default instance
    // is used again, so that the next use loads a fresh one.
    static void releaseUnloaded(CaptureWindow *window);
    // The picture of the window as it shows now, at one device pixel per pixel.
    void MyCapture(bool activeWindow);

private:
    QImage m_capture;
    shell::ClosingStep m_closingStep;
};

// `printpage`: 385 × 214 pixels (5775 × 3210 twips), at the window system's
// default position; the main windows' character display fills its text box.
class PrintPage : public CaptureWindow
{
    Q_OBJECT
public:
    // The program-wide instance, created hidden on first use and again after
    // a capture unloaded it.
    static PrintPage *instance();
    // The instance if it exists, without creating it.
    static PrintPage *existing();

private:
    PrintPage();
};

// `printpage2`: 562 × 400 pixels (8430 × 6000 twips), centred on the screen;
// the word processor copies its document into the text box.
class PrintPage2 : public CaptureWindow
{
    Q_OBJECT
public:
    static PrintPage2 *instance();
    static PrintPage2 *existing();

private:
    PrintPage2();
};

// Raises gCaptureCount by one, as the print commands do after a capture.
// At 32767 the counter stays where it is (a capture then takes the next free
// file number by itself); returns false in that case.
bool raiseCaptureCount();
