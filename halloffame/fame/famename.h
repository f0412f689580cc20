// Which characters a fame file can hold, and the rules that turn the text of
// the name field into the name of a new entry.
#pragma once

#include <QString>

inline constexpr int FameNameMaxLength = 15;

// True when the character has a byte in Windows-1251 and is printable: no
// line break, tab or other control character can break a fame line.
bool fameFileCanHold(QChar character);
bool fameFileCanHold(const QString &text);

// The text with every character a fame file cannot hold left out.
QString withoutUnholdableCharacters(const QString &text);

// The name that replaces any typed name containing the fame separator.
QString hackerName();

// The name submitted with Enter: an empty field stays empty (it is written
// as "Аноним" only when the table is saved).
QString nameSubmittedWithEnter(const QString &fieldText);

// The name submitted with "OK": an empty field becomes "Аноним" at once.
QString nameSubmittedWithOk(const QString &fieldText);
