/*
 * Sets the program's language and gives Qt's own dialogs and buttons matching texts.
 * chooseUiLanguage stores the choice, takes out the translator of an earlier choice and, for a
 * language other than English, loads the file that qtTranslationFile finds into a new QtTexts.
 * Once that is installed, Qt asks its translate for each text, which tries the loaded file first,
 * then another context or the table kOwnSwedish. The installed translator is held in gQtTexts from
 * one call to the next.
 */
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

// One row of the table: context and source together are the key. The strings are UTF-8, so they
// are decoded with fromUtf8 when used.
struct OwnText
{
    const char *context;
    const char *source;
    const char *swedish;
};

// Texts of the print, file, font and colour dialogs that Qt's Swedish
// translation (made for older Qt) lacks; used only where it has none.
constexpr OwnText kOwnSwedish[] = {
    {"QPrintDialog", "&Print", "Skriv &ut"},
    {"QPrintDialog", "&Options >>", "&Alternativ >>"},
    {"QPrintDialog", "&Options <<", "&Alternativ <<"},
    {"QPrintDialog", "All Pages", "Alla sidor"},
    {"QPrintDialog", "Odd Pages", "Udda sidor"},
    {"QPrintDialog", "Even Pages", "Jämna sidor"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv ut till fil (PDF)"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "Write PDF file", "Skriv en PDF-fil"},
    {"QPrintWidget", "&Name:", "&Namn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plats:"},
    {"QPrintWidget", "Preview", "Förhandsvisning"},
    {"QPrintWidget", "Type:", "Typ:"},
    {"QPrintWidget", "Output &file:", "Utdata&fil:"},
    {"QPrintSettingsOutput", "Pages", "Sidor"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Ange sidor eller intervall åtskilda med kommatecken. Ett intervall anges med två tal och ett bindestreck "
     "emellan. Till exempel skriver 3,5-7,9 ut sidorna 3, 5, 6, 7 och 9."},
    {"QPrintSettingsOutput", "Current Page", "Aktuell sida"},
    {"QPrintSettingsOutput", "Page Set:", "Sidurval:"},
    {"QPrintSettingsOutput", "Output Settings", "Utskriftsinställningar"},
    {"QPrintSettingsOutput", "Copies:", "Kopior:"},
    {"QPrintSettingsOutput", "Reverse", "Omvänd ordning"},
    {"QPrintSettingsOutput", "Color Mode", "Färgläge"},
    {"QPrintSettingsOutput", "Color", "Färg"},
    {"QPrintSettingsOutput", "Grayscale", "Gråskala"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Dubbelsidig utskrift"},
    {"QPrintSettingsOutput", "Off", "Av"},
    {"QPrintSettingsOutput", "Long side binding", "Bindning längs långsidan"},
    {"QPrintSettingsOutput", "Short side binding", "Bindning längs kortsidan"},
    {"QPrintSettingsOutput", "Options", "Alternativ"},
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "Go back", "Gå bakåt"},
    {"QFileDialog", "Go forward", "Gå framåt"},
    {"QFileDialog", "Go to the parent directory", "Gå till mappen ovanför"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "Change to list view mode", "Visa som lista"},
    {"QFileDialog", "Change to detail view mode", "Visa med detaljer"},
    {"QFileDialog", "Sidebar", "Sidopanel"},
    {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    {"QColorDialog", "Select Color", "Välj färg"},
    {"QColorDialog", "&Pick Screen Color", "&Hämta färg från skärmen"},
    {"QFontDatabase", "Any", "Alla"},
    {"QFontDatabase", "Italic", "Kursiv"},
    {"QFontDatabase", "Oblique", "Lutande"},
};

// Qt's own texts from Qt's translation. Qt 6 asks for the standard buttons'
// texts in the context "QPlatformTheme" (and "QGnomeTheme" on a GNOME
// desktop); a translation made for older Qt holds the same texts under
// "QDialogButtonBox" only, where they are taken from then. What it lacks
// of the dialogs' texts comes from the table above.
class QtTexts : public QTranslator
{
public:
    // Falls back step by step; a null result tells Qt that this translator has no text, and with
    // no other translator to answer, the English source is shown.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        // A text from the file wins over the table. The null test also protects the string
        // comparisons below.
        if (!text.isEmpty() || !context || !sourceText)
            return text;
        // The same source text is looked up again under the older context. The result is returned
        // even when it is empty, so the table is not searched for these two contexts.
        if (qstrcmp(context, "QPlatformTheme") == 0 || qstrcmp(context, "QGnomeTheme") == 0)
            return QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
        // Both strings must match exactly, with "&" and punctuation: "QPrintDialog" with "&Print"
        // gives "Skriv &ut", but "Print" without the "&" would find no row. The disambiguation and
        // n play no part here.
        for (const OwnText &own : kOwnSwedish)
            if (qstrcmp(context, own.context) == 0 && qstrcmp(sourceText, own.source) == 0)
                return QString::fromUtf8(own.swedish);
        return text;
    }
};

// Owns the installed translator, since Qt keeps just a bare pointer to it; null while none is
// installed.
std::unique_ptr<QtTexts> gQtTexts;
// Set at the first failed load, so that later language changes don't repeat the warning.
bool gMissingLogged = false;

} // namespace

QString qtTranslationFile(UiLanguage language)
{
    // An empty result means no file: here because none is looked for, at the end because none was
    // found.
    if (language != Swedish)
        return QString();
    // "qt_sv.qm" holds Qt's texts, or names the files that do (such as
    // "qtbase_sv.qm"), which it then loads itself.
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The order matters: qt_sv.qm is preferred, and qtbase_sv.qm is taken if the first is not a
    // file in the folder.
    for (const QString &name : {QStringLiteral("qt_sv.qm"), QStringLiteral("qtbase_sv.qm")})
        if (QFileInfo(folder.filePath(name)).isFile())
            return folder.filePath(name);
    return QString();
}

void chooseUiLanguage(UiLanguage language)
{
    // Stored before any loading, so the program's own language holds even if Qt's texts cannot be
    // loaded.
    gUiLanguage = language;
    // The old translator must be removed from Qt before it is destroyed. This also runs for
    // English, which is how a change from Swedish brings back Qt's built-in texts.
    if (gQtTexts) {
        QCoreApplication::removeTranslator(gQtTexts.get());
        gQtTexts.reset();
    }
    const QString file = qtTranslationFile(language);
    // English needs no translator, and its empty file name must not reach the warning below.
    if (language == English)
        return;
    auto texts = std::make_unique<QtTexts>();
    // If the file is missing or unreadable, the texts of kOwnSwedish are not used either, because
    // they are reached through an installed QtTexts.
    if (file.isEmpty() || !texts->load(file)) {
        // exchange returns the old value: false the first time, which logs, and true from then on.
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
    // Ownership moves to gQtTexts after a successful install; otherwise texts is destroyed on
    // return and gQtTexts stays null.
    if (QCoreApplication::installTranslator(texts.get()))
        gQtTexts = std::move(texts);
}

} // namespace shell
