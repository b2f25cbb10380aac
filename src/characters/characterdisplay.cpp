#include "characters/characterdisplay.h"

#include "characters/characterdatabase.h"
#include "dictionary/charcode.h"

namespace characterdisplay {

int radicalNumber(const QString &radicalText)
{
    const qsizetype stop = radicalText.left(6).indexOf(QLatin1Char('.'));
    const QString r = stop < 0 ? radicalText : radicalText.left(stop);
    bool ok = false;
    const int n = r.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 214 ? n : -1;
}

Result show(const QString &codeString, Form form, bool radicals, CharacterDatabase &db)
{
    Result out;
    std::optional<CharacterDatabase::Entry> last; // the record the view stands on after the look-ups
    const QString codes = codeString.trimmed();
    for (qsizetype p = 0; p + charcode::kLength <= codes.size(); p += charcode::kLength) {
        const QString piece = codes.mid(p, charcode::kLength);
        out.lastPiece = form == Form::Traditional ? piece : QString();
        const auto own = charcode::character(piece);
        if (!own)
            continue;
        const auto record = db.lookUp(piece);
        if (record)
            last = record;

        QChar shown = *own;
        // The radical slot of a simplified form comes from that form's own
        // record (电 is 102.0, not 電's 173.5); without one, from the record
        // of the character as stored.
        std::optional<CharacterDatabase::Entry> slotRecord = record;
        if (record && form == Form::Simplified) {
            if (const auto simplified = charcode::character(record->simplified)) {
                shown = *simplified;
                if (*simplified != *own) {
                    if (const auto simplifiedRecord = db.lookUp(charcode::CharCode(*simplified)))
                        slotRecord = simplifiedRecord;
                }
            }
        }
        out.characters += shown;

        if (radicals && out.radicalSlots.size() < kSlots) {
            RadicalSlot slot;
            if (slotRecord) {
                slot.text = slotRecord->radical;
                slot.radical = radicalNumber(slot.text);
            }
            out.radicalSlots.append(slot);
        }
    }
    // One move for the whole word: the view ends on the last record found,
    // as a find per character would leave it.
    if (last)
        db.moveTo(*last);
    return out;
}

} // namespace characterdisplay
