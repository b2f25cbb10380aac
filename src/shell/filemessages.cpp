/*
 * Turns file results and byte counts into short texts for windows. Only Swedish is worded here:
 * fileReason() maps the problem, then the file kind or errno value, to a phrase, and any other
 * language gets r.reason() unchanged. The text for a file that is too large takes both its sizes
 * from megabytes(), so they share one rounding and the decimal comma.
 */
#include "shell/filemessages.h"

#include "shell/globals.h"

#include <cerrno>
#include <cmath>

namespace shell {

// With 1024 * 1024 bytes to the megabyte, 16777216 bytes give "16 MB" and one byte more gives
// "16.1 MB".
QString megabytes(qint64 bytes, UiLanguage language)
{
    // Rounded up to a tenth, so a size just over a limit never reads as the limit.
    QString t = QString::number(std::ceil(double(bytes) / (1024.0 * 1024.0) * 10.0) / 10.0, 'f', 1);
    // This test looks for a point, so it has to come before the point becomes a comma.
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    if (language == Swedish)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QStringLiteral(" MB");
}

QString fileReason(const platform::FileResult &r, UiLanguage language)
{
    using Problem = platform::FileResult::Problem;
    using platform::FileKind;
    if (language != Swedish)
        return r.reason();
    switch (r.problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return QStringLiteral("filen finns inte");
    case Problem::NotRegular:
        switch (r.kind) {
        case FileKind::Folder:
            return QStringLiteral("det är en mapp, inte en fil");
        case FileKind::Pipe:
            return QStringLiteral("det är en namngiven pipe, inte en vanlig fil");
        case FileKind::Device:
            return QStringLiteral("det är en enhet, inte en vanlig fil");
        case FileKind::Socket:
            return QStringLiteral("det är en socket, inte en vanlig fil");
        case FileKind::BrokenLink:
            return QStringLiteral("det är en länk till en fil som inte finns");
        case FileKind::Regular:
        case FileKind::Other:
            break;
        }
        // Regular and Other have no wording of their own and end here, as does a kind outside the
        // cases above.
        return QStringLiteral("det är ingen vanlig fil");
    case Problem::TooLarge:
        return QStringLiteral("den är %1, mer än de %2 som tillåts").arg(megabytes(r.size, Swedish),
                                                                         megabytes(r.limit, Swedish));
    case Problem::Failed:
        switch (r.error) {
        case ENOSPC:
            return QStringLiteral("disken är full");
        case EDQUOT:
            return QStringLiteral("diskkvoten är slut");
        case EACCES:
        case EPERM:
            return QStringLiteral("åtkomst nekas");
        case EROFS:
            return QStringLiteral("filsystemet är skrivskyddat");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("mappen eller filen finns inte");
        case EISDIR:
            return QStringLiteral("det är en mapp");
        case EIO:
            return QStringLiteral("läs- eller skrivfel på disken");
        case ENAMETOOLONG:
            return QStringLiteral("namnet är för långt");
        case EFBIG:
            return QStringLiteral("filen är för stor");
        case EEXIST:
            return QStringLiteral("filen finns redan");
        default:
            // An errno value without a Swedish phrase falls back to the result's own reason.
            return r.reason();
        }
    }
    return r.reason();
}

} // namespace shell
