// The hall-of-fame window, offscreen, among the real windows of the game: the
// table per level, the entry and its names, closing and saving, bad files.
#include "Unit1.h"
#include "Unit4.h"
#include "activewindow.h"
#include "fameentry.h"
#include "famelock.h"
#include "files.h"
#include "filesizelimit.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"
#include "windowplacement.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

// Points of a table with two ties (places 2 and 3, 7 and 8), place 1 first:
// the ties decide which place an equal score replaces.
const QStringList ExamplePoints = {"1000", "900", "900", "800", "700",
                                   "600",  "500", "500", "400", "300"};

// Place 4 gives "Игрок 4". The Cyrillic letters matter: a table read or written in the wrong
// encoding would not compare equal to these names.
QString exampleName(int place)
{
    return QStringLiteral("Игрок %1").arg(place);
}

// The lines of a well-formed file of the level, in Unicode.
QStringList exampleLines(int level)
{
    QStringList lines;
    // Places count from 1 and the list of points from 0, hence the place - 1 below. Place 2 at
    // level 6 becomes "Игрок 2®6®900®": name, level, points, each closed by the separator.
    for (int place = 1; place <= 10; ++place)
        lines.append(QStringLiteral("%1®%2®%3®")
                         .arg(exampleName(place))
                         .arg(level)
                         .arg(ExamplePoints[place - 1]));
    return lines;
}

// Empty parts are kept, so ten rows with blank names still give ten strings, and an index into the
// result is always the place minus one. An empty column gives one empty string, not an empty list.
QStringList linesOf(const QPlainTextEdit *column)
{
    return column->toPlainText().split(u'\n');
}

// The level of each place of the table as shown, which no column shows.
QStringList levelsHeld()
{
    QStringList levels;
    // Read from the session behind the window instead of a widget, so this sees the same rows that
    // the names and points columns are checked against.
    for (const FameRow &row : topten->session().displayedTable())
        levels.append(row.level);
    return levels;
}

// Tests take a null result to mean that no such box is up. Look the box up again after each press,
// because a retry that fails puts the question anew and the earlier pointer may no longer hold.
QMessageBox *saveFailedBox()
{
    return onlyBox(QStringLiteral("saveFailedBox"));
}

// The name is the object name of a button inside the box, "retryButton" or "leaveButton", not its
// caption. The box is used without a check, so callers must know that it is up.
void press(QMessageBox *box, const char *buttonName)
{
    QTest::mouseClick(box->findChild<QPushButton *>(QLatin1String(buttonName)), Qt::LeftButton);
}

} // namespace

// The tests drive the game's global windows, Form1 and topten, by menu, mouse and keys, then
// compare the widgets and the bytes of the fame files. Qt Test runs init before and cleanup after
// every test function and every data row, so each one gets its own game and folders. A test that
// uses the windows calls start first, and one that needs known rows writes the level's file before
// opening the window.
class TestFameWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;
    // The player's data folder, where a table goes that may not be saved
    // beside the program.
    std::unique_ptr<QTemporaryDir> m_home;

    // Only a path: nothing here creates the folder. That lets unwritableFolderOnClosing put a
    // plain file in its place.
    QString dataHome() const { return m_home->filePath(QStringLiteral("data")); }

    // QVERIFY returns from the function it stands in. A failure here marks the test as failed, but
    // the calling test goes on to its next line; the same holds for the other helpers that check
    // something.
    void start() { QVERIFY(m_game->start()); }
    QString famePath(int level) const { return m_game->famePath(level); }
    void writeFame(int level, const QByteArray &bytes)
    {
        QVERIFY(writeFile(famePath(level), bytes));
    }
    QByteArray fameBytes(int level) const { return m_game->fameBytes(level); }

    // What the menu command "Зал славы" does.
    void openFromMenu(int level)
    {
        // The level item comes first, because the hall of fame shows the table of the level chosen
        // last. Level 3 triggers "N03" and then "N4".
        menuItem(QStringLiteral("N0%1").arg(level))->trigger();
        menuItem(QStringLiteral("N4"))->trigger();
    }

    // What a won game does: the main window gives way to the hall of fame.
    void openAfterWin(int level, const QString &score)
    {
        menuItem(QStringLiteral("N0%1").arg(level))->trigger(); // a game at the level
        // offerEntry is called directly here, so the main window has to be disabled by hand. Tests
        // then check that closing the hall of fame enables it again, which would prove nothing had
        // it never been disabled.
        Form1->setEnabled(false);
        topten->offerEntry(level, score.toInt());
    }

    // The caption, the name field and the OK button must share one state, so a single bool can
    // stand for all three. A mismatch ends the whole run through qFatal, since QVERIFY returns
    // without a value and cannot be used in a function that returns bool.
    bool entryControlsEnabled() const
    {
        const bool enabled = fameNameField()->isEnabled();
        if (fameLabel(QStringLiteral("StaticText2"))->isEnabled() != enabled ||
            fameOkButton()->isEnabled() != enabled)
            qFatal("the entry controls are not enabled together");
        return enabled;
    }

    // "Закрыть" also saves the table, so the click may leave the window open with the save-failed
    // box in front. Callers check for themselves whether the window went away.
    void closeWindow() { QTest::mouseClick(fameCloseButton(), Qt::LeftButton); }

    // A won game at level 2 with 2000 points, entered as "Вася": place 1 of
    // the example file.
    void enterVasyaAtLevel2()
    {
        // The example file of level 2 must be written before this call. Afterwards the window is
        // still open and the entry is held in memory alone: the file keeps its old bytes until the
        // window is closed.
        openAfterWin(2, QStringLiteral("2000"));
        type(fameNameField(), QStringLiteral("Вася"));
        QTest::mouseClick(fameOkButton(), Qt::LeftButton);
    }
    static QStringList withVasyaFirst(const QStringList &lines)
    {
        // The table stays at ten rows: the new row goes on top and first(9) drops the old place
        // 10, the one with 300 points.
        return QStringList{QStringLiteral("Вася®2®2000®")} + lines.first(9);
    }

    // The save failed and the window waits: the old file is as it was.
    void checkSaveFailedAndKept(const QByteArray &before,
                                const QString &cause = QStringLiteral("Cannot create file %1."))
    {
        // The cause is a message with %1 where the file goes, and the file is named as the player
        // sees it, relative to the game's folder. The helper is tied to level 2, the level that
        // enterVasyaAtLevel2 plays.
        QVERIFY(saveFailedBox());
        QCOMPARE(saveFailedBox()->text(), cause.arg(QStringLiteral("fame/fame2")));
        QCOMPARE(fameBytes(2), before);
        QVERIFY(topten->isVisible());
        // The main window must stay disabled as long as the hall of fame still holds a table that
        // is not saved.
        QVERIFY(!Form1->isEnabled());
    }

    // What a window manager does when the window in front goes away; the
    // offscreen platform leaves it undone.
    static void giveTheMainWindowTheFocus()
    {
        Form1->activateWindow();
        // Activation arrives through the event loop, so this keeps processing events until the
        // main window is the active one or the time runs out.
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // Set before the fixture is made, so that the game finds the temporary folder from its
        // start. Otherwise a table that cannot be saved beside the program could land in the real
        // data folder of whoever runs the tests.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        m_game = std::make_unique<GameFixture>();
    }
    void cleanup()
    {
        // The game goes first, so that it does not outlive the data folder it may still use.
        m_game.reset();
        m_home.reset();
    }

    void layout()
    {
        start();
        openFromMenu(0);
        QCOMPARE(topten->size(), QSize(412, 393));
        QCOMPARE(topten->windowTitle(), QStringLiteral("Зал славы"));
        const Qt::WindowFlags flags = topten->windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        // The mask is non-zero if even one of these hints is set, so this demands that the frame
        // offers no system menu and no close, minimize or maximize button.
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinMaxButtonsHint)));

        // The window's design: each control's left, top, width and height in
        // the window's client area, wherever in the widget tree it sits.
        const struct
        {
            // A null text means that the text is not compared, as for the names and points, which
            // come from the level's file. An empty string is compared: the name field must start
            // out blank.
            const char *name;
            QRect place;
            const char *text;
        } controls[] = {
            {"StaticText1", {58, 8, 296, 39}, "Десятка лучших игроков"},
            {"levno", {127, 40, 157, 39}, "( уровень 0 )"},
            {"Bevel1", {8, 88, 393, 177}, nullptr},
            {"StaticText6", {52, 104, 36, 17}, "Место"},
            {"StaticText3", {175, 104, 26, 17}, "Имя"},
            {"StaticText5", {314, 104, 29, 17}, "Очки"},
            {"Memo1", {50, 120, 41, 137}, "01\n02\n03\n04\n05\n06\n07\n08\n09\n10"},
            {"names", {100, 120, 177, 137}, nullptr},
            {"points", {288, 120, 81, 137}, nullptr},
            {"Bevel2", {8, 280, 393, 113}, nullptr},
            {"StaticText2", {166, 304, 99, 17}, "Введите Ваше имя"},
            {"Edit1", {121, 328, 177, 21}, ""},
            {"Button1", {120, 360, 81, 25}, "Закрыть"},
            {"Button2", {221, 360, 81, 25}, "OK"},
        };
        for (const auto &control : controls) {
            auto *widget = topten->findChild<QWidget *>(QLatin1String(control.name));
            QVERIFY2(widget, control.name);
            QVERIFY2(widget->isVisible(), control.name);
            // mapTo adds up the offsets of the parents on the way to the window. A label at (44,
            // 16) inside a frame at (8, 88) would count as (52, 104), so moving a control to
            // another parent does not disturb the check as long as it stays put on the screen.
            QCOMPARE(QRect(widget->mapTo(topten, QPoint(0, 0)), widget->size()), control.place);
            if (!control.text)
                continue;
            // A widget that is none of these four types leaves the text empty, so a row that
            // expects words would fail for it.
            QString text;
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                text = button->text();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
                text = memo->toPlainText();
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                text = edit->text();
            QCOMPARE(text, QString::fromUtf8(control.text));
        }
        // The levels of the places are held but never shown.
        QCOMPARE(topten->findChildren<QPlainTextEdit *>().size(), 3);

        QCOMPARE(fameLabel(QStringLiteral("StaticText1"))->font().pixelSize(), 24);
        QVERIFY(fameLabel(QStringLiteral("StaticText1"))->font().bold());
        QCOMPARE(fameLabel(QStringLiteral("levno"))->font().families(),
                 fameLabel(QStringLiteral("StaticText1"))->font().families());
        QCOMPARE(fameLabel(QStringLiteral("levno"))->font().pixelSize(), 24);
        QVERIFY(fameLabel(QStringLiteral("levno"))->font().bold());
        QCOMPARE(fameLabel(QStringLiteral("levno"))->palette().color(QPalette::WindowText),
                 QColor(Qt::blue));
        // Whole in their boxes, however wide the face: the letters narrow.
        for (QLabel *title :
             {fameLabel(QStringLiteral("StaticText1")), fameLabel(QStringLiteral("levno"))})
            QVERIFY2(QFontMetrics(title->font()).horizontalAdvance(title->text()) <= title->width(),
                     qPrintable(title->text()));
        for (QPlainTextEdit *column :
             {fameColumn(QStringLiteral("Memo1")), fameColumn(QStringLiteral("names")),
              fameColumn(QStringLiteral("points"))}) {
            QVERIFY(column->isReadOnly());
            QVERIFY(!column->isEnabled());
            QCOMPARE(column->focusPolicy(), Qt::NoFocus);
            QCOMPARE(column->lineWrapMode(), QPlainTextEdit::NoWrap);
            QVERIFY(column->font().bold());
            QCOMPARE(column->font().pixelSize(), 11);
            // The columns are disabled, so they are painted with the Disabled colour group.
            // Without colours set for that group the style's greyed look would show instead of
            // black on white.
            QCOMPARE(column->palette().color(QPalette::Disabled, QPalette::Base),
                     QColor(Qt::white));
            QCOMPARE(column->palette().color(QPalette::Disabled, QPalette::Text),
                     QColor(Qt::black));
        }
        QCOMPARE(fameColumn(QStringLiteral("Memo1"))->document()->defaultTextOption().alignment(),
                 Qt::AlignRight);
        QCOMPARE(fameNameField()->maxLength(), 15);
        // In a dialog, Enter presses the default or auto-default button. With neither set, Enter
        // in the name field is left to the field, and the submission tests rely on what it does
        // there.
        for (QPushButton *button : {fameCloseButton(), fameOkButton()})
            QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    void tabOrderAndNoSelectionOnFocus()
    {
        start();
        // The score is high enough for an entry to be offered. This matters here because Tab skips
        // disabled widgets, and without an offer the name field and the OK button would drop out
        // of the chain.
        openAfterWin(3, QStringLiteral("100000"));
        // QApplication::focusWidget speaks for the active window only, so the focus checks below
        // have to wait for this one to become active.
        QVERIFY(waitUntilActive(topten));
        fameNameField()->setFocus();
        type(fameNameField(), QStringLiteral("Вася"));
        QTest::keyClick(topten, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fameOkButton());
        QTest::keyClick(topten, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fameCloseButton());
        QTest::keyClick(topten, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fameNameField());
        // A line edit normally selects its whole text when Tab brings the focus in, and the next
        // key would then replace the name. Here "Вася" must come back unselected, ready to be
        // continued.
        QVERIFY(!fameNameField()->hasSelectedText());
    }

    // Win after win in one run, with a view from the menu between them: each
    // offer has the name field focused, so typing and Enter need no click.
    void entryTakesTheFocusAtEveryOpening()
    {
        start();
        writeFame(3, windows1251(exampleLines(3)));
        const QStringList players = {QStringLiteral("Аня"), QStringLiteral("Боря"),
                                     QStringLiteral("Вера")};
        // Each win scores 1000 more than the one before: 2000, 3000, 4000. Every new entry
        // therefore beats both the example's 1000 and the previous player, and has to be the first
        // row of the saved file.
        int score = 2000;
        for (const QString &player : players) {
            openAfterWin(3, QString::number(score));
            QVERIFY(entryControlsEnabled());
            QTRY_COMPARE(QApplication::activeWindow(), topten);
            QCOMPARE(QApplication::focusWidget(), fameNameField());
            // The text goes to whichever widget has the focus, not to the name field by name. If
            // the focus were elsewhere, the saved file below would lack the player.
            type(QApplication::focusWidget(), player);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!entryControlsEnabled());
            closeWindow();
            // Each round has to end with the main window enabled, as the next opening starts from
            // its menu.
            QVERIFY(Form1->isEnabled());
            const QString saved = fromWindows1251(fameBytes(3));
            QVERIFY2(saved.startsWith(QStringLiteral("%1®3®%2®").arg(player).arg(score)),
                     qPrintable(saved));

            giveTheMainWindowTheFocus();
            openFromMenu(3); // leaves the focus on "Закрыть" for the next opening
            QVERIFY(!entryControlsEnabled());
            closeWindow();
            giveTheMainWindowTheFocus();
            score += 1000;
        }
    }

    void tablePerLevel_data()
    {
        // The second table is opened in the same run as the first, so rows, level or file name
        // left over from the first opening would show up in the second.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("0 then 7") << 0 << 7;
        QTest::newRow("9 then 3") << 9 << 3;
    }
    void tablePerLevel()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        start();
        for (const int level : {first, second}) {
            QStringList lines = exampleLines(level);
            // The example tables of two levels have the same names and points, so place 1 gets a
            // mark of its own, such as "L7 Игрок 1". Both files are written before either is
            // opened.
            lines[0].prepend(QStringLiteral("L%1 ").arg(level));
            writeFame(level, windows1251(lines));
        }
        for (const int level : {first, second}) {
            openFromMenu(level);
            QCOMPARE(fameLabel(QStringLiteral("levno"))->text(),
                     QStringLiteral("( уровень %1 )").arg(level));
            QCOMPARE(topten->session().fameFile(), QStringLiteral("fame/fame%1").arg(level));
            const QStringList names = linesOf(fameColumn(QStringLiteral("names")));
            QCOMPARE(names.size(), 10);
            QCOMPARE(names[0], QStringLiteral("L%1 ").arg(level) + exampleName(1));
            QCOMPARE(names[9], exampleName(10));
            QCOMPARE(linesOf(fameColumn(QStringLiteral("points"))), ExamplePoints);
            // Ten rows, each carrying the level just opened: for level 7, ten times "7".
            QCOMPARE(levelsHeld(), QStringList(10, QString::number(level)));
            QVERIFY(errorBoxTexts().isEmpty());
            closeWindow();
            QVERIFY(!topten->isVisible());
        }
    }

    void entryOffered_data()
    {
        // Place 10 of the example has 300 points, so 300 is the lowest score that earns an entry
        // and 299 the highest that does not. An equal score is enough.
        QTest::addColumn<QString>("score");
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("offered");
        QTest::newRow("equal to place 10") << "300" << false << true;
        QTest::newRow("below place 10") << "299" << false << false;
        QTest::newRow("a new best") << "100000" << false << true;
        QTest::newRow("from the menu after a win") << "100000" << true << false;
    }
    void entryOffered()
    {
        QFETCH(QString, score);
        QFETCH(bool, fromMenu);
        QFETCH(bool, offered);
        start();
        writeFame(3, windows1251(exampleLines(3)));
        // The win is closed without a name being entered. Viewing the same level from the menu
        // afterwards must not offer that score again, high as it is.
        if (fromMenu) {
            openAfterWin(3, score);
            closeWindow();
            openFromMenu(3);
        } else {
            openAfterWin(3, score);
        }
        // The window opens after every win, with or without an offer; only the state of the entry
        // controls differs.
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(entryControlsEnabled(), offered);
    }

    // The ways to submit, and that the window applies the name rules
    // (tested one by one with the fame file) to what was typed.
    void submission_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        // What the column shows right after submission and what the file gets can differ. Enter on
        // an empty field leaves the shown name blank while the file gets "Аноним"; OK shows
        // "Аноним" at once.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");

        QTest::newRow("Enter on an empty field") << "Enter"
                                                 << ""
                                                 << ""
                                                 << "Аноним";
        QTest::newRow("OK on an empty field") << "OK"
                                              << ""
                                              << "Аноним"
                                              << "Аноним";
        QTest::newRow("Enter, a name") << "Enter"
                                       << "Вася"
                                       << "Вася"
                                       << "Вася";
        QTest::newRow("Shift+Enter") << "Shift+Enter"
                                     << "Вася"
                                     << "Вася"
                                     << "Вася";
        QTest::newRow("Enter of the keypad") << "Keypad Enter"
                                             << "Вася"
                                             << "Вася"
                                             << "Вася";
        QTest::newRow("the separator, by OK") << "OK"
                                              << "Ва®ся"
                                              << "Хакер"
                                              << "Хакер";
    }
    void submission()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        start();
        writeFame(3, windows1251(exampleLines(3)));
        // 950 lies between place 1 with 1000 and place 2 with 900, so the entry becomes place 2,
        // which is index 1 in the lists below.
        openAfterWin(3, QStringLiteral("950"));
        QVERIFY(entryControlsEnabled());

        type(fameNameField(), typed);
        // The field must hold the text exactly as typed, the separator included. It is submission,
        // not typing, that turns "Ва®ся" into "Хакер".
        QCOMPARE(fameNameField()->text(), typed);
        if (way == u"OK")
            QTest::mouseClick(fameOkButton(), Qt::LeftButton);
        else if (way == u"Enter")
            QTest::keyClick(fameNameField(), Qt::Key_Return);
        else if (way == u"Shift+Enter")
            QTest::keyClick(fameNameField(), Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClick(fameNameField(), Qt::Key_Enter, Qt::KeypadModifier);

        QStringList names = linesOf(fameColumn(QStringLiteral("names")));
        QCOMPARE(names[1], shown);
        QCOMPARE(names[2], exampleName(2)); // pushed down by the new place 2
        QCOMPARE(linesOf(fameColumn(QStringLiteral("points")))[1], QStringLiteral("950"));
        // An emptied field and disabled controls mean that one win gives one entry: the same score
        // cannot be submitted twice.
        QCOMPARE(fameNameField()->text(), QString());
        QVERIFY(!entryControlsEnabled());

        closeWindow();
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
        QStringList expected = exampleLines(3);
        // The file must match the example with the entry put in at index 1 and the old place 10
        // gone, so it still has ten rows.
        expected.insert(1, saved + QStringLiteral("®3®950®"));
        expected.removeLast();
        QCOMPARE(fameBytes(3), windows1251(expected));

        // A new opening takes the names from the file, so even the entry that was shown blank now
        // appears under its saved name.
        openFromMenu(3);
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names")))[1], saved);
    }

    void nameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("field");
        // Seventeen letters are typed and the first fifteen stay.
        QTest::newRow("fifteen characters at most") << "АБВГДЕЁЖЗИЙКЛМНОП"
                                                    << ""
                                                    << "АБВГДЕЁЖЗИЙКЛМН";
        // Typing drops the unfit characters one by one and keeps the rest, so "Вася" comes
        // through. A paste with a line break or a tab, as in the rows further down, is refused
        // whole and leaves "Ва" as it was.
        QTest::newRow("characters outside Windows-1251 refused") << "Ва中сяā😀"
                                                                 << ""
                                                                 << "Вася";
        QTest::newRow("a pasted line") << "Ва"
                                       << "ся №1"
                                       << "Вася №1";
        QTest::newRow("a pasted text of two lines refused") << "Ва"
                                                            << "ся\nПетя"
                                                            << "Ва";
        QTest::newRow("a pasted tab refused") << "Ва"
                                              << "\tся"
                                              << "Ва";
    }
    void nameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, field);
        // The field is tested by itself, without the game, so this test does not call start.
        NameField edit;
        type(&edit, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            edit.paste();
        }
        QCOMPARE(edit.text(), field);
    }

    // Text that reached the field some other way than typing is still
    // checked when it is submitted.
    void submissionKeepsOnlyWhatTheFileCanHold()
    {
        start();
        writeFame(3, windows1251(exampleLines(3)));
        // 300 equals the points of place 10, so the entry replaces that row. It is looked for at
        // index 9 and at the end of the file.
        openAfterWin(3, QStringLiteral("300"));
        // Submission drops the line break, the tab and the character that Windows-1251 lacks, and
        // joins what is left into "Вася". A line break kept in the name would split the row in the
        // file in two.
        fameNameField()->setText(QStringLiteral("Ва\r\nс\tя中"));
        QTest::keyClick(fameNameField(), Qt::Key_Return);
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names")))[9], QStringLiteral("Вася"));
        closeWindow();
        QVERIFY(fameBytes(3).endsWith(windows1251({QStringLiteral("Вася®3®300®")})));
    }

    void closingAfterViewingRewritesTheFile()
    {
        start();
        QStringList untidy = exampleLines(5);
        // Text after the third separator, an eleventh row and a stray CR at the end are all passed
        // over without a message. Closing then leaves exactly the ten plain rows, though nothing
        // was entered.
        untidy[2] += QStringLiteral("что-то ещё®");
        untidy.append(QStringLiteral("Лишний®5®1®"));
        writeFame(5, windows1251(untidy, "\n").replace("\n\n", "\n") + "\r");
        openFromMenu(5);
        QVERIFY(errorBoxTexts().isEmpty());
        closeWindow();
        QCOMPARE(fameBytes(5), windows1251(exampleLines(5)));
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
    }

    void missingFile()
    {
        start();
        // Level 3 is viewed first so that there are rows which could wrongly stay on show when the
        // file of level 4 cannot be opened.
        writeFame(3, windows1251(exampleLines(3)));
        openFromMenu(3);
        closeWindow();
        QVERIFY(QFile::remove(famePath(4)));

        // The missing table is replaced by ten anonymous rows with 0 points, so a mere 100 is
        // enough for place 1.
        openAfterWin(4, QStringLiteral("100"));
        QCOMPARE(errorBoxTexts(), QStringList{QStringLiteral("Cannot open file fame/fame4.")});
        QCOMPARE(fameLabel(QStringLiteral("levno"))->text(), QStringLiteral("( уровень 4 )"));
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names"))),
                 QStringList(10, QStringLiteral("Аноним")));
        QCOMPARE(linesOf(fameColumn(QStringLiteral("points"))),
                 QStringList(10, QStringLiteral("0")));
        QCOMPARE(levelsHeld(), QStringList(10, QStringLiteral("4")));
        QVERIFY(entryControlsEnabled());

        type(fameNameField(), QStringLiteral("Вася"));
        QTest::mouseClick(fameOkButton(), Qt::LeftButton);
        closeWindow();
        // Ten default rows with the first one overwritten: the entry pushed one of the equal rows
        // off the end, and closing created the file that was missing.
        QStringList expected(10, QStringLiteral("Аноним®4®0®"));
        expected[0] = QStringLiteral("Вася®4®100®");
        QCOMPARE(fameBytes(4), windows1251(expected));
    }

    void missingFileAtStartUp()
    {
        m_game.reset(); // first, as it gives back the folder that was current before
        m_game = std::make_unique<GameFixture>(QStringList{QStringLiteral("fame/fame0")});
        start();
        // A missing table does not stop the game from starting: the main window exists, the hall
        // of fame stays hidden and a single message names the file.
        QVERIFY(Form1);
        QVERIFY(!topten->isVisible());
        QCOMPARE(errorBoxTexts(), QStringList{QStringLiteral("Cannot open file fame/fame0.")});
    }

    void damagedFile()
    {
        start();
        QStringList lines = exampleLines(6);
        lines[3] = QStringLiteral("Игрок 4®6®восемьсот®");
        lines[6] = QStringLiteral("Игрок 7®6®");
        writeFame(6, windows1251(lines));

        openFromMenu(6);
        const QStringList texts = errorBoxTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(u"fame/fame6") && texts[0].contains(u"line 4"),
                 qPrintable(texts[0]));
        // The good rows close up: eight players remain, and two anonymous rows fill the table to
        // ten. Игрок 10 thus stands at place 8, which is why the points from index 7 on read 300,
        // 0, 0.
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names"))),
                 (QStringList{exampleName(1), exampleName(2), exampleName(3), exampleName(5),
                              exampleName(6), exampleName(8), exampleName(9), exampleName(10),
                              "Аноним", "Аноним"}));
        QCOMPARE(linesOf(fameColumn(QStringLiteral("points"))).mid(7),
                 (QStringList{"300", "0", "0"}));

        closeWindow();
        // The message of the first opening has to be gone, or the check after the second opening
        // would count it.
        for (QMessageBox *box : visibleBoxes(QStringLiteral("errorBox")))
            box->close();
        // Closing wrote the repaired table back, so reading it again finds nothing to report.
        openFromMenu(6);
        QVERIFY(errorBoxTexts().isEmpty());
    }

    // Tables a player edited by hand are read as meant; the table is written
    // back in the game's own format, and one that had damaged rows is kept
    // once, as it was, beside it.
    void handEditedTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        const QStringList lines = exampleLines(6);
        QTest::newRow("saved as UTF-8 by a text editor") << lines.join(u'\n').toUtf8() << false;
        QStringList spaced;
        // The level and the points get blanks around them, as in "Игрок 1® 6 ®1000  ®"; the name
        // is left alone.
        for (int place = 1; place <= 10; ++place)
            spaced.append(
                QStringLiteral("%1® 6 ®%2  ®").arg(exampleName(place), ExamplePoints[place - 1]));
        QTest::newRow("blanks around the numbers") << windows1251(spaced) << false;
        QTest::newRow("CR LF, LF and CR mixed")
            << QByteArray(windows1251(lines.first(4), "\r\n") + windows1251(lines.mid(4, 3), "\n") +
                          windows1251(lines.mid(7), "\r"))
            << false;
        QTest::newRow("a comment line, in UTF-8")
            << (QStringLiteral("# рекорды Васи\n") + lines.join(u'\n')).toUtf8() << true;
    }
    void handEditedTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        start();
        writeFame(6, bytes);
        const QString kept = famePath(6) + QStringLiteral(".damaged");

        openFromMenu(6);
        QCOMPARE(errorBoxTexts().size(), damaged ? 1 : 0);
        QStringList expected = exampleLines(6);
        // The comment line uses up one of the ten places. Players 1 to 9 stay, Игрок 10 is not
        // kept, and the last place gets the anonymous row.
        if (damaged) {
            QVERIFY(errorBoxTexts()[0].contains(u"fame6.damaged"));
            expected.last() = QStringLiteral("Аноним®6®0®");
        }
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names")))[0], exampleName(1));
        closeWindow();
        QVERIFY(!topten->isVisible());
        QCOMPARE(fameBytes(6), windows1251(expected));
        // The copy is made for a damaged table and for no other: a different encoding, extra
        // blanks or other line ends are put right without one.
        QCOMPARE(QFileInfo::exists(kept), damaged);
        if (!damaged)
            return;
        QFile original(kept);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), bytes);
        // Closed so that the same object can be opened again further down and read from the start,
        // after the second damaged table has been dealt with.
        original.close();

        // A later damaged table is kept under a name of its own, and does
        // not take the first original's place.
        closeErrorBoxes();
        writeFame(6, "damaged again");
        openFromMenu(6);
        // value(0) gives an empty string if there is no box, so the check fails in the ordinary
        // way instead of reading past the end of the list.
        QVERIFY(errorBoxTexts().value(0).contains(u"fame6.damaged"));
        closeWindow();
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), bytes);
        QCOMPARE(fileBytes(kept + QStringLiteral(".2")), QByteArray("damaged again"));
    }

    // Every byte but the last fits on the disk: the save fails, the old file
    // stays, and a retry once there is room saves the whole table.
    void fullDiskOnClosing()
    {
        start();
        const QByteArray before = windows1251(exampleLines(2));
        writeFame(2, before);
        enterVasyaAtLevel2();
        // Worked out before the limit applies, because the limit is taken from the size of the new
        // table: one byte short of it.
        const QByteArray expected = windows1251(withVasyaFirst(exampleLines(2)));
        {
            // The inner block limits the lifetime of the limit to the click on "Закрыть". It has
            // to be over before the retry, which needs room for the last byte too.
            const FileSizeLimit fullDisk(expected.size() - 1);
            closeWindow();
        }
        // The system's own reason: a write past the file size limit.
        checkSaveFailedAndKept(before, QStringLiteral("Cannot create file %1: ") +
                                           QString::fromLocal8Bit(std::strerror(EFBIG)) + u'.');

        press(saveFailedBox(), "retryButton");
        QVERIFY(!saveFailedBox());
        QCOMPARE(fameBytes(2), expected);
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
    }

    // Another copy of the game, run from the same folder, saved the file
    // while this window was open: its rows stay, this opening's entry is
    // ranked among them.
    void anotherCopySavedMeanwhile_data()
    {
        QTest::addColumn<bool>("entryMade");
        QTest::newRow("with an entry") << true;
        QTest::newRow("only viewed") << false;
    }
    void anotherCopySavedMeanwhile()
    {
        QFETCH(bool, entryMade);
        start();
        writeFame(2, windows1251(exampleLines(2)));
        if (entryMade)
            enterVasyaAtLevel2();
        else
            openFromMenu(2);

        // The other copy's table is Петя with 5000 points followed by places 1 to 9 of the
        // example. It is written with bare LF, while the game's own format is expected after
        // closing, even if the table was only viewed.
        QStringList theirs = exampleLines(2);
        theirs.prepend(QStringLiteral("Петя®2®5000®"));
        theirs.removeLast();
        writeFame(2, windows1251(theirs, "\n"));
        closeWindow();

        QStringList expected = theirs;
        // 2000 is below Петя's 5000 and above the 1000 of Игрок 1, so the entry belongs at index
        // 1. The row that drops out is Игрок 9, the last in the other copy's table.
        if (entryMade) {
            expected.insert(1, QStringLiteral("Вася®2®2000®"));
            expected.removeLast();
        }
        QCOMPARE(fameBytes(2), windows1251(expected));
        QVERIFY(!topten->isVisible());

        // The next opening, and its closing, start from that file.
        openFromMenu(2);
        QCOMPARE(linesOf(fameColumn(QStringLiteral("names")))[0], QStringLiteral("Петя"));
        // The second closing must leave the file as it is. An entry remembered from the first
        // opening would otherwise be ranked in once more.
        closeWindow();
        QCOMPARE(fameBytes(2), windows1251(expected));
    }

    // While another copy holds the lock, the save waits, then fails like
    // any other; once the lock is free, a retry saves.
    void anotherCopyHoldsTheLock()
    {
        start();
        const QByteArray before = windows1251(exampleLines(2));
        writeFame(2, before);
        enterVasyaAtLevel2();

        // The lock is taken after the entry is made and before the window is closed, so it is the
        // save that meets it.
        OtherCopysSave otherCopy(famePath(2));
        QVERIFY(otherCopy.held());
        closeWindow();
        checkSaveFailedAndKept(
            before, QStringLiteral("File %1 is being saved by another copy of the game."));

        // The lock must be free before the retry, or the same message would come back.
        otherCopy.release();
        press(saveFailedBox(), "retryButton");
        QVERIFY(!saveFailedBox());
        QCOMPARE(fameBytes(2), windows1251(withVasyaFirst(exampleLines(2))));
        // The save must not leave its lock file behind, since one that stayed could hold up the
        // next save.
        QVERIFY(!QFile::exists(famePath(2) + QStringLiteral(".lock")));
    }

    // Escape on the box puts the question away: the hall of fame stays open
    // with its entry, and "Закрыть" asks again, then saves.
    void escapeOnTheSaveFailedBox()
    {
        start();
        const QByteArray before = windows1251(exampleLines(2));
        writeFame(2, before);
        enterVasyaAtLevel2();
        OtherCopysSave otherCopy(famePath(2));
        QVERIFY(otherCopy.held());
        closeWindow();
        // A QPointer turns null when the box is destroyed. That may happen some time after the key
        // press, so the test waits for it below instead of checking at once.
        QPointer<QMessageBox> box = saveFailedBox();
        QVERIFY(box);
        QTest::keyClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                        Qt::Key_Escape);
        QTRY_VERIFY(!box);
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());
        // The entry outlives the dismissed question: it is still place 1 in the window's table,
        // while the file has its old bytes.
        QCOMPARE(topten->session().displayedTable()[0].name, QStringLiteral("Вася"));
        QCOMPARE(fameBytes(2), before);

        closeWindow(); // asks again while the other copy still saves
        QVERIFY(saveFailedBox());
        otherCopy.release();
        press(saveFailedBox(), "retryButton");
        QVERIFY(!saveFailedBox());
        QVERIFY(!topten->isVisible());
        QCOMPARE(fameBytes(2), windows1251(withVasyaFirst(exampleLines(2))));
    }

    void unwritableFolderOnClosing_data()
    {
        QTest::addColumn<bool>("folderComesBack");
        QTest::newRow("retry fails, then leave") << false;
        QTest::newRow("retry succeeds once the folder is back") << true;
    }
    void unwritableFolderOnClosing()
    {
        QFETCH(bool, folderComesBack);
        start();
        writeFame(2, windows1251(exampleLines(2)));
        openAfterWin(2, QStringLiteral("2000"));
        type(fameNameField(), QStringLiteral("Вася"));
        QTest::mouseClick(fameOkButton(), Qt::LeftButton);

        // Root writes into any folder whatever its mode, so the folders are
        // replaced by plain files, which nobody can write into: fame/, and
        // the data folder the table then goes to.
        QDir fame(m_game->folder.filePath(QStringLiteral("fame")));
        // This also removes the table written above, so a later success has to create the file
        // anew.
        QVERIFY(fame.removeRecursively());
        QVERIFY(writeFile(fame.path(), QByteArray()));
        QVERIFY(writeFile(dataHome(), QByteArray()));

        closeWindow();
        QMessageBox *box = saveFailedBox();
        QVERIFY(box);
        // The message names the file in the data folder, the last place tried, not the one beside
        // the program. One call of arg fills both %1 marks with the same folder.
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1/zibrunki/fame/fame2: %1 is not "
                                             "a folder.")
                                  .arg(dataHome()));
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());

        // Nothing has changed on the disk, so the retry fails as well and the box has to be
        // fetched again. The entry is still waiting in the open window.
        press(box, "retryButton");
        box = saveFailedBox();
        QVERIFY(box);
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());

        if (folderComesBack) {
            // The path is a plain file by now, so it is removed as a file, and mkpath(".") then
            // makes the folder at that same path. The data folder stays blocked, so the table has
            // to go beside the program again.
            QVERIFY(QFile::remove(fame.path()));
            QVERIFY(fame.mkpath(QStringLiteral(".")));
            press(box, "retryButton");
            QVERIFY(fameBytes(2).startsWith(windows1251({QStringLiteral("Вася®2®2000®")})));
        } else {
            // Leaving gives up the save: the window closes and the main window is enabled although
            // the table could not be written anywhere.
            press(box, "leaveButton");
        }
        QVERIFY(!saveFailedBox());
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
    }
};

// Makes a main function with a QApplication, which widgets need, and runs the slots of the class.
// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(TestFameWindow)
#include "test_famewindow.moc"
