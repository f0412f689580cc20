// What opening and closing the hall of fame costs on the real files: the
// walk to the table, the read, the lock and the save, for a player's own
// table beside the program; an opening of a shared table far too large for
// ten rows, which is read no further than ten rows can be; and a save over a
// damaged table, which is kept by renaming it, so that a sparse table of
// 3 GB costs what one of a line does.
#include "famesession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray tableBytes(qsizetype nameLength)
{
    QByteArray bytes;
    for (int place = 1; place <= FamePlaces; ++place)
        bytes += QByteArray(nameLength, '\xc6') + "\xae" "0\xae" +
                 QByteArray::number(1100 - place * 100) + "\xae\r\n";
    return bytes;
}

// A program folder of its own, made current, with the table of level 0.
struct ProgramFolder
{
    QTemporaryDir folder;
    QTemporaryDir data;
    QString previous = QDir::currentPath();

    ProgramFolder(const QByteArray &table, bool installed)
    {
        QDir(folder.path()).mkdir(QStringLiteral("fame"));
        QFile file(folder.filePath(QStringLiteral("fame/fame0")));
        if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size())
            std::abort();
        file.close();
        if (installed) {
            QFile marker(folder.filePath(QStringLiteral("installed")));
            if (!marker.open(QIODevice::WriteOnly))
                std::abort();
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QDir::setCurrent(folder.path());
    }
    ~ProgramFolder() { QDir::setCurrent(previous); }
};

void BM_FameOpenAndClose(benchmark::State &state)
{
    const ProgramFolder program(tableBytes(8), false);
    FameFiles tables;
    FameSession session(tables, 0);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        session.offerEntry(0, 500);
        benchmark::DoNotOptimize(session.open());
        session.submitWithOk(QStringLiteral("Вася"));
        if (session.close())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_FameOpenAndClose);

// An opening of the game's shared table: a good one, and one of ten names
// of 1.6 million characters each (16 MB).
void BM_FameOpenShared(benchmark::State &state)
{
    const ProgramFolder program(tableBytes(state.range(0)), true);
    FameFiles tables;
    FameSession session(tables, 0);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        benchmark::DoNotOptimize(session.open());
}
BENCHMARK(BM_FameOpenShared)->Arg(8)->Arg(1600000)->Unit(benchmark::kMicrosecond);

// A save over the player's damaged table of the given size (sparse): the
// table is made again and its kept copy removed outside the clock.
void BM_FameSaveOverDamaged(benchmark::State &state)
{
    const ProgramFolder program("damaged\r\n", false);
    FameFiles tables;
    FameSession session(tables, 0);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        state.PauseTiming();
        QFile::remove(QStringLiteral("fame/fame0.damaged"));
        QFile table(QStringLiteral("fame/fame0"));
        if (!table.open(QIODevice::WriteOnly) || table.write("damaged\r\n") != 9 ||
            !table.resize(state.range(0)))
            std::abort();
        table.close();
        session.open();
        state.ResumeTiming();
        if (session.close())
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_FameSaveOverDamaged)
    ->Arg(9)
    ->Arg(qint64(3) << 30)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
