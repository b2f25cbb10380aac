#include "editors/editorservices.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

namespace editors {

Q_LOGGING_CATEGORY(lcEditors, "qorlexikon.editors", QtWarningMsg)

EditorServices &editorServices()
{
    static EditorServices services;
    return services;
}

bool prepareDefaultPrinter(QPrinter &printer, QWidget *parent)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Print"),
                                    QStringLiteral("No printer is installed, so nothing was printed."),
                                    QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("message"));
        box->setWindowModality(Qt::NonModal);
        box->show();
        return false;
    }
    printer.setPrinterName(info.printerName());
    return printer.isValid();
}

} // namespace editors
