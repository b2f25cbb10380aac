// The clipboard look-up windows on the full generated data (offscreen):
//  - the page translator making a page of 2,000 copied characters (labels,
//    cells and traditional forms);
//  - the CEDICT window's search of "water" with its result box;
//  - the IME window's look-up of a two-character word with its result box.
//
// Usage: bench_lookupwindows <program folder>
#include "benchutil.h"
#include "lookup/kina.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

QByteArray rtfOf(const QString &text)
{
    QByteArray out = "{\\rtf1\\ansi ";
    for (QChar ch : text) {
        const int n = ch.unicode() > 32767 ? int(ch.unicode()) - 65536 : int(ch.unicode());
        out += "\\u" + QByteArray::number(n) + " ?";
    }
    return out + "}";
}

void copy(const QByteArray &rtf, const QString &text)
{
    auto *mime = new QMimeData;
    if (!rtf.isEmpty())
        mime->setData(QStringLiteral("text/rtf"), rtf);
    if (!text.isEmpty())
        mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    if (built.isEmpty())
        return 2;
    // A folder of its own: the windows write inst.ini.
    QTemporaryDir dir;
    for (const char *name : {"cedict.b5", "kinesiskBIG5kod.db", "Qordata.db", "2.gif"})
        bench::copyInto(built, dir.path(), QString::fromLatin1(name));
    platform::setProgramFolder(dir.path());
    std::printf("machine: %d cores\n", QThread::idealThreadCount());
    int status = 0;

    {
        QString text;
        const QString sample = QStringLiteral("中文學習的時候我們每天都要讀書寫字說話聽課");
        while (text.size() < 2000)
            text += sample;
        text.truncate(2000);
        const QByteArray rtf = rtfOf(text);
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
        soka->close();
    }
    {
        auto *soka2 = lookup::Soka2::instance();
        soka2->show();
        const QByteArray rtf = rtfOf(QStringLiteral("生物"));
        const auto f = bench::measure(21, [&] {
            copy(rtf, QString());
            soka2->Command1_Click();
            QCoreApplication::processEvents();
        });
        bench::print(QStringLiteral("Soka2: look-up of 生物 with its box"), f);
        soka2->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
