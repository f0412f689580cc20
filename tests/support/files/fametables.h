// Small well-formed fame tables for the hall-of-fame tests: whose copy a
// table is shows in its names, and a won game's entry ranked into it.
#pragma once

#include <QString>
#include <QStringList>

// A table of the level whose names say whose copy it is: "owner 1" with
// 1000 points down to "owner 10" with 100.
inline QStringList tableLines(int level, const QString &owner)
{
    QStringList lines;
    for (int place = 1; place <= 10; ++place)
        lines.append(QStringLiteral("%1 %2®%3®%4®")
                         .arg(owner)
                         .arg(place)
                         .arg(level)
                         .arg(1100 - place * 100));
    return lines;
}

// The table once a win of 99999 points under "Вася" has been ranked into it.
inline QStringList withNewBest(QStringList lines, int level)
{
    lines.prepend(QStringLiteral("Вася®%1®99999®").arg(level));
    lines.removeLast();
    return lines;
}
