/*
 * Turns a radical number into a picture from the program folder and keeps each picture by file
 * name, so a file is read once per folder. The public getters choose a name and leave the reading
 * to load(), which first lets checkFolder() drop the kept pictures when the program folder has
 * changed. One static table decides both which radicals have a second shape and their image
 * numbers, so its order matters.
 */
#include "characters/radicalpicturestore.h"

#include "platform/programfolder.h"

const std::array<RadicalPictureStore::ShapePair, 21> &RadicalPictureStore::shapePairs()
{
    static const std::array<ShapePair, 21> pairs{{
        {120, u'纟', u'糸'}, {147, u'见', u'見'}, {149, u'讠', u'言'}, {154, u'贝', u'貝'},
        {159, u'车', u'車'}, {167, u'钅', u'金'}, {168, u'长', u'長'}, {169, u'门', u'門'},
        {178, u'韦', u'韋'}, {181, u'页', u'頁'}, {182, u'风', u'風'}, {183, u'飞', u'飛'},
        {184, u'饣', u'食'}, {187, u'马', u'馬'}, {195, u'鱼', u'魚'}, {196, u'鸟', u'鳥'},
        {199, u'麦', u'麥'}, {210, u'齐', u'齊'}, {211, u'齿', u'齒'}, {212, u'龙', u'龍'},
        {213, u'龟', u'龜'},
    }};
    return pairs;
}

int RadicalPictureStore::imageIndex(int radical)
{
    const auto &pairs = shapePairs();
    // Position k gives number k + 1, which leaves 0 free for "not in the table": 147 is second and
    // gives 2, while 85 gives 0.
    for (size_t k = 0; k < pairs.size(); ++k)
        if (pairs[k].radical == radical)
            return int(k) + 1;
    return 0;
}

QString RadicalPictureStore::radicalFile(int radical)
{
    return QStringLiteral("r%1.gif").arg(radical, 3, 10, QLatin1Char('0'));
}

QString RadicalPictureStore::simplifiedShapeFile(int radical)
{
    return QStringLiteral("rs%1.gif").arg(radical, 3, 10, QLatin1Char('0'));
}

RadicalPictureStore &RadicalPictureStore::instance()
{
    static RadicalPictureStore store;
    return store;
}

void RadicalPictureStore::checkFolder()
{
    const QString folder = platform::programFolder();
    if (folder != m_folder) {
        m_pictures.clear();
        m_folder = folder;
    }
}

QPixmap RadicalPictureStore::load(const QString &name)
{
    checkFolder();
    auto it = m_pictures.constFind(name);
    if (it == m_pictures.constEnd())
        it = m_pictures.insert(name, QPixmap(platform::programFile(name)));
    return it.value();
}

QPixmap RadicalPictureStore::radikalbild(int n)
{
    if (n < 0 || n > 214)
        return QPixmap();
    if (n == 0)
        n = 1;
    return load(imageIndex(n) ? simplifiedShapeFile(n) : radicalFile(n));
}

QPixmap RadicalPictureStore::image(int k)
{
    // The bound must stay equal to the table size, since k - 1 indexes the array without a check.
    if (k < 1 || k > 21)
        return QPixmap();
    return load(radicalFile(shapePairs()[k - 1].radical));
}

QPixmap RadicalPictureStore::slotPicture(int radical, bool traditionalDisplay)
{
    // Radical 169 is the eighth pair, so the traditional display gives image(8), which is
    // r169.gif; otherwise radikalbild gives rs169.gif.
    if (traditionalDisplay)
        if (const int k = imageIndex(radical))
            return image(k);
    return radikalbild(radical);
}

void RadicalPictureStore::clear()
{
    m_pictures.clear();
    m_folder.clear();
}
