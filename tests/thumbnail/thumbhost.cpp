// A small host in which a person can try the thumbnail control: pick a
// folder, show its pictures, scroll, click to select, delete.
//
// Usage: thumbhost [folder] [--program-folder DIR]
#include "thumbnail/thumbloader.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QMainWindow>

using namespace halvexthumb;

namespace {

// Loads the thumbnail control from a library at run time and drives it by dispatch numbers from a
// small window. The constructor builds the row of inputs, loads the control, gives it a stored set
// of properties and then connects the buttons. Showing a folder sends the path first, then columns
// and rows, and then starts the load; deleting asks for the file's name, then the user, then the
// control. Failures come back as results and end up in the status bar. main() takes the program
// folder and an optional start folder from the command line.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(const QString &programFolder, const QString &folder)
    {
        setWindowTitle(QStringLiteral("Thumbnail control"));
        auto *central = new QWidget(this);
        auto *col = new QVBoxLayout(central);
        auto *row = new QHBoxLayout;
        m_folder = new QLineEdit(folder, central);
        auto *browse = new QPushButton(QStringLiteral("Browse..."), central);
        m_cols = new QSpinBox(central);
        m_rows = new QSpinBox(central);
        for (QSpinBox *s : {m_cols, m_rows}) {
            // Both boxes start at 2, so the first load gives a grid of two by two unless the user
            // changes it.
            s->setRange(0, 20);
            s->setValue(2);
        }
        auto *show = new QPushButton(QStringLiteral("Show"), central);
        m_delete = new QPushButton(QStringLiteral("Delete selected"), central);
        row->addWidget(new QLabel(QStringLiteral("Folder:"), central));
        row->addWidget(m_folder, 1);
        row->addWidget(browse);
        row->addWidget(new QLabel(QStringLiteral("Columns:"), central));
        row->addWidget(m_cols);
        row->addWidget(new QLabel(QStringLiteral("Rows:"), central));
        row->addWidget(m_rows);
        row->addWidget(show);
        row->addWidget(m_delete);
        col->addLayout(row);
        setCentralWidget(central);
        statusBar()->showMessage(QStringLiteral("Right click: the file name; left click: select."));
        resize(720, 560);

        // The control's widget becomes a child of the central widget and goes away with it; this
        // window never deletes it.
        const LoadedControl loaded = loadThumbnailControl(programFolder, central);
        // Leaving early keeps m_control null and skips the connections below, so no handler that
        // uses the pointer can run.
        if (!loaded.control) {
            // One message; the rest of the window still works.
            auto *missing = new QLabel(loaded.error, central);
            missing->setWordWrap(true);
            col->addWidget(missing, 1);
            show->setEnabled(false);
            m_delete->setEnabled(false);
            return;
        }
        m_control = loaded.control;
        col->addWidget(m_control->widget(), 1);

        // The host's stored instance, as the print window keeps it.
        const MemoryPropertyBag stored{{QStringLiteral("path"), QStringLiteral("C:\\")},
                                       {QStringLiteral("picturefilter"),
                                        QStringLiteral("*.bmp;*.ico;*.rle;*.wmf;*.emf;*.gif;*.jpg")},
                                       {QStringLiteral("font"), font()}};
        // A refused property is shown but does not end the setup; the control stays in the window
        // and can still be given a folder.
        if (!m_control->ReadProperties(stored))
            statusBar()->showMessage(m_control->lastError());

        // The library is loaded at run time: its signals are bound by name.
        connect(m_control->widget(), SIGNAL(ThumbClick(short)), this, SLOT(onThumbClick(short)));
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), m_folder->text());
            // A cancelled dialog returns an empty string, and the folder typed before is then
            // kept.
            if (!d.isEmpty())
                m_folder->setText(d);
        });
        connect(show, &QPushButton::clicked, this, [this] { showFolder(); });
        connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
        // The constructor runs before main() shows the window and enters the event loop. Queuing
        // the call lets the load begin from that loop instead of inside the constructor.
        if (!folder.isEmpty())
            QMetaObject::invokeMethod(this, [this] { showFolder(); }, Qt::QueuedConnection);
    }

private slots:
    // The signal carries the thumbnail's index, and the file name is fetched from the control with
    // it.
    void onThumbClick(short nIndex)
    {
        statusBar()->showMessage(QStringLiteral("Right click on %1")
                                     .arg(m_control->dispatch(dispid::GetPicFileName, Invoke::Call, {nIndex})
                                              .value.toString()));
    }

private:
    // A successful result leaves the status bar as it is, so callers can pass each result through
    // without testing it first.
    void report(const DispatchResult &r, const QString &what)
    {
        if (!r.ok)
            statusBar()->showMessage(what + QStringLiteral(": ") + r.error);
    }

    // Driven by dispatch identifier, as the print window drives it.
    void showFolder()
    {
        // The path goes first because a refused folder ends the function here, before the grid or
        // the thumbnails are touched.
        DispatchResult r = m_control->dispatch(dispid::Path, Invoke::Put, {m_folder->text()});
        if (!r.ok)
            return report(r, QStringLiteral("Path"));
        report(m_control->dispatch(dispid::FitToCols, Invoke::Call, {m_cols->value()}), QStringLiteral("Columns"));
        report(m_control->dispatch(dispid::FitToRows, Invoke::Call, {m_rows->value()}), QStringLiteral("Rows"));
        m_delete->setEnabled(false);
        r = m_control->dispatch(dispid::ShowThumb, Invoke::Call);
        m_delete->setEnabled(true);
        if (!r.ok)
            return report(r, QStringLiteral("Show"));
        // A negative result means that the folder holds no matching picture; otherwise the value
        // is the number of pictures.
        statusBar()->showMessage(r.value.toInt() < 0 ? QStringLiteral("No pictures in this folder.")
                                                     : QStringLiteral("%1 pictures.").arg(r.value.toInt()));
    }

    void deleteSelected()
    {
        const int current = m_control->dispatch(dispid::CurrentThumbIndex, Invoke::Get).value.toInt();
        // The name is read before the delete because the control no longer gives one for the
        // thumbnail afterwards. It serves both the question and the closing message.
        const DispatchResult name = m_control->dispatch(dispid::GetPicFileName, Invoke::Call, {current});
        if (!name.ok)
            return report(name, QStringLiteral("Delete"));
        // The control asks nothing; this host does.
        if (QMessageBox::question(this, QStringLiteral("Delete"),
                                  QStringLiteral("Delete %1 from the disk?").arg(name.value.toString()))
            != QMessageBox::Yes)
            return;
        const DispatchResult r = m_control->dispatch(dispid::DeleteCurrentThumb, Invoke::Call);
        if (!r.ok)
            return report(r, QStringLiteral("Delete"));
        statusBar()->showMessage(QStringLiteral("Deleted %1.").arg(name.value.toString()));
    }

    // Null until the library has loaded. The widget tree owns the control's widget, so this is a
    // plain pointer.
    ThumbnailControl *m_control = nullptr;
    QLineEdit *m_folder;
    QSpinBox *m_cols, *m_rows;
    QPushButton *m_delete;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString programFolder = QStringLiteral(QOR_PROGRAM_DIR);
    QString folder;
    // The list is taken from the application object, which has already removed the options that Qt
    // handles itself.
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // The second condition keeps the read of the following argument inside the list. Of
        // several plain arguments the last one becomes the folder.
        if (args.at(i) == QLatin1String("--program-folder") && i + 1 < args.size())
            programFolder = args.at(++i);
        else
            folder = args.at(i);
    }
    HostWindow w(programFolder, folder);
    w.show();
    return app.exec();
}

#include "thumbhost.moc"
