#include "cellspeech.h"

#include "rules.h"

#include <QStringList>

namespace {

// The subject form names the cell; the object form follows "Уничтожит:".
QString codeSpeech(CellCode code, bool asObject)
{
    switch (code) {
    case CellCode::No:
        return asObject ? QStringLiteral("пустую клетку") : QStringLiteral("пусто");
    case CellCode::U:
        return asObject ? QStringLiteral("стрелку вверх") : QStringLiteral("стрелка вверх");
    case CellCode::D:
        return asObject ? QStringLiteral("стрелку вниз") : QStringLiteral("стрелка вниз");
    case CellCode::L:
        return asObject ? QStringLiteral("стрелку влево") : QStringLiteral("стрелка влево");
    case CellCode::R:
        return asObject ? QStringLiteral("стрелку вправо") : QStringLiteral("стрелка вправо");
    case CellCode::A:
        return QStringLiteral("стрелки во все стороны");
    case CellCode::E:
        return QStringLiteral("моль");
    }
    return {};
}

// Russian counts take one of three forms: 1 моль, 2 моли, 5 молей.
QString counted(int count, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char16_t *form = many;
    if (last == 1 && lastTwo != 11)
        form = one;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        form = few;
    return QString::number(count) + u' ' + QString::fromUtf16(form);
}

QString moths(int count)
{
    return counted(count, u"моль", u"моли", u"молей");
}

QString pieces(int count)
{
    return counted(count, u"зибрунок", u"зибрунка", u"зибрунков");
}

} // namespace

QString pieceSpeech(CellCode code)
{
    return codeSpeech(code, false);
}

QString placeSpeech(Cell cell)
{
    return QStringLiteral("столбец %1, строка %2").arg(cell.c + 1).arg(cell.r + 1);
}

QString columnSpeech(int column)
{
    return QStringLiteral("Столбец %1").arg(column + 1);
}

QString rowSpeech(int row)
{
    return QStringLiteral("Строка %1").arg(row + 1);
}

QString targetsSpeech(const Board &board, Cell cell)
{
    const Targets targets = targetsOf(board.at(cell), cell);
    if (targets.count == 0)
        return QStringLiteral("Нажатие ничего не уничтожит");
    QStringList destroyed;
    for (const Cell target : targets.list())
        destroyed.append(codeSpeech(board.at(target), true) + QStringLiteral(" (") +
                         placeSpeech(target) + u')');
    return QStringLiteral("Уничтожит: ") + destroyed.join(QStringLiteral("; "));
}

QString pressOutcomeSpeech(const Board &before, const Board &after)
{
    // Pieces and moths only ever leave the board, so the differences are
    // what the press destroyed, the bonus sweep of a won game included.
    const int mothsDestroyed = before.mothCount() - after.mothCount();
    const int piecesDestroyed = before.pieceCount() - after.pieceCount();
    QStringList destroyed;
    if (mothsDestroyed > 0)
        destroyed.append(moths(mothsDestroyed));
    if (piecesDestroyed > 0)
        destroyed.append(pieces(piecesDestroyed));
    const QString said = destroyed.isEmpty()
                             ? QStringLiteral("Ничего не уничтожено")
                             : QStringLiteral("Уничтожено: ") + destroyed.join(QStringLiteral(" и "));
    // What is left is said in full, a zero included: it is what decides the game.
    return said + QStringLiteral(". Осталось: ") + moths(after.mothCount()) +
           QStringLiteral(" и ") + pieces(after.pieceCount());
}
