// The clipboard look-up windows on the full generated data (offscreen):
//  - the page translator making a page of 2,000 copied characters (labels,
//    cells and traditional forms);
//  - pages of 2,000, 6,000 and 10,000 characters made and painted, beside
//    one widget that paints the same characters in the same cells (the
//    summary lines "page-N") and a page of one QLabel per character, each in
//    a window of the same size (made hidden, then shown once), measured in
//    the same run;
//  - the CEDICT window's search of "water" with its result box, and of a
//    simplified word in its traditional form;
//  - the IME window's look-up of a two-character word with its result box;
//  - copies of 10 MB (plain "a" without break points, plain Hangul, rich
//    text): the search, then the window shown with its result (goal: shown
//    within 1 s of the search's end).
//
// Usage: bench_lookupwindows <program folder>
#include "benchutil.h"
#include "lookup/kina.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QMimeData>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

void copy(const QByteArray &rtf, const QString &text)
{
    auto *mime = new QMimeData;
    if (!rtf.isEmpty())
        mime->setData(QStringLiteral("text/rtf"), rtf);
    if (!text.isEmpty())
        mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// The minimal page: a window of the page translator's size whose scrolling
// page holds one QLabel per character in 41-pixel cells, rows as wide as the
// window, made while hidden and shown at once, then painted. Each page is a
// new window (the old one goes first), the way such a page stays linear.
void minimalPage(std::unique_ptr<QWidget> &window, QSize size, const QString &text)
{
    window.reset();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto *area = new QScrollArea(window.get());
    area->resize(size);
    auto *grid = new QWidget;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(21.75);
    grid->setFont(font);
    const int cell = 41;
    const int perRow = std::max(1, size.width() / cell - 1);
    for (int k = 0; k < text.size(); ++k) {
        auto *label = new QLabel(text.mid(k, 1), grid);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry((k % perRow) * cell, (k / perRow) * cell, cell, cell);
    }
    grid->resize(perRow * cell, (int(text.size()) / perRow + 1) * cell);
    area->setWidget(grid);
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
}

// What a competent programmer would write instead: one widget that paints
// the characters of the page into the same 41-pixel cells, only the cells
// of the part being painted, in a scrolling area of the window's size.
class PaintedPage : public QWidget
{
public:
    PaintedPage(const QString &text, int perRow) : m_text(text), m_perRow(perRow)
    {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSizeF(21.75);
        setFont(font);
        resize(perRow * kCell, (int(text.size()) / perRow + 1) * kCell);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const QRect r = e->rect();
        const int firstRow = std::max(0, r.top() / kCell), lastRow = r.bottom() / kCell;
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = 0; col < m_perRow; ++col) {
                const qsizetype k = qsizetype(row) * m_perRow + col;
                if (k >= m_text.size())
                    return;
                p.drawText(QRect(col * kCell, row * kCell, kCell, kCell), Qt::AlignCenter, m_text.mid(k, 1));
            }
    }

private:
    static constexpr int kCell = 41;
    QString m_text;
    int m_perRow;
};

void paintedPage(std::unique_ptr<QWidget> &window, QSize size, const QString &text)
{
    window.reset();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto *area = new QScrollArea(window.get());
    area->resize(size);
    area->setWidget(new PaintedPage(text, std::max(1, size.width() / 41 - 1)));
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowRun<QApplication> run(argc, argv, platform::setProgramFolder);
    const QString &built = run.built;
    // The windows write inst.ini into the run's folder.
    for (const char *name : {"cedict.b5", "kinesiskBIG5kod.db", "Qordata.db", "2.gif"})
        bench::copyInto(built, run.folder.path(), QString::fromLatin1(name));
    std::printf("machine: %d cores\n", QThread::idealThreadCount());
    int status = 0;

    {
        const QString text = bench::chinesePage(2000);
        const QByteArray rtf = bench::rtfOf(text);
        auto *kina = lookup::Kina::instance();
        kina->show();
        copy(rtf, QString());
        const auto f = bench::measure(11, [&] {
            kina->Command4_Click();
            QCoreApplication::processEvents();
        });
        bench::print(QStringLiteral("Kina: page of %1 characters").arg(kina->labelCount), f);
        std::printf("  goal: under 200 ms: %s\n", f.median < 200000 ? "met" : "NOT MET");
        if (f.median >= 200000)
            status = 1;
        kina->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        auto *kina = lookup::Kina::instance();
        kina->show();
        QCoreApplication::processEvents();
        std::unique_ptr<QWidget> alternative;
        for (int n : {2000, 6000, 10000}) {
            const QString text = bench::chinesePage(n);
            const QByteArray rtf = bench::rtfOf(text);
            copy(rtf, QString());
            const auto program = bench::measure(5, [&] {
                kina->Command4_Click();
                kina->repaint();
                QCoreApplication::processEvents();
            }, 1);
            const auto labels = bench::measure(5, [&] { minimalPage(alternative, kina->size(), text); }, 1);
            const auto painted = bench::measure(5, [&] { paintedPage(alternative, kina->size(), text); }, 1);
            std::printf("  page of %d characters, one QLabel a character: %.0f ms (program / that %.2f)\n", n,
                        labels.median / 1000, program.median / labels.median);
            std::printf("page-%d: program %.0f ms, alternative %.0f ms, ratio %.2f\n", n, program.median / 1000,
                        painted.median / 1000, program.median / painted.median);
        }
        alternative.reset();
        kina->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        auto *soka = lookup::Soka::instance();
        soka->show();
        const auto f = bench::measure(21, [&] {
            copy({}, QStringLiteral("water"));
            soka->sub00F8();
            QCoreApplication::processEvents();
        });
        bench::print(QStringLiteral("soka: search of \"water\" with its box"), f);
        const auto simplified = bench::measure(21, [&] {
            copy({}, QStringLiteral("火车站"));
            soka->sub00F8();
            QCoreApplication::processEvents();
        });
        bench::print(QStringLiteral("soka: search of 火车站 in its traditional form"), simplified);
        soka->close();
    }
    {
        auto *soka2 = lookup::Soka2::instance();
        soka2->show();
        const QByteArray rtf = bench::rtfOf(QStringLiteral("生物"));
        const auto f = bench::measure(21, [&] {
            copy(rtf, QString());
            soka2->Command1_Click();
            QCoreApplication::processEvents();
        });
        bench::print(QStringLiteral("Soka2: look-up of 生物 with its box"), f);
        soka2->close();
    }
    {
        // Copies of 10 MB: the search or look-up, then the window painted.
        const qsizetype tenMB = 10 * 1024 * 1024;
        QString hangul;
        hangul.reserve(tenMB / 3);
        for (qsizetype i = 0; hangul.size() < tenMB / 3; ++i) // 10 MB in UTF-8
            hangul += QChar(char16_t(0xAC00 + i % 11172));
        QString chinese;
        while (bench::rtfOf(chinese).size() < 9000) // one escape is 9 bytes
            chinese += QStringLiteral("中文學習的時候");
        QByteArray rtf = bench::rtfOf(chinese);
        const QByteArray unit = rtf.mid(11, rtf.size() - 12);
        rtf = "{\\rtf1\\ansi ";
        while (rtf.size() < tenMB)
            rtf += unit;
        rtf += "}";
        struct Case
        {
            QString what;
            QByteArray rtf;
            QString text;
        };
        const Case cases[] = {
            {QStringLiteral("soka: 10 MB of \"a\""), {}, QString(tenMB, QLatin1Char('a'))},
            {QStringLiteral("soka: 10 MB of Hangul"), {}, hangul},
            {QStringLiteral("Soka2: 10 MB of rich text"), rtf, {}},
        };
        for (const Case &c : cases) {
            QWidget *w = nullptr;
            QPlainTextEdit *box = nullptr;
            std::function<void()> lookUp;
            if (c.rtf.isEmpty()) {
                auto *soka = lookup::Soka::instance();
                w = soka;
                box = soka->text1;
                lookUp = [soka] { soka->sub00F8(); };
            } else {
                auto *soka2 = lookup::Soka2::instance();
                w = soka2;
                box = soka2->TextBox1;
                lookUp = [soka2] { soka2->Command1_Click(); };
            }
            w->show();
            QCoreApplication::processEvents();
            std::vector<double> search, shown;
            for (int i = 0; i < 3; ++i) {
                copy(c.rtf, c.text);
                QElapsedTimer t;
                t.start();
                lookUp();
                search.push_back(t.nsecsElapsed() / 1000.0);
                t.start();
                QCoreApplication::processEvents();
                box->viewport()->repaint();
                shown.push_back(t.nsecsElapsed() / 1000.0);
            }
            std::sort(search.begin(), search.end());
            std::sort(shown.begin(), shown.end());
            bench::print(c.what + QStringLiteral(", search"), {search[1], search[2], search[0]});
            bench::print(c.what + QStringLiteral(", then shown"), {shown[1], shown[2], shown[0]});
            std::printf("  goal: shown within 1 s of the search's end: %s\n", shown[1] < 1e6 ? "met" : "NOT MET");
            if (shown[1] >= 1e6)
                status = 1;
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
