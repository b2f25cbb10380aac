#pragma once
// The scene of the real-desktop tests of the program's end: a main window
// whose word processor holds typed text and is hidden, and the question
// about unsaved text as a user answers it (run by desktop-test.sh).
#include "app/mainwindow.h"
#include "desktopfixture.h"
#include "editors/kinaeditor.h"
#include "pinyinindex/pinyinindex.h"
#include "shell/globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace desktop {

struct HiddenWordProcessor
{
    QPointer<MainWindow> main;
    QPointer<Kinaeditor> editor;
    QString text; // what was typed, as the document holds it
};

// An English main window at (100, 120), its word processor opened from the
// menu, "ni hao " typed into it and the window hidden by Ctrl+Space twice
// (the first loads the traditional tables, the second hides the window).
// A step that does not happen fails the test; the caller returns then
// (QTest::currentTestFailed()).
inline void openHiddenWordProcessor(HiddenWordProcessor &scene)
{
    scene.main = new MainWindow(English);
    scene.main->Form_Load();
    scene.main->move(100, 120);
    scene.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.main.data()));
    scene.main->teed_Click();
    scene.editor = Kinaeditor::existing();
    QVERIFY(scene.editor);
    QVERIFY(QTest::qWaitForWindowExposed(scene.editor.data()));
    QVERIFY(waitPlaced(scene.editor));
    click(scene.editor->TextBox2);
    QTRY_VERIFY(scene.editor->TextBox2->hasFocus());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("ni hao ")});
    QTRY_COMPARE(scene.editor->documentText().size(), 2);
    scene.text = scene.editor->documentText();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+space")});
    QTRY_VERIFY(gTraditionalLoaded != 0);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+space")});
    QTRY_VERIFY(!scene.editor->isVisible());
    QCOMPARE(Kinaeditor::existing(), scene.editor.data());
}

// The question about unsaved text while it is up; null when it is not.
inline QMessageBox *unsavedQuestion()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->objectName() == QLatin1String("unsavedQuestion") && box->isVisible() ? box : nullptr;
}

// The question is up and the window system shows it.
inline QMessageBox *unsavedQuestionInSight()
{
    QMessageBox *box = unsavedQuestion();
    return box && box->windowHandle() && box->windowHandle()->isExposed() ? box : nullptr;
}

// Presses one of the question's buttons ("save", "discard", "cancel") with
// the real pointer.
inline void pressWithPointer(QMessageBox *box, const char *button)
{
    auto *b = box->findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        return;
    pointTo(b->mapToGlobal(b->rect().center()));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace desktop
