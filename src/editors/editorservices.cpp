#include "editors/editorservices.h"

#include <QMessageBox>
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
        QMessageBox::information(parent, QStringLiteral("Print"), QStringLiteral("No printer is installed."));
        return false;
    }
    printer.setPrinterName(info.printerName());
    return printer.isValid();
}

} // namespace editors
