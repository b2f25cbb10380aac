#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A borderless capture window: one large text box `TextBox1` fills it, and
// its capture (`cmdCaptureActive_Click`) pictures the window as it shows the
// box, saves the picture as the next capture file "temp/<number>.bmp" of the
// program folder and closes the window. Printing by screen capture prints
// such pictures. The word processor's window is `printpage2`
// (CaptureWindow::printpage2()); the main windows' `printpage` is of the same make.
class CaptureWindow : public QWidget
{
    Q_OBJECT
public:
    // name: the window's objectName; clientSize in pixels; centred: shown
    // centred on the screen (else where the window system puts it).
    CaptureWindow(const QString &name, QSize clientSize, bool centred);
    ~CaptureWindow() override;

    // The word processor's capture window: 562 × 400 pixels, centred; its one
    // instance is created hidden on first use and again after a capture.
    static CaptureWindow *printpage2();
    // That instance if it is loaded, without creating it.
    static CaptureWindow *existingPrintpage2();

    struct Capture
    {
        bool captured = false; // a picture was taken and saved
        QString file;          // the capture file written
        int number = -1;       // its number
        QImage picture;
        QString problem;       // why nothing was captured or saved
    };

    // The capture. While an earlier capture of this window still runs it
    // shows "Wait for prior operation to finish" and captures nothing.
    // Otherwise it shows the window, lets it paint, pictures it, saves the
    // picture as the first free capture file from gCaptureCount on (the
    // folder "temp" is created when missing; no earlier file is overwritten)
    // and closes the window. A capture that cannot be saved still returns
    // its picture, with the problem.
    Capture cmdCaptureActive_Click();
    bool isBusy() const { return m_busy; }

    // The file name a capture of a number gets.
    static QString captureFilePath(int number);
    // The first number from `from` on whose capture file does not exist yet.
    static int nextFreeCaptureNumber(int from);

    // Messages the window has shown, the latest last.
    const QStringList &messages() const { return m_messages; }

    QPlainTextEdit *TextBox1 = nullptr;
    QPushButton *cmdCaptureActive = nullptr; // hidden
    QLabel *PicTest = nullptr;               // hidden copy of the last picture

signals:
    // A capture was taken (and saved when file is not empty).
    void captured(const QString &file, const QImage &picture);

private:
    void showMessage(const QString &text);
    // Closes the window for good: it is deleted, and the next use of its
    // instance creates it again.
    void unload();

    bool m_centred = false;
    bool m_busy = false;
    QStringList m_messages;
};
