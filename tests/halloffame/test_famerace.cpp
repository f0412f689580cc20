// Two real copies of the game of one user saving one table beside the
// program at the same moment: one copy is slowed in the middle of its write
// (strace delays its writes), and both records are kept.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray windows1251(const QStringList &lines)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + "\r\n";
    return bytes;
}

QStringList tableLines()
{
    QStringList lines;
    for (int place = 1; place <= 10; ++place)
        lines.append(QStringLiteral("Игрок %1®1®%2®").arg(place).arg(1100 - place * 100));
    return lines;
}

} // namespace

class TestFameRace : public QObject
{
    Q_OBJECT

private slots:
    void bothRecordsKept_data()
    {
        QTest::addColumn<bool>("firstSlowed");
        QTest::newRow("the better score slowed") << true;
        QTest::newRow("the lesser score slowed") << false;
    }
    void bothRecordsKept()
    {
        QFETCH(bool, firstSlowed);
        QTemporaryDir folder;
        const QString fame = folder.filePath(QStringLiteral("fame"));
        QVERIFY(QDir().mkpath(fame));
        const QString file = fame + QStringLiteral("/fame1");
        {
            QFile table(file);
            QVERIFY(table.open(QIODevice::WriteOnly));
            QVERIFY(table.write(windows1251(tableLines())) > 0);
        }
        const QString goSlow = folder.filePath(QStringLiteral("go-slow"));
        const QString goFast = folder.filePath(QStringLiteral("go-fast"));

        // The slowed copy's every write waits 700 ms, well inside the other
        // copy's wait for the lock; strace tells on its error channel when
        // that copy has taken the lock.
        const QStringList slowly = {QStringLiteral("-f"),
                                    QStringLiteral("-qq"),
                                    QStringLiteral("-e"),
                                    QStringLiteral("trace=flock,pwrite64"),
                                    QStringLiteral("-e"),
                                    QStringLiteral("inject=pwrite64:delay_enter=700000"),
                                    QStringLiteral(ZIB_FAME_SAVE_COPY)};
        QProcess better, lesser;
        const auto start = [&](QProcess &copy, bool slowed, const QString &name,
                               const QString &points) {
            const QStringList arguments = {QStringLiteral("1"), name, points,
                                           slowed ? goSlow : goFast};
            copy.setWorkingDirectory(folder.path());
            if (slowed) {
                // The leak checker cannot work under ptrace, and says so by
                // failing the process.
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("ASAN_OPTIONS"),
                                   environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                       QStringLiteral(":detect_leaks=0"));
                copy.setProcessEnvironment(environment);
                copy.start(QStringLiteral("strace"), slowly + arguments);
            } else {
                copy.start(QStringLiteral(ZIB_FAME_SAVE_COPY), arguments);
            }
        };
        start(better, firstSlowed, QStringLiteral("Вася"), QStringLiteral("5000"));
        start(lesser, !firstSlowed, QStringLiteral("Петя"), QStringLiteral("4000"));
        for (QProcess *copy : {&better, &lesser}) {
            QVERIFY(copy->waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(copy->canReadLine(), 10000);
            QCOMPARE(copy->readLine(), QByteArray("read\n"));
        }
        // The slowed copy saves first; the other arrives once it holds the
        // lock, and would read the file before the slowed write lands if
        // nothing kept the two saves apart.
        QProcess &slowed = firstSlowed ? better : lesser;
        QVERIFY(QFile(goSlow).open(QIODevice::WriteOnly));
        QByteArray told;
        const QRegularExpression locked(QStringLiteral("flock\\(\\d+, LOCK_EX\\|LOCK_NB\\) *= 0"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QString::fromUtf8(told += slowed.readAllStandardError()).contains(locked), 10000);
        QVERIFY(QFile(goFast).open(QIODevice::WriteOnly));
        for (QProcess *copy : {&better, &lesser}) {
            QVERIFY(copy->waitForFinished(20000));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        }

        QStringList expected = tableLines();
        expected.prepend(QStringLiteral("Петя®1®4000®"));
        expected.prepend(QStringLiteral("Вася®1®5000®"));
        expected = expected.first(10);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), windows1251(expected));
    }
};

QTEST_MAIN(TestFameRace)
#include "test_famerace.moc"
