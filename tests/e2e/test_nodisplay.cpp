// The real program started where no display can be opened: one line on
// standard error and exit code 1, like every other start-up failure.
#include <QProcess>
#include <QTest>

class TestNoDisplay : public QObject
{
    Q_OBJECT
private slots:
    void endsWithOneLineAndCodeOne_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("no display named") << QString();
        QTest::newRow("a display nobody serves") << QStringLiteral(":9999");
    }
    void endsWithOneLineAndCodeOne()
    {
        QFETCH(QString, display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        // The platform a desktop session would use, not the tests' offscreen one.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));

        QProcess game;
        game.setProcessEnvironment(environment);
        game.start(QStringLiteral(ZIB_BIN_DIR "/zibrunki"), {});
        QVERIFY(game.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 1);
        QCOMPARE(errors.count(u'\n'), 1);
        QVERIFY2(errors.startsWith(QStringLiteral("zibrunki: No display could be opened")),
                 qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "test_nodisplay.moc"
