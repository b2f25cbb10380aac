#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// First-run work of a main window's opening: the pending rebuilt word
// database, and the installation of the program's two fonts behind the
// marker file "font.log".
namespace firstrun {

// ---- the pending rebuilt word database ---------------------------------------

enum class PendingSwap {
    None,      // no "kinesiskBIG5kod1.db": nothing to do
    Installed, // the rebuilt file now is "kinesiskBIG5kod.db"
    Failed,    // the rebuilt file could not be put in place; it is kept for the next try
    SetAside,  // the rebuilt file is damaged: the live database stays, the file is kept as setAsideName()
};

// Puts a rebuilt word database in place: "kinesiskBIG5kod1.db" is renamed
// over "kinesiskBIG5kod.db" in one step, so the live file is always either
// the old or the new database, never a half-copied one. Only a file that
// passes the word database's check goes in place (a short one for the file
// the update wrote whole and marked, a look at every page for any other,
// dictupdate::checkRebuiltDatabase); a damaged one is renamed
// once to setAsideName() (SetAside, with the reason in `problem`), so it is
// neither used nor tried again. A replace that fails (Failed, the reason in
// `problem` and the log) leaves both files as they were. Stale temporary
// files of a killed update are removed first.
PendingSwap installPendingWordDatabase(QString *problem = nullptr);

// The name under which a damaged rebuilt word database is kept.
inline QString setAsideName() { return QStringLiteral("kinesiskBIG5kod1-damaged.db"); }

// ---- the font marker ------------------------------------------------------------

// The first item of "font.log": leading blanks skipped, then a double-quoted
// text up to its closing quote, or else the text up to the first comma or
// line end. Empty optional when the file is missing or unreadable.
std::optional<QString> readFontLogItem();
// True when the marker's first item is exactly "nej" (letter case counts).
bool fontInstallationRequested();
// Writes the marker of a finished installation: "Ja" in double quotes, CR LF.
bool writeFontsInstalledMarker();

// ---- installing the fonts -------------------------------------------------------

// The two font files of the program folder and their family names.
inline const QStringList &programFontFiles()
{
    static const QStringList files{QStringLiteral("pyserif.ttf"), QStringLiteral("MSSONG.ttf")};
    return files;
}

// The user's font folder: $XDG_DATA_HOME/fonts, by default ~/.local/share/fonts.
QString userFontFolder();

struct FontInstallResult
{
    QStringList installed;
    QStringList problems; // one readable line per failed step
    bool ok() const { return problems.isEmpty(); }
};

// Copies each named font file of the program folder into the font folder
// (replacing an older copy), asks fontconfig to refresh that folder when
// fc-cache exists, and registers the fonts in the running program.
FontInstallResult installFonts(const QStringList &files = programFontFiles(),
                               const QString &fontFolder = userFontFolder());

// Registers the program folder's fonts in the running program when their
// families are not known to it (a marker that says "installed" on a machine
// whose user font folder lacks them).
// Also makes both fall back to the system's CJK font for the glyphs they lack.
void ensureProgramFontsRegistered();

// Starts "Vessa.Exe" of the program folder, without a shell, when an
// executable file of that name is there; otherwise does nothing.
bool startVessa();

} // namespace firstrun
