// make_fame: writes the ten fame files the game is installed with into the
// folder given as argument. Names are our own invention; scores grow with the
// number of moths of the level. A fixed seed makes the same files every time.
#include "famefile.h"
#include "famename.h"
#include "famestore.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace {

// Nicknames of moth hunters and of the moths themselves.
const QStringList Nicknames = {
    QStringLiteral("Гроза Моли"),      QStringLiteral("Нафталин"),
    QStringLiteral("Лавандыч"),        QStringLiteral("Мухобойка"),
    QStringLiteral("Тапочек"),         QStringLiteral("Сачок"),
    QStringLiteral("Шерстяной Носок"), QStringLiteral("Бабушкин Шкаф"),
    QStringLiteral("Фонарик"),         QStringLiteral("Сверчок"),
    QStringLiteral("Тихоня"),          QStringLiteral("Зоркий Глаз"),
    QStringLiteral("Быстрая Лапа"),    QStringLiteral("Хлопушка"),
    QStringLiteral("Пылесос"),         QStringLiteral("Антимоль"),
    QStringLiteral("Кедровый Брусок"), QStringLiteral("Шубохранитель"),
    QStringLiteral("Сушёная Лаванда"), QStringLiteral("Пушистик"),
    QStringLiteral("Ёжик в Шкафу"),    QStringLiteral("Светлячок"),
    QStringLiteral("Мастер Тапка"),    QStringLiteral("Валенок"),
    QStringLiteral("Шустрик"),         QStringLiteral("Полосатик"),
    QStringLiteral("Гардероб"),        QStringLiteral("Моль-Невидимка"),
    QStringLiteral("Ночной Мотылёк"),  QStringLiteral("Кнопка"),
    QStringLiteral("Аноним"),          QStringLiteral("Старый Свитер"),
};

constexpr int Cells = 21 * 14;

// Only the engine's raw output is used: its sequence is fixed by the
// standard, unlike that of the library's distributions and shuffle.
int below(std::mt19937 &engine, int bound)
{
    return int(engine() % unsigned(bound));
}

FameTable levelTable(int level)
{
    std::mt19937 engine(1251u + unsigned(level));
    const QString digits = QString::number(level);
    const int moths = level * 9 + 9;
    const int pieces = Cells - moths;

    QStringList names = Nicknames;
    for (int last = int(names.size()) - 1; last > 0; --last)
        names.swapItemsAt(last, below(engine, last + 1));

    // Every moth scores 100 and so does every piece left at the win; the
    // best keep about half of the pieces, the tenth far fewer.
    std::array<qint64, FamePlaces> scores{};
    for (int place = 0; place < FamePlaces; ++place) {
        const int percentLeft = 55 - 4 * place + below(engine, 5) - 2;
        scores[place] = qint64(100) * (moths + pieces * percentLeft / 100);
    }
    std::sort(scores.begin(), scores.end(), std::greater<>());

    FameTable table;
    for (int place = 0; place < FamePlaces; ++place)
        table[place] = {names.at(place), digits, scores[place], QString::number(scores[place])};
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fame OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_fame: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int level = 0; level <= 9; ++level) {
        const QString digits = QString::number(level);
        const FameTable table = levelTable(level);
        const QStringList lines = fameLines(table);
        // What the game itself would make of the file must be the table.
        const FameReading reading = tableFromFameLines(lines, digits);
        const bool namesFit = std::all_of(table.begin(), table.end(), [](const FameRow &row) {
            return row.name.size() <= FameNameMaxLength;
        });
        if (!namesFit || reading.damage || reading.table != table) {
            std::fprintf(stderr, "make_fame: level %d would not read back\n", level);
            return 1;
        }
        const QString path = folder.filePath(QStringLiteral("fame") + digits);
        if (!replaceFameFile(path, encodeFameLines(lines))) {
            std::fprintf(stderr, "make_fame: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
