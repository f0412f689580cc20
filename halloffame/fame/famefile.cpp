/*
 * Turns the bytes of a fame file into a table and a table back into bytes. Reading passes through
 * decoding, splitting into lines and cutting each line into a row. Damage never stops it: the
 * first damaged line is noted and default rows fill the places left over. Writing builds the lines
 * first and encodes them afterwards. The functions share no state, so each call depends only on
 * its arguments.
 */
#include "famefile.h"

#include "famename.h"
#include "windows1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <variant>

namespace {

struct NumberedRow
{
    FameRow row;
    int line = 0;
};

// A row, or what is wrong with the line.
std::variant<FameRow, QString> cutFameLine(const QString &line)
{
    if (line.isEmpty())
        return QStringLiteral("an empty line");
    if (line.size() > FameLineLimit)
        return QStringLiteral("a line longer than a row can be");
    // A failed search passes -1 on to the next, so testing the third is enough. In "Ann®3®500®"
    // the separators are at 3, 5 and 9, which gives the level one character from 4 and the points
    // three from 6.
    const qsizetype first = line.indexOf(FameSeparator);
    const qsizetype second = first < 0 ? -1 : line.indexOf(FameSeparator, first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(FameSeparator, second + 1);
    if (third < 0)
        return QStringLiteral("fewer than three \"®\" separators");

    // A hand-edited table has blanks around its numbers ("16500 ®"); they
    // are no part of the number, and the table is not damaged by them.
    const auto number = [](QStringView field) {
        while (field.startsWith(u' '))
            field = field.sliced(1);
        while (field.endsWith(u' '))
            field.chop(1);
        return field.toString();
    };
    // Only the level and the points are trimmed; blanks in a name belong to it.
    FameRow row{line.left(first), number(QStringView(line).mid(first + 1, second - first - 1)), 0,
                number(QStringView(line).mid(second + 1, third - second - 1))};
    if (row.name.isEmpty() || row.level.isEmpty() || row.pointsText.isEmpty())
        return QStringLiteral("an empty field");
    if (!fameFileCanHold(row.name) || !fameFileCanHold(row.level) ||
        !fameFileCanHold(row.pointsText))
        return QStringLiteral("a control character in a field");
    const std::optional<qint64> points = wholePoints(row.pointsText);
    if (!points)
        return QStringLiteral("points that are not a whole number");
    row.points = *points;
    return row;
}

} // namespace

QString decodeFameText(QByteArrayView bytes)
{
    QString text;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        // The line with its end: CR LF, a lone CR or a lone LF.
        if (end < bytes.size())
            end += bytes.sliced(end).startsWith("\r\n") ? 2 : 1;
        // The line end stays in the slice, as splitFameLines needs it to find the lines again.
        const QByteArrayView line = bytes.sliced(start, end - start);
        // A byte-order mark is dropped only at the start of the file.
        QStringDecoder utf8(QStringDecoder::Utf8, start == 0 ? QStringDecoder::Flag::Default
                                                             : QStringDecoder::Flag::ConvertInitialBom);
        QString decoded = utf8.decode(line);
        text += utf8.hasError() ? decodeWindows1251(line) : decoded;
        start = end;
    }
    return text;
}

QStringList splitFameLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character != u'\r' && character != u'\n')
            continue;
        lines.append(text.sliced(start, at - start));
        // CR LF is taken as one end; otherwise "a\r\nb" would give an empty line between the two
        // and shift every later row.
        if (character == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            ++at;
        start = at + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

bool isWellFormedFameField(const QString &field)
{
    // The separator needs its own test, since it has a byte in Windows-1251 and fameFileCanHold
    // alone would let it through.
    return !field.isEmpty() && !field.contains(FameSeparator) && fameFileCanHold(field);
}

FameReading tableFromFameLines(const QStringList &lines, const QString &levelDigits)
{
    FameReading reading;
    auto noteDamage = [&reading](int line, const QString &what) {
        if (!reading.damage || line < reading.damage->line)
            reading.damage = FameDamage{line, what};
    };

    std::vector<NumberedRow> good;
    for (int line = 1; line <= FamePlaces; ++line) {
        if (line > lines.size()) {
            noteDamage(line, QStringLiteral("the line is missing"));
            break;
        }
        auto cut = cutFameLine(lines.at(line - 1));
        if (auto *row = std::get_if<FameRow>(&cut))
            good.push_back({std::move(*row), line});
        else
            noteDamage(line, std::get<QString>(cut));
    }

    const auto byPointsDescending = [](const NumberedRow &a, const NumberedRow &b) {
        return a.row.points > b.row.points;
    };
    // Equal points count as in order. For 100, 300, 200 this stops at 300, whose line must be
    // noted before the sort moves the rows.
    const auto outOfOrder = std::is_sorted_until(good.begin(), good.end(), byPointsDescending);
    if (outOfOrder != good.end()) {
        noteDamage(outOfOrder->line, QStringLiteral("points out of order"));
        std::stable_sort(good.begin(), good.end(), byPointsDescending);
    }

    // At most FamePlaces lines were cut, so the good rows fit; eight of them leave the last two
    // places with their defaults.
    reading.table = defaultFameTable(levelDigits);
    for (std::size_t place = 0; place < good.size(); ++place)
        reading.table[place] = std::move(good[place].row);
    return reading;
}

FameReading readFameTable(QByteArrayView bytes, const QString &levelDigits)
{
    const QByteArrayView budget = bytes.first(std::min(bytes.size(), FameReadBudget));
    return tableFromFameLines(splitFameLines(decodeFameText(budget)), levelDigits);
}

QStringList fameLines(const FameTable &table)
{
    QStringList lines;
    for (const FameRow &row : table) {
        // An empty name would be read back as a damaged line.
        const QString &name = row.name.isEmpty() ? anonymousName() : row.name;
        lines.append(name + FameSeparator + row.level + FameSeparator + row.pointsText +
                     FameSeparator);
    }
    return lines;
}

QByteArray encodeFameLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encodeWindows1251(line);
        bytes += "\r\n";
    }
    return bytes;
}
