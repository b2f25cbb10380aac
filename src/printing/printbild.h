#pragma once
#include "printing/thumbprint.h"
#include "thumbnail/thumbidentity.h"
#include "thumbnail/thumbloader.h"

#include <QImage>
#include <QLine>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

template <typename T>
class QFutureWatcher;
namespace shell {
class WorkBeforeTheEnd;
} // namespace shell
class FolderList;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace halvexthumb {
class ThumbnailControl;
} // namespace halvexthumb

namespace printing {

// A line drawn on the window, from one point to another in twips.
struct LineShape
{
    QLine twips;
};

// The hidden file list of the window: only the folder it holds is used, as
// the folder the next rebuild shows.
class HiddenFileList
{
public:
    QString Pattern = QStringLiteral("*.bmp;*.jpg;*.gif;*.tif");
    QString path() const { return m_path; }
    // False (and the folder stays) when the folder does not exist.
    bool setPath(const QString &folder);

private:
    QString m_path;
};

// `printbild`, "Utskrifter av tecken": the captures collected so far as a
// grid of thumbnails (the thumbnail control `Thumbnail1`, driven only by
// dispatch number), with a rebuild button, a folder list to pick another
// folder, deletion of the selected picture and printing of all of them two
// to a row. One program-wide instance, modeless and without owner.
//
// Every text of the window is Swedish, and its size boxes are read-only.
// Deleting a picture outside the capture folder "temp" asks first
// ("Ja"/"Nej"); a delete the file system refuses says why. A rebuild's load
// goes on after the call that starts it (the control reads each picture on
// another thread) and keeps the rebuild, print and delete buttons off until
// it ends; closing the window during a rebuild destroys the control, which
// ends its load. The print asks through the dialog "Skriv ut tumnaglar",
// which leaves the system's default printer as it is: Cancel prints nothing,
// and the dialog's pages and copies are honoured. The pictures are read and
// printed on another thread (QtConcurrent) while the window answers, with
// rebuild, print and delete off, and the window shows the newest one; a
// close only hides the window until the print has ended, and the program's
// end waits for the print.
class PrintBild : public QWidget
{
    Q_OBJECT
public:
    ~PrintBild() override;

    // Shows the window: creates and loads it when it is not loaded, else
    // only brings it to the front. When the thumbnail control cannot be
    // loaded, the window is not created, one message says why (through
    // showMessage) and nullptr comes back.
    static PrintBild *showWindow();
    // The instance if it exists, without creating it.
    static PrintBild *existing();

    // What the window's messages go through (a failed print, a missing
    // control); tests replace it.
    static std::function<void(QWidget *parent, const QString &text)> showMessage;
    // Asks whether a picture outside the capture folder may be deleted; tests
    // replace it. askDeleteOutsideCaptures is the window's own question.
    static std::function<bool(QWidget *parent, const QString &file)> confirmDelete;
    static bool askDeleteOutsideCaptures(QWidget *parent, const QString &file);
    // What the print command says when the thumbnail control cannot be loaded.
    static QString missingControlText(halvexthumb::LoadedControl::Problem problem, const QString &file);
    // The print dialog: configures the printer and says whether to print.
    // Tests replace it.
    static std::function<bool(QWidget *parent, QPrinter &printer)> choosePrinter;

    // Design values, in twips.
    static constexpr int kClientWidth = 11205;
    static constexpr int kClientHeight = 5880;
    static constexpr int kThumbnailLeft = 120, kThumbnailTop = 120, kThumbnailWidth = 9135, kThumbnailHeight = 5535;

    // The stored properties of Thumbnail1, kept with the window's design.
    static QString storedPath() { return QStringLiteral("C:\\"); }
    static QString storedPictureFilter() { return QStringLiteral("*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg"); }

    // Controls.
    QWidget *Thumbnail1 = nullptr; // the control's widget
    QPushButton *cmdThumbSize = nullptr;
    QLineEdit *txtThumbYSize = nullptr;
    QLineEdit *txtThumbXSize = nullptr;
    LineShape Line1, Line2, Line3, Line4, Line5, Line6;
    QLabel *Label1 = nullptr;
    FolderList *Dir1 = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdPrint = nullptr;
    HiddenFileList flbSource;
    QLabel *Picture1 = nullptr; // holds each picture while it is printed

    // The control behind Thumbnail1, or nullptr once it is gone.
    halvexthumb::ThumbnailControl *thumbnail() const;
    // The page layout and count of the last print job.
    const ThumbPrintJob &printJob() const { return m_job; }
    // Whether a rebuild runs.
    bool rebuilding() const { return m_rebuilding; }
    // Whether a print job runs (the window handles its input meanwhile).
    bool printing() const { return m_print != nullptr; }

public slots:
    void Form_Load();
    void cmdThumbSize_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void Dir1_MouseDown(int button, int shift, double x, double y);

private slots:
    // The load of a rebuild has ended.
    void rebuildEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PrintBild();
    // Creates Thumbnail1 from the stored properties; false with the reason.
    bool createThumbnail(QString *error, halvexthumb::LoadedControl::Problem *problem, QString *file);
    void Form_Resize();
    void tileBackground();
    halvexthumb::DispatchResult call(qint32 id, halvexthumb::Invoke kind, const QVariantList &args = {});
    // The end of a print job: the window's controls back, and what went
    // wrong said.
    void printEnded(bool listRead, bool failed);
    void setRebuildControlsEnabled(bool enabled);
    void setPrintingControlsEnabled(bool enabled);

    halvexthumb::ThumbnailControl *m_control = nullptr;
    QPointer<QWidget> m_controlWidget;
    ThumbPrintJob m_job;
    std::unique_ptr<QPrinter> m_printer;
    bool m_rebuilding = false; // a rebuild's load runs
    bool m_loaded = false;
    bool m_displayed = false;
    QFutureWatcher<void> *m_print = nullptr; // the print job while it runs
    // Held while the print job runs: the program's end waits for it.
    std::unique_ptr<shell::WorkBeforeTheEnd> m_endWaits;
};

} // namespace printing
