// The fame file format, the ranking and the name rules, over plain rows.
#include "famefile.h"
#include "famename.h"
#include "fameplace.h"
#include "fameranking.h"
#include "famestore.h"
#include "windows1251.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

#include <sys/stat.h>

namespace {

// Ten well-formed rows of level 3, N1 best; points in the order of the worked
// example, with ties at places 2-3 and 7-8.
const qint64 FixturePoints[FamePlaces] = {1000, 900, 900, 800, 700, 600, 500, 500, 400, 300};

// Places count from 1, so place 4 reads FixturePoints[3], 800; a place outside 1 to 10 would read
// past the array. The points text is the plain decimal spelling of the same number, which is what
// a reading of fixtureLines() must give back for the rows to compare equal.
FameRow fixtureRow(int place)
{
    const qint64 points = FixturePoints[place - 1];
    return {QStringLiteral("N%1").arg(place), QStringLiteral("3"), points, QString::number(points)};
}

FameTable fixtureTable()
{
    FameTable table;
    for (int place = 1; place <= FamePlaces; ++place)
        table[place - 1] = fixtureRow(place);
    return table;
}

// The fixture rows as the bytes of a file, without line ends, so that a test can damage single
// lines first and let joined() choose the end. Place 4 becomes N4, 3 and 800, with the byte 0xAE
// after each of the three fields, the last one too.
QList<QByteArray> fixtureLines()
{
    QList<QByteArray> lines;
    for (int place = 1; place <= FamePlaces; ++place) {
        const FameRow row = fixtureRow(place);
        lines.append(row.name.toLatin1() + '\xae' + row.level.toLatin1() + '\xae' +
                     row.pointsText.toLatin1() + '\xae');
    }
    return lines;
}

// The end also follows the last line, so a test of a file without a final line end has to chop it
// off again.
QByteArray joined(const QList<QByteArray> &lines, const QByteArray &end)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + end;
    return bytes;
}

// The expected table, by row names: "N4" is fixture place 4, "-" a default row.
FameTable tableOf(const QString &rowNames)
{
    FameTable table;
    // Skipping empty parts matters for the empty string: it gives no keys at all, and the loop
    // below then fills ten default rows. An empty key would instead reach fixtureRow() as place 0.
    const QStringList keys = rowNames.split(u' ', Qt::SkipEmptyParts);
    for (int place = 0; place < FamePlaces; ++place) {
        // Names missing at the end of the list count as "-", so a short list such as nine names
        // leaves the tenth row at its default.
        const QString key = keys.value(place, QStringLiteral("-"));
        // The digits after the "N" are the place, so "N10" gives fixture row 10 with its points
        // and spelling, wherever in the table it stands.
        table[place] = key == u'-' ? FameRow{QStringLiteral("Аноним"), QStringLiteral("3"), 0,
                                             QStringLiteral("0")}
                                   : fixtureRow(key.mid(1).toInt());
    }
    return table;
}

// Runs the three steps one after another: bytes to text, text to lines, lines to rows. Level "3"
// is also the level that the default rows carry, as in tableOf(). Later tests pass raw bytes to
// readFameTable() instead.
FameReading readBytes(const QByteArray &bytes)
{
    return tableFromFameLines(splitFameLines(decodeFameText(bytes)), QStringLiteral("3"));
}

QStringList namesOf(const FameTable &table)
{
    QStringList names;
    for (const FameRow &row : table)
        names.append(row.name);
    return names;
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. A few slots share their name with the function they test;
// inside the class the slot hides it, so those calls need the leading "::".
class TestFameFile : public QObject
{
    Q_OBJECT
private slots:
    void rankEntry_data()
    {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<QString>("expected"); // names after ranking, place 1 first

        // A score that ties takes over the last of the equal places and moves nobody: 900 stands
        // at places 2 and 3, so N3 goes and N4 to N10 stay where they are.
        QTest::newRow("equal to places 2 and 3 replaces place 3")
            << qint64(900LL)
            << "N1 N2 new N4 N5 N6 N7 N8 N9 N10";
        // A score that ties with no row is inserted instead: 950 goes in at place 2, N2 to N9 each
        // move down one, and N10 falls off the end.
        QTest::newRow("between places 1 and 2") << qint64(950LL)
                                                << "N1 new N2 N3 N4 N5 N6 N7 N8 N9";
        QTest::newRow("between places 9 and 10") << qint64(350LL)
                                                 << "N1 N2 N3 N4 N5 N6 N7 N8 N9 new";
        QTest::newRow("equal to place 1 replaces it") << qint64(1000LL)
                                                      << "new N2 N3 N4 N5 N6 N7 N8 N9 N10";
        QTest::newRow("a new best") << qint64(1100LL)
                                    << "new N1 N2 N3 N4 N5 N6 N7 N8 N9";
        // The largest value a qint64 holds; it must still rank above 1000 and not wrap or be cut
        // to a smaller type.
        QTest::newRow("beyond 32 bits") << qint64(9223372036854775807LL)
                                        << "new N1 N2 N3 N4 N5 N6 N7 N8 N9";
        // The lowest place follows the tie rule too: 300 is enough to replace N10, while 299 in
        // the next row leaves the table as it was.
        QTest::newRow("equal to place 10") << qint64(300LL)
                                           << "N1 N2 N3 N4 N5 N6 N7 N8 N9 new";
        QTest::newRow("below place 10") << qint64(299LL)
                                        << "N1 N2 N3 N4 N5 N6 N7 N8 N9 N10";
        QTest::newRow("equal to places 7 and 8 replaces place 8")
            << qint64(500LL)
            << "N1 N2 N3 N4 N5 N6 N7 new N9 N10";
    }
    void rankEntry()
    {
        QFETCH(qint64, score);
        QFETCH(QString, expected);
        // The ranking takes two tables, the one to change and the one as loaded. Both start out
        // equal here, so the expected names depend on the score alone.
        const FameTable loaded = fixtureTable();
        FameTable displayed = loaded;
        // The entry holds its level as a number, while a table row holds it as text; the check of
        // the whole row below expects the 3 to arrive as "3".
        const FameEntry entry{QStringLiteral("new"), 3, score};

        ::rankEntry(displayed, loaded, entry);

        QCOMPARE(namesOf(displayed).join(u' '), expected);
        // The names alone would not show wrong points, so the new row is compared in full, with
        // its points both as number and as text. For a score below the table no row is called
        // "new" and the loop checks nothing.
        for (const FameRow &row : displayed) {
            if (row.name == u"new")
                QCOMPARE(row, (FameRow{QStringLiteral("new"), QStringLiteral("3"), score,
                                       QString::number(score)}));
        }
    }

    void rankEntryOnEqualTables_data()
    {
        QTest::addColumn<QString>("tablePoints");
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("expectedPlace"); // 0: not in the table

        // Ten equal rows are the longest possible tie. Zero ties with all ten default rows, so the
        // last of them, place 10, is replaced; 100 beats them all and goes in at place 1.
        QTest::newRow("all default, zero") << "0"
                                           << "0" << 10;
        QTest::newRow("all default, a first win") << "0"
                                                  << "100" << 1;
        QTest::newRow("all equal, equal score") << "500"
                                                << "500" << 10;
        QTest::newRow("all equal, lower score") << "500"
                                                << "400" << 0;
    }
    void rankEntryOnEqualTables()
    {
        QFETCH(QString, tablePoints);
        QFETCH(QString, score);
        QFETCH(int, expectedPlace);
        FameTable loaded;
        // All ten rows are alike, so the place of "new" can come only from how its score compares
        // with the one value in the table.
        loaded.fill({QStringLiteral("old"), QStringLiteral("0"), tablePoints.toLongLong(), tablePoints});
        FameTable displayed = loaded;

        ::rankEntry(displayed, loaded, {QStringLiteral("new"), 0, score.toLongLong()});

        const QStringList names = namesOf(displayed);
        // The entry may appear once at most; a ranking that both replaced a row and inserted one
        // would be caught by this count.
        QCOMPARE(names.count(QStringLiteral("new")), expectedPlace ? 1 : 0);
        // indexOf() gives -1 for a name that is absent, so adding 1 turns it into the 0 of the
        // data column, and index 0 into place 1.
        QCOMPARE(names.indexOf(QStringLiteral("new")) + 1, expectedPlace);
    }

    // The limit is the last row's 300 points, and equality is enough, which agrees with the
    // ranking, where a score equal to place 10 gets in.
    void reachesTable()
    {
        const FameTable table = fixtureTable();
        QVERIFY(::reachesTable(300, table));
        QVERIFY(::reachesTable(301, table));
        QVERIFY(!::reachesTable(299, table));
    }

    // Expected results follow one pattern: a damaged row is dropped, the rows below it move up,
    // and default rows fill the end. The damaged line counts from 1 and is the first bad one in
    // the file, even when several are bad.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // see tableOf()
        QTest::addColumn<int>("damagedLine");  // 0: well-formed

        const QList<QByteArray> lines = fixtureLines();
        const QString all = QStringLiteral("N1 N2 N3 N4 N5 N6 N7 N8 N9 N10");
        QTest::newRow("CR LF") << joined(lines, "\r\n") << all << 0;
        QTest::newRow("LF") << joined(lines, "\n") << all << 0;
        QTest::newRow("CR") << joined(lines, "\r") << all << 0;
        // Chopping two bytes removes just the final CR LF; the last row still has its third
        // separator and stays well-formed.
        QTest::newRow("no end after the last line") << joined(lines, "\r\n").chopped(2) << all << 0;
        QTest::newRow("more than ten lines, the rest ignored even if damaged")
            << joined(lines + QList<QByteArray>{"extra\xae"
                                                "3\xae"
                                                "5000\xae",
                                                "junk"},
                      "\r\n")
            << all << 0;

        // The first line becomes a row with five fields. The first three are used and the rest is
        // no damage, though it holds separators of its own.
        QList<QByteArray> trailing = lines;
        trailing[0] += "after the third separator\xae"
                       "77\xae";
        QTest::newRow("text after the third separator") << joined(trailing, "\r\n") << all << 0;

        QTest::newRow("empty file") << QByteArray() << "" << 1;
        // Missing lines count as damage as well: after nine good rows the tenth is reported, and
        // only that place falls back to a default row.
        QTest::newRow("nine lines")
            << joined(lines.mid(0, 9), "\r\n") << "N1 N2 N3 N4 N5 N6 N7 N8 N9 -" << 10;

        // Works on a copy of the good lines, so each case has a single fault. The line number
        // counts from 1, as in the damage column, hence the step down by one for the index.
        const auto damagedAt = [&lines](int line, const QByteArray &text) {
            QList<QByteArray> damaged = lines;
            damaged[line - 1] = text;
            return joined(damaged, "\r\n");
        };
        const QString withoutFour = QStringLiteral("N1 N2 N3 N5 N6 N7 N8 N9 N10 -");
        QTest::newRow("empty line") << damagedAt(4, "") << withoutFour << 4;
        // The literals are broken after each \xae on purpose: a hex escape takes in every hex
        // digit that follows, so "\xae3" in one piece would be read as one larger number and not
        // as the separator and a 3.
        QTest::newRow("two separators") << damagedAt(4, "N4\xae"
                                                        "3\xae"
                                                        "800")
                                        << withoutFour << 4;
        QTest::newRow("no separator") << damagedAt(4, "N4 3 800") << withoutFour << 4;
        QTest::newRow("empty name") << damagedAt(4, "\xae"
                                                    "3\xae"
                                                    "800\xae")
                                    << withoutFour << 4;
        QTest::newRow("empty level") << damagedAt(4, "N4\xae\xae"
                                                     "800\xae")
                                     << withoutFour << 4;
        QTest::newRow("empty points") << damagedAt(4, "N4\xae"
                                                      "3\xae\xae")
                                      << withoutFour << 4;
        QTest::newRow("points with a letter") << damagedAt(4, "N4\xae"
                                                              "3\xae"
                                                              "8o0\xae")
                                              << withoutFour << 4;
        QTest::newRow("negative points") << damagedAt(4, "N4\xae"
                                                         "3\xae"
                                                         "-800\xae")
                                         << withoutFour << 4;
        // Blanks around a number are no part of it, as a text editor leaves them.
        QTest::newRow("blanks around the numbers") << damagedAt(4, "N4\xae"
                                                                   " 3 \xae"
                                                                   "  800 \xae")
                                                   << all << 0;
        // Only blanks at the edges of a number are tolerated. "8 00" must not be joined to 800, so
        // the row is dropped.
        QTest::newRow("a blank inside the points") << damagedAt(4, "N4\xae"
                                                                   "3\xae"
                                                                   "8 00\xae")
                                                   << withoutFour << 4;
        // The format knows no comments, so such a line uses up one of the ten lines read: N1 is
        // gone, nine rows move up and the last place is a default row.
        QTest::newRow("a comment line")
            << damagedAt(1, "# my best games") << "N2 N3 N4 N5 N6 N7 N8 N9 N10 -" << 1;
        QTest::newRow("CR LF, LF and CR mixed")
            << QByteArray(joined(lines.mid(0, 3), "\r\n") + joined(lines.mid(3, 3), "\n") +
                          joined(lines.mid(6, 4), "\r"))
            << all << 0;
        // What a text editor saves: "®" as UTF-8, any line end.
        QByteArray utf8 = joined(lines, "\n");
        // The fixture names and numbers are plain ASCII, which is the same in both encodings, so
        // turning each 0xAE into the two bytes of "®" makes the whole text valid UTF-8.
        utf8.replace("\xae", "\xc2\xae");
        QTest::newRow("UTF-8") << utf8 << all << 0;
        QTest::newRow("UTF-8 with a byte-order mark") << "\xef\xbb\xbf" + utf8 << all << 0;
        // The encoding is decided on the ten lines the table uses.
        QTest::newRow("UTF-8, an eleventh line in Windows-1251")
            << QByteArray(utf8 + "\xc2\xe0\xf1\xff\xae"
                                 "3\xae"
                                 "1\xae\n")
            << all << 0;
        // One line not valid UTF-8 after all: that line alone is read as
        // Windows-1251, where 0xC2 is "В", which leaves its points no number.
        QTest::newRow("UTF-8 separators but one line not UTF-8")
            << QByteArray(utf8).replace("N1\xc2", "N1\xff\xc2") << "N2 N3 N4 N5 N6 N7 N8 N9 N10"
            << 1;
        QTest::newRow("points with a fraction") << damagedAt(4, "N4\xae"
                                                                "3\xae"
                                                                "800.5\xae")
                                                << withoutFour << 4;
        // One more than the largest qint64. It must count as damage and not wrap to a negative
        // number or stop at the limit.
        QTest::newRow("points beyond 64 bits") << damagedAt(10, "N10\xae"
                                                                "3\xae"
                                                                "9223372036854775808\xae")
                                               << "N1 N2 N3 N4 N5 N6 N7 N8 N9 -" << 10;
        QTest::newRow("tab in a name") << damagedAt(4, "N\t4\xae"
                                                       "3\xae"
                                                       "800\xae")
                                       << withoutFour << 4;
        QTest::newRow("the one byte Windows-1251 lacks") << damagedAt(4, "N\x98"
                                                                         "4\xae"
                                                                         "3\xae"
                                                                         "800\xae")
                                                         << withoutFour << 4;
        QTest::newRow("first bad line named, all bad lines dropped")
            << damagedAt(2, "").replace("N7\xae", "\xae") << "N1 N3 N4 N5 N6 N8 N9 N10 - -" << 2;

        QList<QByteArray> swapped = lines;
        swapped.swapItemsAt(3, 5); // N6 (600) above N4 (800)
        swapped.swapItemsAt(1, 8); // N9 (400) above N2 (900)
        QTest::newRow("out of order: sorted, stable for the tie at 900")
            << joined(swapped, "\r\n") << "N1 N3 N2 N4 N5 N6 N7 N8 N9 N10" << 3;
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(int, damagedLine);

        const FameReading reading = readBytes(bytes);

        // The names are compared first, so a wrong order shows up as names; the full comparison
        // after it also covers level, points and their spelling.
        QCOMPARE(namesOf(reading.table), namesOf(tableOf(expected)));
        QCOMPARE(reading.table, tableOf(expected));
        QCOMPARE(reading.damage.has_value(), damagedLine != 0);
        if (reading.damage)
            QCOMPARE(reading.damage->line, damagedLine);
    }

    // The bytes are given in hex so that the test does not lean on the encoder it could be
    // compared with. The file has just two rows, so the test looks at those and says nothing of
    // the damage.
    void readingDecodesWindows1251()
    {
        // "Вася®3®12300®", "Ёжик №1®3®900®" in Windows-1251.
        const QByteArray bytes = QByteArray::fromHex("c2e0f1ffae33ae3132333030ae0d0a"
                                                     "a8e6e8ea20b931ae33ae393030ae0d0a");
        const FameReading reading = readBytes(bytes);
        QCOMPARE(reading.table[0], (FameRow{"Вася", "3", 12300, "12300"}));
        QCOMPARE(reading.table[1], (FameRow{"Ёжик №1", "3", 900, "900"}));
    }

    // A table an editor saved as UTF-8 reads as the same table.
    void readingDecodesUtf8()
    {
        // The second line has a blank before each of its first two separators and around 900. The
        // one after the name belongs to the name and is kept, while those beside the number are
        // gone even from the kept spelling, which is "900".
        const QByteArray bytes = QStringLiteral("Вася®3®12300®\r\nЁжик №1 ®3® 900 ®\n").toUtf8();
        const FameReading reading = readBytes(bytes);
        QCOMPARE(reading.table[0], (FameRow{"Вася", "3", 12300, "12300"}));
        QCOMPARE(reading.table[1], (FameRow{"Ёжик №1 ", "3", 900, "900"}));
    }

    // A hand-edited "0900" ranks as 900, and a save writes the row back as
    // the player spelled it, not as the number it holds.
    void pointsKeepTheirSpelling()
    {
        const QByteArray lines = "N1\xae" "3\xae" "1000\xae\r\nN2\xae" "3\xae" "0900\xae\r\n";
        const FameReading reading = readBytes(lines);
        QVERIFY(!reading.damage || reading.damage->line == 3);
        QCOMPARE(reading.table[1], (FameRow{"N2", "3", 900, "0900"}));
        // Only the beginning can match, because the written table has default rows after these
        // two.
        QVERIFY(encodeFameLines(fameLines(reading.table)).startsWith(lines));

        // The new 900 must tie with "0900" by value and replace that row. Were the texts compared,
        // the two would differ and N2 would still be there.
        FameTable displayed = reading.table;
        ::rankEntry(displayed, reading.table, {QStringLiteral("new"), 3, 900});
        QCOMPARE(namesOf(displayed).mid(0, 3).join(u' '), QStringLiteral("N1 new Аноним"));
    }

    void writingGivesWindows1251WithCrLf()
    {
        FameTable table = defaultFameTable(QStringLiteral("3"));
        table[0] = {QStringLiteral("Вася"), QStringLiteral("3"), 12300, QStringLiteral("12300")};
        // An empty name could not be read back, as a row without a name is damaged, so the writer
        // has to put "Аноним" in its place.
        table[1] = {QString(), QStringLiteral("3"), 12300, QStringLiteral("12300")};
        table[2] = {QStringLiteral(" €  "), QStringLiteral("3"), 900, QStringLiteral("900")};

        const QByteArray bytes = encodeFameLines(fameLines(table));

        // One default row in bytes: "Аноним", level 3, 0 points and CR LF. Three rows are set
        // above, so seven of these complete the ten, the last one with its line end too.
        const QByteArray anonymousRest = QByteArray::fromHex("c0edeeede8ecae33ae30ae0d0a");
        QCOMPARE(bytes, QByteArray::fromHex("c2e0f1ffae33ae3132333030ae0d0a"     // Вася
                                            "c0edeeede8ecae33ae3132333030ae0d0a" // Аноним
                                            "20882020ae33ae393030ae0d0a")        // " €  "
                            + anonymousRest.repeated(7));
    }

    // The game's own code page table against the system's converter, which
    // files written before it came through: every byte decodes alike and
    // comes back as itself; every other character of the Basic Multilingual
    // Plane, and a character beyond it, becomes the substitute byte, where
    // the system's converter gives it too or drops an invisible one.
    void codePageIsTheSystemConverters()
    {
        QByteArray everyByte(256, Qt::Uninitialized);
        // The count runs on from 0x7F into the upper half, so the 256 places hold each byte value
        // once.
        std::iota(everyByte.begin(), everyByte.end(), char(0));
        const QString decoded = decodeWindows1251(everyByte);
        QCOMPARE(decoded, QStringDecoder("windows-1251").decode(everyByte));
        // The way back must be exact for all 256 bytes, including the one without a letter in this
        // code page; otherwise reading and saving a file could change it.
        QCOMPARE(encodeWindows1251(decoded), everyByte);

        QStringEncoder system("windows-1251");
        for (char32_t code = 0; code < 0x10000; ++code) {
            const QChar character(code);
            // Surrogates are halves of a pair and no characters by themselves; the characters of
            // the page itself have already been checked by the round trip above. What remains must
            // not be encodable.
            if (character.isSurrogate() || decoded.contains(character))
                continue;
            const QByteArray theirs = system.encode(QStringView(&character, 1));
            QVERIFY2(encodeWindows1251(QStringView(&character, 1)) == "\x1a" &&
                         (theirs == "\x1a" || theirs.isEmpty()),
                     qPrintable(QString::number(code, 16)));
        }
        // A surrogate pair and a lone surrogate, each between letters, so that a wrong number of
        // substitutes, or a letter swallowed after the lone half, shows in the bytes.
        const QString beyond = QStringLiteral("a\U0001F600b") + QChar(0xd800) + u'c';
        QCOMPARE(encodeWindows1251(beyond), system.encode(beyond));
    }

    void writtenFileReadsBackTheSame()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("fame3"));
        FameTable table = fixtureTable();
        // Blanks at both ends, a no-break space and letters outside ASCII are the parts of a name
        // that trimming or a wrong encoding would lose on the way through the file.
        table[4].name = QStringLiteral(" Ёжик\u00a0№1 ");

        QVERIFY(replaceFameFile(path, encodeFameLines(fameLines(table))));
        const std::optional<QByteArray> bytes = readFameFile(path);
        QVERIFY(bytes);
        const FameReading reading = readBytes(*bytes);
        QVERIFY(!reading.damage);
        QCOMPARE(reading.table, table);
    }

    // The second text is far shorter than the first, so any remainder of the 5000 bytes would
    // show. The folder listing then checks that the replacing leaves no other visible entry beside
    // the file.
    void writingReplacesTheWholeFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fame3"));
        QVERIFY(replaceFameFile(path, QByteArray(5000, 'x')));
        QVERIFY(replaceFameFile(path, "short"));
        QCOMPARE(readFameFile(path), std::optional<QByteArray>("short"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("fame3")});
    }

    void unusablePaths_data()
    {
        QTest::addColumn<QString>("setUp"); // what stands where the folder should be
        QTest::newRow("no folder") << "nothing";
        QTest::newRow("a file in place of the folder") << "file";
    }
    void unusablePaths()
    {
        QFETCH(QString, setUp);
        QTemporaryDir folder;
        const QString fameFolder = folder.filePath(QStringLiteral("fame"));
        // With "file" an ordinary file takes the folder's name, so the path leads through
        // something that is no folder; with "nothing" the folder is simply absent.
        if (setUp == u"file")
            QVERIFY(replaceFameFile(fameFolder, "not a folder"));
        const QString path = fameFolder + QStringLiteral("/fame3");

        QVERIFY(!readFameFile(path));
        // A save into a missing folder has to report failure; it must not create the folder by
        // itself, which the check for the file afterwards would reveal.
        QVERIFY(!replaceFameFile(path, encodeFameLines(fameLines(fixtureTable()))));
        QVERIFY(!QFile::exists(path));
    }

    // Only a regular file is read, and none of these may hang or fill the memory.
    void somethingElseInPlaceOfTheFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a named pipe") << "pipe";
        QTest::newRow("a link to /dev/zero") << "zero";
    }
    // Opening a pipe that nobody writes to normally waits for a writer, and /dev/zero never comes
    // to an end, so a reader that just opened the path and read to the end would never return.
    // Each case must give no bytes at all.
    void somethingElseInPlaceOfTheFile()
    {
        QFETCH(QString, what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fame3"));
        if (what == u"folder")
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("fame3")));
        else if (what == u"pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        QVERIFY(!readFameFile(path));
    }

    // What follows the tenth line is ignored, whatever it is and however
    // long: no more than ten rows can take is read, and the rows are kept.
    void linesAfterTheTenthIgnored_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<qint64>("size"); // grown sparse to this size; 0: as written
        QByteArray notes;
        for (int line = 1; line <= 25; ++line)
            notes += "# a note of the player's, kept after the table of the winter's games: " +
                     QByteArray::number(line) + "\r\n";
        QTest::newRow("25 lines of notes, more than ten rows can be") << notes << qint64(0);
        // The file begins with the ten rows and 100000 line ends; the growth to 200 MB adds zero
        // bytes. Reading it whole would show in the size check below.
        QTest::newRow("200 MB of line ends")
            << QByteArray(100000, '\n') << qint64(200) * 1024 * 1024;
        QTest::newRow("an eleventh row") << QByteArray("N11\xae"
                                                       "3\xae"
                                                       "50\xae\r\n")
                                         << qint64(0);
    }
    void linesAfterTheTenthIgnored()
    {
        QFETCH(QByteArray, after);
        QFETCH(qint64, size);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fame3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(joined(fixtureLines(), "\r\n") + after) > 0);
        if (size > 0)
            QVERIFY(file.resize(size)); // sparse: no disk taken
        file.close();

        const std::optional<QByteArray> bytes = readFameFile(path);
        QVERIFY(bytes);
        // The bytes may thus stop in the middle of what follows the table, and the reading must
        // still find ten good rows and no damage.
        QVERIFY(bytes->size() <= FameReadBudget);
        const FameReading reading = readFameTable(*bytes, QStringLiteral("3"));
        QVERIFY(!reading.damage);
        QCOMPARE(reading.table, fixtureTable());
    }

    // Every character of the code page's upper half as the last letter of a
    // name, right before the 0xAE separator, where a UTF-8 lead byte would
    // meet it: each reads back as the Windows-1251 letter it is.
    void everyLetterBeforeTheSeparator()
    {
        // The counter is an int because a one-byte counter could never pass 0xFF and end the loop.
        // The telling case is 0xC2: followed by the separator 0xAE it is exactly the UTF-8 form of
        // "®", yet it has to be read as "В" and the separator after it.
        for (int byte = 0x80; byte <= 0xff; ++byte) {
            const QString letter = decodeWindows1251(QByteArray(1, char(byte)));
            // Skips the characters a name cannot hold, and the separator itself, which would end
            // the name early and shift the fields.
            if (!fameFileCanHold(letter) || letter == FameSeparator)
                continue;
            QList<QByteArray> lines = fixtureLines();
            // Cutting two bytes takes "N1" off the old line and leaves its separators, level and
            // points, so only the name changes.
            lines[0] = "N1" + QByteArray(1, char(byte)) + lines[0].mid(2);
            const FameReading reading = readFameTable(joined(lines, "\r\n"), "3");
            QVERIFY2(!reading.damage, qPrintable(QString::number(byte, 16)));
            QCOMPARE(reading.table[0].name, QStringLiteral("N1") + letter);
            QCOMPARE(reading.table[1], fixtureRow(2));
        }
    }

    // A UTF-8 table with one Windows-1251 byte in one name: every row is
    // kept, that name read in its own encoding.
    void mixedEncodings_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("row 1") << 1;
        QTest::newRow("row 6") << 6;
        QTest::newRow("row 10") << 10;
    }
    // One line is written in Windows-1251 and the other nine in UTF-8, each with Cyrillic letters,
    // so no single encoding reads them all. The odd line stands first, in the middle or last, so
    // the result must not depend on which line is met first.
    void mixedEncodings()
    {
        QFETCH(int, place);
        QByteArray bytes;
        FameTable expected;
        for (int row = 1; row <= FamePlaces; ++row) {
            expected[row - 1] = fixtureRow(row);
            expected[row - 1].name = row == place ? QStringLiteral("Ёжик") : QStringLiteral("Ёлка");
            const QString line = QStringLiteral("%1®3®%2®").arg(expected[row - 1].name,
                                                              expected[row - 1].pointsText);
            bytes += (row == place ? encodeWindows1251(line) : line.toUtf8()) + "\r\n";
        }
        const FameReading reading = readFameTable(bytes, "3");
        QVERIFY(!reading.damage);
        QCOMPARE(reading.table, expected);
    }

    // A line longer than a row can be is a damaged row; the others stay.
    void overlongLine()
    {
        QList<QByteArray> lines = fixtureLines();
        // The added bytes alone reach the limit, so the line is over it with its own text. It is
        // dropped like any damaged row, and N6 moves up to place 5.
        lines[4] = QByteArray(FameLineLimit, 'x') + lines[4];
        const FameReading reading = readFameTable(joined(lines, "\r\n"), "3");
        QVERIFY(reading.damage);
        QCOMPARE(reading.damage->line, 5);
        QCOMPARE(reading.table[3], fixtureRow(4));
        QCOMPARE(reading.table[4], fixtureRow(6));
        lines[4] = fixtureLines()[4];
        lines[0] = "N" + QByteArray(FameNameMaxLength - 1, 'x') + lines[0].mid(2);
        QVERIFY(!readFameTable(joined(lines, "\r\n"), "3").damage);
    }

    void path() { QCOMPARE(gameFameFile(QStringLiteral("7")), QByteArray("fame/fame7")); }

    // Enter and OK differ only when nothing is left of the name: Enter then gives an empty text,
    // OK gives "Аноним". In the other cases both give the same.
    void submittedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("byEnter");
        QTest::addColumn<QString>("byOk");

        QTest::newRow("empty") << ""
                               << ""
                               << "Аноним";
        QTest::newRow("plain") << "Вася"
                               << "Вася"
                               << "Вася";
        QTest::newRow("blanks kept") << "  Вася "
                                     << "  Вася "
                                     << "  Вася ";
        // Blanks count as a name, so OK does not replace them with "Аноним".
        QTest::newRow("blanks only") << "   "
                                     << "   "
                                     << "   ";
        QTest::newRow("separator first") << "®Вася"
                                         << "Хакер"
                                         << "Хакер";
        QTest::newRow("separator inside") << "Ва®ся"
                                          << "Хакер"
                                          << "Хакер";
        QTest::newRow("separator last") << "Вася®"
                                        << "Хакер"
                                        << "Хакер";
        // The separator decides even when everything around it would be dropped; without it this
        // input would come out empty.
        QTest::newRow("separator among dropped characters") << "\t®\n"
                                                            << "Хакер"
                                                            << "Хакер";
        QTest::newRow("line break and tab dropped") << "Ва\r\nс\tя"
                                                    << "Вася"
                                                    << "Вася";
        QTest::newRow("nothing the file can hold") << "中文\n"
                                                   << ""
                                                   << "Аноним";
        // Seventeen characters are typed, ten digits and seven letters; the cut keeps the ten
        // digits and "abcde".
        QTest::newRow("cut to fifteen") << "0123456789abcdefg"
                                        << "0123456789abcde"
                                        << "0123456789abcde";
    }
    void submittedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, byEnter);
        QFETCH(QString, byOk);
        QCOMPARE(nameSubmittedWithEnter(typed), byEnter);
        QCOMPARE(nameSubmittedWithOk(typed), byOk);
    }

    // These are the characters a name may keep. Being in the code page is not enough: control
    // characters and the soft hyphen are refused, while the no-break space is allowed.
    void holdableCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holdable");
        QTest::newRow("Cyrillic with Ё and ё") << "АЯаяЁё" << true;
        QTest::newRow("signs of the code page") << "€№«»—" << true;
        QTest::newRow("no-break space") << "\u00a0" << true;
        QTest::newRow("tab") << "\t" << false;
        QTest::newRow("line feed") << "\n" << false;
        QTest::newRow("carriage return") << "\r" << false;
        QTest::newRow("C1 control of the lacking byte") << "\u0098" << false;
        QTest::newRow("soft hyphen, invisible") << "\u00ad" << false;
        QTest::newRow("Latin letter outside the code page") << "ā" << false;
        QTest::newRow("Han") << "中" << false;
        QTest::newRow("emoji") << "😀" << false;
    }
    void holdableCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, holdable);
        QCOMPARE(fameFileCanHold(text), holdable);
    }
};

// The guiless main sets up only a core application, so the tests need no display. The moc output
// has to be included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestFameFile)
#include "test_famefile.moc"
