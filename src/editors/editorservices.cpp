#include "editors/editorservices.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace editors {

EditorServices &editorServices()
{
    static EditorServices services;
    return services;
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
    return printer.isValid();
}

} // namespace editors
