#pragma once
#include <QHash>
#include <QPixmap>
#include <QString>

#include <array>

// The radical picture store: one picture per radical 1..214 (`radikalbild`,
// element 0 the same as element 1), showing the simplified shape for the 21
// radicals that have one, and the traditional shapes of those 21
// (`Image1`..`Image21`). The pictures are read from the program folder once,
// on first use, and kept in memory; the character panel only copies them.
//
// Files (program folder):
//   r001.gif .. r214.gif   radical n (the traditional shape for the 21)
//   rs120.gif, rs147.gif.. the simplified shape of each of the 21 radicals
// so radikalbild(n) is rsNNN.gif for the 21 and rNNN.gif for the others, and
// Image k is rNNN.gif of the k-th radical of the table.
class RadicalPictureStore
{
public:
    struct ShapePair
    {
        int radical;
        char16_t simplified;  // the shape radikalbild shows
        char16_t traditional; // the shape of Image1..Image21
    };
    // The 21 radicals with a simplified shape, in the order of Image1..Image21.
    static const std::array<ShapePair, 21> &shapePairs();
    // 1..21 when the radical is one of the 21 (its Image number), else 0.
    static int imageIndex(int radical);

    // File names, relative to the program folder.
    static QString radicalFile(int radical);          // "r085.gif"
    static QString simplifiedShapeFile(int radical);  // "rs169.gif"

    // The program-wide store, created on first use.
    static RadicalPictureStore &instance();

    // `radikalbild` (n), n = 0..214; a null picture outside that range or
    // when its file is missing.
    QPixmap radikalbild(int n);
    // `Image1`..`Image21` of the store: the traditional shape of the k-th radical.
    QPixmap image(int k);
    // The picture a radical slot shows: the traditional display takes the
    // traditional shape of the 21 radicals, otherwise radikalbild (radical).
    QPixmap slotPicture(int radical, bool traditionalDisplay);

    // Forgets the pictures (they are read again, from the current program folder).
    void clear();

private:
    RadicalPictureStore() = default;
    QPixmap load(const QString &name);
    void checkFolder();

    QString m_folder;
    QHash<QString, QPixmap> m_pictures; // by file name; a missing file is kept as a null picture
};
