#pragma once
#include "dictionary/dictionaryupdate.h"

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The update window: "Start" picks a CEDICT file and rebuilds the word
// database from it into "kinesiskBIG5kod1.db" on a worker thread, showing
// how far it has got; the main window puts that file in place the next time
// it opens.
class Form4 : public QWidget
{
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);
    ~Form4() override;

    // The default instance, created (and loaded) on first use.
    static Form4 *instance();
    // Shows the default instance as an ordinary window and brings it to the front.
    static void showDefault();

    QPlainTextEdit *text1 = nullptr;  // "Ready!" when the update ends
    QPushButton *Command1 = nullptr;  // "Start"
    QLabel *Label1 = nullptr;         // the instructions
    QProgressBar *progress = nullptr; // how far the update has got

    // Picks the CEDICT file (the file dialog `cd1`); an empty text is Cancel.
    // Tests replace it.
    std::function<QString()> chooseFile;

    // Starts the update of a chosen file on a worker thread; false when one
    // is running already.
    bool startUpdate(const QString &cedictFile);
    bool isRunning() const { return m_update != nullptr; }

    static QString instructions();

public slots:
    void Form_Load();
    void Command1_Click();

signals:
    void updateFinished(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void finish(const dictupdate::Result &result);
    void stopAndWait();

    QString m_startFolder; // the dialog's start folder
    QFutureWatcher<dictupdate::Result> *m_update = nullptr; // the running update
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
