/*
 * Tiles a picture over a window and keeps its path in two places: a global path that is read at
 * each `tile()`, and a settings field that carries it to the next start. A change first tests the
 * path and decodes the file, and only then touches the global, the window and the settings, in
 * that order. A refusal therefore returns before anything has been altered.
 */
#include "app/backgroundpicture.h"

#include "app/logging.h"
#include "platform/ansitext.h"
#include "platform/programfolder.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "shell/tiling.h"

#include <QDir>
#include <QImage>

using enum shell::SettingsField;

BackgroundPicture::BackgroundPicture(QWidget *window, UiLanguage language) : m_window(window), m_language(language) {}

void BackgroundPicture::tile() const { TileBackground(m_window, gBackgroundPath); }

void BackgroundPicture::restoreSaved() const
{
    const QString saved = gSettings.text(backgroundPicture);
    // An empty field leaves the shared path as it is, and that path is what gets tiled below.
    if (!saved.isEmpty())
        gBackgroundPath = saved;
    tile();
}

void BackgroundPicture::useFirstRunPicture() const
{
    const QString picture = platform::programFile(QStringLiteral("2.gif"));
    TileBackground(m_window, picture);
    gSettings.set(backgroundPicture, picture);
    // Nothing is returned to the caller, so a failed save is only logged; the window has been
    // tiled by then.
    if (!WriteSettingsRecord({backgroundPicture}))
        qCWarning(lcApp) << "the background picture could not be saved in" << settingsFilePath();
}

BackgroundPicture::Change BackgroundPicture::change(const QString &chosenFile) const
{
    const bool english = m_language == UiLanguage::English;
    const QString &path = chosenFile;
    const int width = SettingsRecord::width(backgroundPicture);
    // The limit is inclusive: with a width of 100, a path of 100 characters passes and one of 101
    // is refused. The path is filled in last, so a "%1" in a folder name is not taken for a
    // placeholder.
    if (path.size() > width)
        return {false, (english ? QStringLiteral("The picture's path is longer than %1 characters and cannot be saved "
                                                 "as the background. Move the picture to a folder with a shorter path "
                                                 "and choose it again.\n\n%2")
                                : QStringLiteral("Bildens sökväg är längre än %1 tecken och kan inte sparas som "
                                                 "bakgrund. Flytta bilden till en mapp med kortare sökväg och välj den "
                                                 "igen.\n\n%2"))
                           .arg(width)
                           .arg(path)};
    // A character that the ANSI text cannot hold comes back different or not at all, so the round
    // trip no longer equals the path. Saved like that, the field would name another file at the
    // next start.
    if (platform::fromAnsi(platform::toAnsi(path)) != path)
        return {false, (english ? QStringLiteral("The picture's path holds characters that the settings file cannot "
                                                 "store. Move the picture to a folder whose name uses Western letters "
                                                 "only and choose it again.\n\n%1")
                                : QStringLiteral("Bildens sökväg innehåller tecken som inställningsfilen inte kan "
                                                 "spara. Flytta bilden till en mapp med västerländska bokstäver i "
                                                 "namnet och välj den igen.\n\n%1"))
                           .arg(path)};
    // Only a regular file of a picture's size is read: a named pipe would
    // block, a device never end. Nor is an icon decoded whose image is larger
    // than an icon can be (a few kilobytes can hold thousands of pixels a side).
    QImage picture;
    platform::PictureHeader header;
    const platform::FileResult read = readPicture(path, &picture, &header);
    // A file can be read without fault and still give no image, so both are tested; the reason
    // then comes from the read or from the picture's header.
    if (!read.ok() || picture.isNull()) {
        const QString reason = !read.ok() ? read.reason(m_language) : header.reason(m_language);
        const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
        // Both values go in with one `arg` call, so a "%2" inside the path stays as it is.
        return {false, (english ? QStringLiteral("\"%1\" is not a picture that can be shown%2. The background is "
                                                 "unchanged.")
                                : QStringLiteral("\"%1\" är ingen bild som kan visas%2. Bakgrunden är oförändrad."))
                           .arg(path, why)};
    }
    // Set before `tile()`, which reads this global and takes no path of its own.
    gBackgroundPath = path;
    tile();
    gSettings.set(backgroundPicture, gBackgroundPath);
    // `taken` stays true when saving fails, because the window already shows the new picture.
    if (!WriteSettingsRecord({backgroundPicture}))
        return {true, (english ? QStringLiteral("The background is changed, but it could not be saved in \"%1\"; it "
                                                "is not kept for the next start.")
                               : QStringLiteral("Bakgrunden är ändrad men kunde inte sparas i \"%1\"; den behålls inte "
                                                "till nästa start."))
                          .arg(QDir::toNativeSeparators(settingsFilePath()))};
    return {true, QString()};
}
