// The fonts the game's process is shown: its own and the desktop's faces
// only, drawn exactly as with every installed font; a variable or a missing
// font file gives back the normal configuration. Each case runs in a fresh
// process of this program, since fontconfig and Qt choose once a process.
#include "fontconfiguration.h"
#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QRawFont>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// What a child process reports, one line each: whether the held
// configuration was taken, how many fonts the current one has, and the file
// behind every face the windows draw with.
struct Report
{
    bool held = false;
    bool keptAfterTheme = false;
    int fontCount = 0;
    QStringList faces;
};

int currentFontCount()
{
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, all, objects);
    const int count = fonts ? fonts->nfont : 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return count;
}

// A face as the file that holds it: its family and style and a digest of
// its glyph outlines' table, which differs from file to file.
QString faceOf(const QString &what, const QFont &font)
{
    const QRawFont face = QRawFont::fromFont(font);
    QByteArray outlines = face.fontTable("glyf");
    if (outlines.isEmpty())
        outlines = face.fontTable("CFF ");
    return QStringLiteral("%1: %2 %3 %4")
        .arg(what, face.familyName(), face.styleName(),
             QString::fromLatin1(
                 QCryptographicHash::hash(outlines, QCryptographicHash::Sha1).toHex()));
}

// Every character a name typed in the hall of fame can hold.
QString windows1251Characters()
{
    QByteArray bytes;
    for (int byte = 0x20; byte <= 0xff; ++byte)
        if (byte != 0x7f && byte != 0x98)
            bytes.append(char(byte));
    return QStringDecoder("windows-1251").decode(bytes);
}

// The child: starts as the game does and tells what it was given.
int reportFaces(int argc, char **argv, const QString &themeFamily)
{
    const bool held = holdOnlyFonts(gameFontFamilies());
    QApplication app(argc, argv);
    QList<QFont> themeFonts{QApplication::font(), QApplication::font("QMenu")};
    if (!themeFamily.isEmpty())
        themeFonts << QFont(themeFamily);
    const bool kept = keepThemeFonts(themeFonts);
    std::printf("held %d\nkept %d\n", held ? 1 : 0, kept ? 1 : 0);

    QFont boldDesktop = QApplication::font();
    boldDesktop.setBold(true);
    const QList<std::pair<QString, QFont>> faces{
        {"sans 11", sansFont(11)},
        {"sans 11 bold", sansFont(11, true)},
        {"sans 16", sansFont(16)},
        {"status 11", statusFont(11)},
        {"comic 24 bold", comicFont(24, true)},
        {"comic 21", comicFont(21)},
        {"serif 15", serifFont(15)},
        {"serif 19 bold", serifFont(19, true)},
        {"desktop", QApplication::font()},
        {"desktop bold", boldDesktop},
        {"menu", QApplication::font("QMenu")},
    };
    for (const auto &[what, font] : faces)
        std::printf("face %s\n", qPrintable(faceOf(what, font)));

    // The name field and the table draw in the sans face: every character
    // of the fame file's code page must be in it, with no fallback.
    const QRawFont nameFace = QRawFont::fromFont(sansFont(11));
    QString missing;
    for (const char32_t character : windows1251Characters().toUcs4())
        if (!nameFace.supportsCharacter(character))
            missing += QString::fromUcs4(&character, 1);
    std::printf("missing %s\n", qPrintable(missing));
    // Counted last: a fallback to the normal configuration loads it here.
    std::printf("fonts %d\n", currentFontCount());
    return 0;
}

Report run(const QProcessEnvironment &environment, const QString &themeFamily = {})
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--report-faces")};
    if (!themeFamily.isEmpty())
        arguments << themeFamily;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        qFatal("the child process failed");
    Report report;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"held "))
            report.held = line.endsWith(u'1');
        else if (line.startsWith(u"kept "))
            report.keptAfterTheme = line.endsWith(u'1');
        else if (line.startsWith(u"fonts "))
            report.fontCount = line.mid(6).toInt();
        else if (line.startsWith(u"face ") || line.startsWith(u"missing "))
            report.faces << line;
    }
    return report;
}

QProcessEnvironment withoutSwitch()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(AllFontsVariable));
    return environment;
}

} // namespace

class TestFontConfiguration : public QObject
{
    Q_OBJECT

private slots:

    void heldFontsDrawAsEveryFontDoes()
    {
        const Report held = run(withoutSwitch());
        QProcessEnvironment everyFont = withoutSwitch();
        everyFont.insert(QString::fromLatin1(AllFontsVariable), QStringLiteral("1"));
        const Report all = run(everyFont);

        QVERIFY(held.held);
        QVERIFY(held.keptAfterTheme);
        QVERIFY(!all.held);
        // Not the whole machine: on a desktop with few fonts the game's
        // families are most of them, so only fewer is asked.
        QVERIFY2(held.fontCount < all.fontCount,
                 qPrintable(QStringLiteral("%1 of %2").arg(held.fontCount).arg(all.fontCount)));
        QCOMPARE(held.faces, all.faces);
        QVERIFY(held.faces.contains(QStringLiteral("missing ")));
    }

    void missingFontFileKeepsEveryFont()
    {
        // A machine where the comic face's files are gone: the system's
        // configuration with those files left out.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile configuration(folder.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        configuration.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                            "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                            "<selectfont><rejectfont><glob>*/Andika*</glob></rejectfont>"
                            "</selectfont>\n</fontconfig>\n");
        configuration.close();
        QProcessEnvironment environment = withoutSwitch();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration.fileName());

        const Report report = run(environment);
        QVERIFY(!report.held);
        QVERIFY(report.fontCount > 0);
    }

    void themeFaceOutsideTheHeldOnesBringsEveryFontBack()
    {
        const Report plain = run(withoutSwitch());
        const Report report = run(withoutSwitch(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(report.held);
        QVERIFY(!report.keptAfterTheme);
        QVERIFY2(
            report.fontCount > plain.fontCount,
            qPrintable(QStringLiteral("%1 against %2").arg(report.fontCount).arg(plain.fontCount)));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--report-faces") == 0)
        return reportFaces(argc, argv, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    QCoreApplication app(argc, argv);
    TestFontConfiguration test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fontconfiguration.moc"
