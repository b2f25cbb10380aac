#include "shell/qttexts.h"

#include "shell/globals.h"
#include "shell/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <utility>

namespace shell {

namespace {

// Qt's own texts from Qt's translation. Qt 6 asks for the standard buttons'
// texts in the context "QPlatformTheme" (and "QGnomeTheme" on a GNOME
// desktop); a translation made for older Qt holds the same texts under
// "QDialogButtonBox" only, where they are taken from then.
class QtTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context
            && (qstrcmp(context, "QPlatformTheme") == 0 || qstrcmp(context, "QGnomeTheme") == 0))
            text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
        return text;
    }
};

std::unique_ptr<QtTexts> gQtTexts;
bool gMissingLogged = false;

} // namespace

QString qtTranslationFile(UiLanguage language)
{
    if (language != Swedish)
        return QString();
    // "qt_sv.qm" holds Qt's texts, or names the files that do (such as
    // "qtbase_sv.qm"), which it then loads itself.
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const QString &name : {QStringLiteral("qt_sv.qm"), QStringLiteral("qtbase_sv.qm")})
        if (QFileInfo(folder.filePath(name)).isFile())
            return folder.filePath(name);
    return QString();
}

void chooseUiLanguage(UiLanguage language)
{
    gUiLanguage = language;
    if (gQtTexts) {
        QCoreApplication::removeTranslator(gQtTexts.get());
        gQtTexts.reset();
    }
    const QString file = qtTranslationFile(language);
    if (language == English)
        return;
    auto texts = std::make_unique<QtTexts>();
    if (file.isEmpty() || !texts->load(file)) {
        if (!std::exchange(gMissingLogged, true))
            qCWarning(lcShell).noquote() << "Qt's own texts (standard buttons, the print and file dialogs) stay English:"
                                         << (file.isEmpty() ? QStringLiteral("no Swedish translation of Qt in ")
                                                                  + QDir::toNativeSeparators(QLibraryInfo::path(
                                                                      QLibraryInfo::TranslationsPath))
                                                            : QStringLiteral("the file ")
                                                                  + QDir::toNativeSeparators(file)
                                                                  + QStringLiteral(" could not be read"));
        return;
    }
    if (QCoreApplication::installTranslator(texts.get()))
        gQtTexts = std::move(texts);
}

} // namespace shell
