#include "famename.h"

#include "famerow.h"
#include "windows1251.h"

#include <bitset>

namespace {

// Every character Windows-1251 has a byte for.
std::bitset<0x10000> makeHoldableCharacters()
{
    std::bitset<0x10000> holdable;
    for (int byte = 0; byte < 256; ++byte) {
        const char raw = char(byte);
        const QString decoded = decodeWindows1251(QByteArrayView(&raw, 1));
        if (decoded.size() == 1 && decoded.front().isPrint())
            holdable.set(decoded.front().unicode());
    }
    return holdable;
}

const std::bitset<0x10000> &holdableCharacters()
{
    static const std::bitset<0x10000> holdable = makeHoldableCharacters();
    return holdable;
}

// The typed text as the file can hold it, cut to the field's length in case
// it arrived by a way that bypassed the field's own limit.
QString storableName(const QString &fieldText)
{
    return withoutUnholdableCharacters(fieldText).left(FameNameMaxLength);
}

} // namespace

bool fameFileCanHold(QChar character)
{
    return holdableCharacters().test(character.unicode());
}

bool fameFileCanHold(const QString &text)
{
    for (const QChar character : text) {
        if (!fameFileCanHold(character))
            return false;
    }
    return true;
}

QString withoutUnholdableCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        if (fameFileCanHold(character))
            kept.append(character);
    }
    return kept;
}

QString hackerName()
{
    return QStringLiteral("Хакер");
}

QString nameSubmittedWithEnter(const QString &fieldText)
{
    // The separator is checked in the text as typed, so a name cannot smuggle
    // one past the rule by hiding it among characters that get dropped.
    if (fieldText.contains(FameSeparator))
        return hackerName();
    return storableName(fieldText);
}

QString nameSubmittedWithOk(const QString &fieldText)
{
    const QString name = nameSubmittedWithEnter(fieldText);
    return name.isEmpty() ? anonymousName() : name;
}
