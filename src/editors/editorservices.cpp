/*
 * Holds the one set of services the editor windows share and reports gaps in it. missing() lists
 * the empty ones by field name, while missingService() is for the moment a window needs one. Only
 * the printer step has a default, defined here.
 */
#include "editors/editorservices.h"

#include "editors/logging.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace editors {

EditorServices &editorServices()
{
    static EditorServices services;
    return services;
}

QStringList EditorServices::missing() const
{
    QStringList names;
    if (!showHelpPage)
        names << QStringLiteral("showHelpPage");
    if (!installPinyinFontOnFirstRun)
        names << QStringLiteral("installPinyinFontOnFirstRun");
    if (!markClipboardTextHandled)
        names << QStringLiteral("markClipboardTextHandled");
    if (!preparePrinter)
        names << QStringLiteral("preparePrinter");
    return names;
}

void missingService(const char *name)
{
    qCCritical(lcEditors, "the editor service %s was not wired at the program's start", name);
    // Compiled out when QT_NO_DEBUG is set; the call then returns, so the caller must manage
    // without the service.
    Q_ASSERT_X(false, "editors::missingService", name);
}

bool prepareDefaultPrinter(QPrinter &printer, QWidget *parent)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // No printer: the print dialog still offers printing into a PDF
        // file. Cancel prints nothing.
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("printDialog"));
        dialog.setWindowTitle(QStringLiteral("Print"));
        return dialog.exec() == QDialog::Accepted && printer.isValid();
    }
    printer.setPrinterName(info.printerName());
    // A printer name alone is no promise: false here stops the print before any painting starts.
    return printer.isValid();
}

} // namespace editors
