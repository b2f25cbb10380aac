/*
 * Builds the update window at a fixed size and runs the dictionary rebuild on a Qt Concurrent
 * thread while the window stays responsive. A click passes the chosen file to startUpdate, whose
 * worker sends progress and its result back through a QFutureWatcher; finish then shows the
 * outcome and emits updateFinished. A non-null m_update is what counts as "running", and m_cancel
 * is the flag shared with the worker. Closing or destroying the window goes through stopAndWait,
 * so no worker outlives it.
 */
#include "dictionary/form4.h"

#include "shell/defaultinstance.h"
#include "shell/geometrykeeper.h"
#include "shell/textfit.h"
#include "shell/tiling.h"

#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {


// Takes position and size in twips, relative to the parent widget.
void place(QWidget *w, int left, int top, int width, int height)
{
    using platform::twipsToPixels;
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

QString Form4::instructions()
{
    return QStringLiteral(
               "To update the database with the latest Cedict file, do like this: Download the file from our "
               "homepage. (use the link from the menu \"Internet\"). Download the Big five code!  Press the "
               "\"Start\" button. Look for the file (Cedict.b5) and select it. Now the update starts. On a slow "
               "computer it can take a while. On a Pentium III 450 MHz it takes about 20 minutes! When it is done, "
               "the textbox will have the text \"Ready!\". That's all, now your database is updated and ready to "
               "use. Close the window and restart the software. The database in this software are from start from "
               "the Cedict file of 10 januari 2000.");
}


Form4::Form4(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form4"));
    shell::GeometryKeeper::keep(this);
    setWindowTitle(QStringLiteral("Update with the latest cedict file, BIG5 cod"));
    // Closing destroys the window, so a pointer to it must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The designed inner area, with one row more for the progress bar.
    setFixedSize(platform::twipsToPixels(6630), platform::twipsToPixels(6540 + 495));

    text1 = new QPlainTextEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(27.75);
    big.setBold(true);
    text1->setFont(big);
    text1->setReadOnly(true);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(text1, 240, 120, 6255, 855);

    Command1 = new QPushButton(QStringLiteral("Start"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    QFont button(QStringLiteral("Arial"));
    button.setPointSizeF(24);
    button.setBold(true);
    Command1->setFont(button);
    QPalette yellow = Command1->palette();
    yellow.setColor(QPalette::Button, QColor(255, 255, 192));
    Command1->setPalette(yellow);
    Command1->setAutoFillBackground(true);
    place(Command1, 1440, 1080, 3615, 975);

    Label1 = new QLabel(instructions(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSizeF(13.5);
    Label1->setFont(small);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 64));
    Label1->setPalette(blue);
    place(Label1, 0, 2160, 6495, 4695);
    // The text keeps clear of the window's edges, in line with the box and
    // the progress bar, and shows whole.
    Label1->setContentsMargins(platform::twipsToPixels(240), 0, platform::twipsToPixels(120), 0);
    shell::keepTextWhole(Label1);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    // The same 0 to 1000 scale as the promise's range in startUpdate, whose values go to the bar
    // unconverted.
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setTextVisible(true);
    progress->setFormat(QString());
    place(progress, 240, 6540 + 60, 6150, 330);

    // The start folder is read when the dialog opens, so it may be set after construction, as
    // Form_Load does.
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), m_startFolder, QStringLiteral("Cedict files (*.b5)"));
    };
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
}

// Covers a window deleted without a close event; after closeEvent has run, m_update is null and
// this returns at once.
Form4::~Form4() { stopAndWait(); }

Form4 *Form4::instance()
{
    return shell::DefaultInstance<Form4>::getLoaded();
}

void Form4::showDefault()
{
    shell::bringBack(instance());
}

void Form4::Form_Load()
{
    TileBackground(this, platform::programFile(QStringLiteral("2.gif")));
    m_startFolder = platform::programFolder();
}

void Form4::Command1_Click()
{
    if (isRunning())
        return;
    // An unset chooseFile counts as Cancel.
    const QString file = chooseFile ? chooseFile() : QString();
    if (file.isEmpty())
        return; // Cancel changes nothing
    startUpdate(file);
}

bool Form4::startUpdate(const QString &cedictFile)
{
    // Checked again here because this can be called directly, and because the file dialog runs its
    // own event loop after the check in Command1_Click.
    if (isRunning())
        return false;
    text1->clear();
    Command1->setEnabled(false);
    progress->setValue(0);
    // QProgressBar replaces %p with the percentage, so a value of 250 reads "Reading 25%".
    progress->setFormat(QStringLiteral("Reading %p%"));

    const dictupdate::Options options = dictupdate::programFolderOptions(cedictFile);
    // The worker holds its own reference to the flag, so resetting m_cancel never leaves it with a
    // dangling pointer.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_update = new QFutureWatcher<dictupdate::Result>(this);
    // Both connections are made before setFuture, so that no signal of a quickly ending update is
    // missed.
    connect(m_update, &QFutureWatcher<dictupdate::Result>::progressValueChanged, progress, &QProgressBar::setValue);
    connect(m_update, &QFutureWatcher<dictupdate::Result>::finished, this, [this] {
        const dictupdate::Result result = m_update->future().result();
        // The watcher is still emitting this signal, so it must not be deleted directly. m_update
        // is cleared before finish, so a slot on updateFinished sees isRunning() false and may
        // start another update.
        m_update->deleteLater();
        m_update = nullptr;
        finish(result);
    });
    // Options and flag are captured by value: the worker touches no member of the window and
    // reports only through the promise.
    m_update->setFuture(QtConcurrent::run([options, cancel](QPromise<dictupdate::Result> &promise) {
        promise.setProgressRange(0, 1000);
        promise.addResult(dictupdate::run(
            options,
            [&promise](qint64 done, qint64 total) {
                // Thousandths of the file: 512000 of 2048000 bytes gives 250. The product is taken
                // in 64 bits before narrowing to int, and an empty total counts as complete
                // instead of dividing by zero.
                promise.setProgressValue(total > 0 ? int(done * 1000 / total) : 1000);
            },
            cancel.get()));
    }));
    return true;
}

// Runs on the window's thread, from the watcher's finished signal, and makes the window ready for
// another start whatever the result.
void Form4::finish(const dictupdate::Result &result)
{
    m_cancel.reset();
    Command1->setEnabled(true);
    if (result.ok()) {
        text1->setPlainText(QStringLiteral("Ready!"));
        progress->setValue(progress->maximum());
        // English digit grouping whatever the system locale: 123456 entries show as "123,456
        // words".
        QString summary = QStringLiteral("%1 words").arg(QLocale(QLocale::English).toString(result.entries));
        if (result.damagedLines > 0)
            summary += QStringLiteral(", %1 lines with damaged characters").arg(result.damagedLines);
        progress->setFormat(summary);
    } else {
        text1->setPlainText(QStringLiteral("Not updated"));
        progress->setValue(0);
        progress->setFormat(QString());
        // A cancelled update gets no message box, only "Not updated".
        if (result.status != dictupdate::Result::Status::Cancelled) {
            auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), result.message, QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("updateError"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, so updateFinished goes out while the box is still showing.
            box->open();
        }
    }
    emit updateFinished(result.ok());
}

// Blocks the window's thread until the worker has returned. The flag is set first, else the wait
// would last for the rest of the rebuild. An update stopped here emits no updateFinished, even if
// it had completed and only its report was pending.
void Form4::stopAndWait()
{
    if (!m_update)
        return;
    if (m_cancel)
        m_cancel->store(true);
    // The update ends at its next step once it is cancelled; its end is not
    // reported to a window that is going away.
    m_update->disconnect(this);
    m_update->waitForFinished();
    // Direct deletion is fine here, as this does not run from one of the watcher's own signals.
    delete m_update;
    m_update = nullptr;
    m_cancel.reset();
}

void Form4::closeEvent(QCloseEvent *event)
{
    // Closing stops a running update; the word database stays as it was.
    stopAndWait();
    QWidget::closeEvent(event);
}
