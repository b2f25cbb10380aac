/*
 * Finds the control library in the program folder, checks its metadata, and asks its factory for
 * one control. Each step returns early with an error text and a Problem value, so the caller gets
 * either a control or a reason.
 */
#include "thumbloader.h"

#include "logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace halvexthumb {

LoadedControl loadThumbnailControl(const QString &programFolder, QWidget *parent)
{
    LoadedControl r;
    // An absolute name: QPluginLoader would look a relative one up in its own search paths.
    const QString file = QFileInfo(QDir(programFolder).filePath(QString::fromLatin1(kFileName))).absoluteFilePath();
    r.file = file;
    // Set in advance for the failures further down; only a missing file and success replace it.
    r.problem = LoadedControl::Problem::Unusable;
    if (!QFileInfo(file).isFile()) {
        r.problem = LoadedControl::Problem::Missing;
        r.error = QCoreApplication::translate("Thumbnail", "The thumbnail control %1 is missing.").arg(file);
        qCWarning(lcThumbnail) << r.error;
        return r;
    }
    // The loader stays alive, so the library stays loaded while any control lives.
    QPluginLoader loader(file);
    // QPluginLoader reads the metadata without running code of the library, so a wrong plug-in is
    // turned away before instance() loads it.
    const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
    if (loader.metaData().value(QStringLiteral("IID")).toString() != QLatin1String(HALVEXTHUMB_FACTORY_IID)
        || meta.value(QStringLiteral("progId")).toString() != QLatin1String(kProgId)) {
        // An empty errorString() means that the file was readable as a plug-in but has another
        // identity; then the version text is shown instead.
        r.error = QCoreApplication::translate("Thumbnail", "The thumbnail control %1 cannot be used: %2")
                      .arg(file, loader.errorString().isEmpty()
                                     ? QCoreApplication::translate("Thumbnail", "it is not version %1.%2 of %3")
                                           .arg(kVersionMajor)
                                           .arg(kVersionMinor)
                                           .arg(QString::fromLatin1(kProgId))
                                     : loader.errorString());
        qCWarning(lcThumbnail) << r.error;
        return r;
    }
    // The loader's destructor does not unload the library, so the factory and its controls outlive
    // this local object.
    QObject *root = loader.instance();
    auto *factory = qobject_cast<ThumbnailFactory *>(root);
    if (!factory) {
        r.error = QCoreApplication::translate("Thumbnail", "The thumbnail control %1 cannot be used: %2")
                      .arg(file, loader.errorString());
        qCWarning(lcThumbnail) << r.error;
        return r;
    }
    // The new control belongs to parent; the caller must not delete it as its own.
    r.control = factory->createThumbnail(parent);
    if (!r.control) {
        r.error = QCoreApplication::translate("Thumbnail", "The thumbnail control %1 made no control.").arg(file);
        return r;
    }
    r.problem = LoadedControl::Problem::None;
    return r;
}

} // namespace halvexthumb
