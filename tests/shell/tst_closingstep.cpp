// A window's closing step: run once however the window goes, the question
// about unsaved text asked before it, and the close refused on Cancel.
#include "shell/closingstep.h"

#include <QCloseEvent>
#include <QWidget>
#include <QtTest>

namespace {

// A window as the program's windows use the helper: Form_Unload runs its
// step through run(), the close event through close().
class Window : public QWidget
{
public:
    bool hasQuestion = false;
    bool answer = true;
    int asked = 0;
    int steps = 0;
    bool closeFromStep = false;

    void Form_Unload()
    {
        m_closingStep.run([this] {
            ++steps;
            if (closeFromStep)
                close(); // a step that closes its own window runs once
        });
    }
    bool unloaded() const { return m_closingStep.ran(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!hasQuestion) {
            m_closingStep.close(event, [this] { Form_Unload(); });
            return;
        }
        m_closingStep.close(event, [this] { Form_Unload(); }, [this] {
            ++asked;
            return answer;
        });
    }

private:
    shell::ClosingStep m_closingStep;
};

} // namespace

class TestClosingStep : public QObject
{
    Q_OBJECT

private slots:
    void runsOnce()
    {
        shell::ClosingStep step;
        QVERIFY(!step.ran());
        int runs = 0;
        QVERIFY(step.run([&] { ++runs; }));
        QVERIFY(step.ran());
        QVERIFY(!step.run([&] { ++runs; }));
        QCOMPARE(runs, 1);
        QVERIFY(step.ran());
    }

    void countsAsRunFromItsStart()
    {
        shell::ClosingStep step;
        int runs = 0;
        bool ranInside = false;
        QVERIFY(step.run([&] {
            ++runs;
            ranInside = step.ran();
            QVERIFY(!step.run([&] { ++runs; }));
        }));
        QVERIFY(ranInside);
        QCOMPARE(runs, 1);
    }

    void close_data()
    {
        QTest::addColumn<bool>("unloadedBefore");
        QTest::addColumn<bool>("hasQuestion");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closeFromStep");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("steps");

        QTest::newRow("no question") << false << false << true << false << true << 0 << 1;
        QTest::newRow("no question, unloaded before") << true << false << true << false << true << 0 << 1;
        QTest::newRow("question answered yes") << false << true << true << false << true << 1 << 1;
        QTest::newRow("question refused: stays open, no step") << false << true << false << false << false << 1 << 0;
        QTest::newRow("unloaded before: no question") << true << true << false << false << true << 0 << 1;
        QTest::newRow("step closes its own window") << false << false << true << true << true << 0 << 1;
        QTest::newRow("step closes, after the question") << false << true << true << true << true << 1 << 1;
    }
    void close()
    {
        QFETCH(bool, unloadedBefore);
        QFETCH(bool, hasQuestion);
        QFETCH(bool, answer);
        QFETCH(bool, closeFromStep);
        QFETCH(bool, accepted);
        QFETCH(int, asked);
        QFETCH(int, steps);

        Window window;
        window.hasQuestion = hasQuestion;
        window.answer = answer;
        window.closeFromStep = closeFromStep;
        window.show();
        if (unloadedBefore)
            window.Form_Unload();

        QCOMPARE(window.close(), accepted);
        QCOMPARE(window.isVisible(), !accepted);
        QCOMPARE(window.asked, asked);
        QCOMPARE(window.steps, steps);
        QCOMPARE(window.unloaded(), steps > 0);

        // Closed again (the program's end after the user's close): the step
        // never runs twice, and a refused close can still go through.
        window.answer = true;
        window.show();
        QVERIFY(window.close());
        QCOMPARE(window.steps, 1);
        QVERIFY(window.unloaded());
    }
};

QTEST_MAIN(TestClosingStep)
#include "tst_closingstep.moc"
