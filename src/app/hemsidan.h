#pragma once
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QTextBrowser;
class QTimer;
class QToolBar;
class QUrl;
class QWidget;

// The help browser: shows the program's local help and information pages.
// A menu calls Hemsidan::showWindow() with the page's full path; the window
// opens that page when it loads. While it is open, showing it again only
// brings it to the front with the page it shows. Local pages are shown in the
// window; addresses outside the program folder's files (http, https,
// mailto, ...) are handed to the desktop's browser.
class Hemsidan : public QWidget
{
    Q_OBJECT
public:
    explicit Hemsidan(QWidget *parent = nullptr);
    ~Hemsidan() override;

    // Shows the one instance, creating and loading it first (on `page`, a
    // full path; none when empty) if needed.
    static Hemsidan *showWindow(const QString &page);
    // The instance if it is loaded.
    static Hemsidan *existing();

    // Goes to an address: a local file is shown here, anything else opens in
    // the desktop's browser. An empty address does nothing.
    void navigate(const QString &address);
    // The title of the current page, or its file name when it has none.
    QString locationName() const;

    QToolBar *tbToolBar = nullptr;
    QAction *btnBack = nullptr;
    QAction *btnForward = nullptr;
    QAction *btnStop = nullptr;
    QAction *btnRefresh = nullptr;
    QAction *btnHome = nullptr;
    QAction *btnSearch = nullptr;
    QWidget *picAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QComboBox *cboAddress = nullptr;
    QTextBrowser *brwWebBrowser = nullptr;
    QTimer *timTimer = nullptr;

public slots:
    void Form_Load(const QString &page);
    void Form_Resize();
    void timTimer_Timer();
    void tbToolBar_ButtonClick(const QString &key);
    void cboAddress_Click();
    void brwWebBrowser_DownloadComplete();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openLink(const QUrl &url);
    bool m_addressChosen = false; // the list reported the address of this Enter
};
