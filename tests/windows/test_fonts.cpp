// Every text of every window is drawn in one face that has all its letters:
// the face asked for is installed and is the one chosen, and it holds each
// character of the text, so nothing falls back to another face mid-line.
#include "Unit1.h"
#include "Unit4.h"
#include "gametestcase.h"
#include "mothgauge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTest>

#include <memory>

namespace {

struct DrawnText
{
    QString where;
    QString text;
    QFont font;
};

// Any name the player types goes into the name field and the table.
const QString RussianAlphabet =
    QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");

// The texts a window draws with its own widgets, each with its font.
QList<DrawnText> drawnTexts(QWidget *window)
{
    QList<DrawnText> texts;
    const auto add = [&](const QWidget *widget, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append(
                {window->objectName() + u'.' + widget->objectName(), text, widget->font()});
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isHidden() && widget->parentWidget() && !widget->parentWidget()->isHidden())
            continue; // never shown: the hidden holders of the hall of fame
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button, button->text());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            add(memo, memo->toPlainText());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            add(edit, RussianAlphabet);
        else if (auto *gauge = qobject_cast<MothGauge *>(widget))
            add(gauge, QStringLiteral("0123456789%"));
        else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            add(menu, menu->title());
            for (const QAction *item : menu->actions())
                add(menu, item->text());
        }
    }
    return texts;
}

} // namespace

class TestFonts : public GameTestCase
{
    Q_OBJECT

private slots:

    void everyTextInOneFaceThatHasItsLetters()
    {
        menuItem(QStringLiteral("N4"))
            ->trigger(); // the hall of fame with its table and level caption
        QList<DrawnText> texts;
        QStringList windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName().isEmpty() || qobject_cast<QMenu *>(window))
                continue; // menus are counted with the window that owns them
            windows.append(window->objectName());
            texts += drawnTexts(window);
        }
        windows.sort();
        QCOMPARE(windows,
                 QStringList({"Form1", "aboutbox1", "form2x", "gover", "rules", "topten"}));
        QVERIFY(texts.size() > 50);

        QStringList faults;
        QSet<QString> faces;
        for (const DrawnText &drawn : std::as_const(texts)) {
            // The face a text is drawn in before any fallback.
            const QRawFont face = QRawFont::fromFont(drawn.font);
            faces.insert(face.familyName());
            if (drawn.font.families().size() > 1 &&
                face.familyName() != drawn.font.families().constFirst())
                faults.append(
                    QStringLiteral("%1: %2 is drawn in %3")
                        .arg(drawn.where, drawn.font.families().constFirst(), face.familyName()));
            QString missing;
            for (const char32_t character : drawn.text.toUcs4())
                if (character != U'\n' && !face.supportsCharacter(character))
                    missing += QString::fromUcs4(&character, 1);
            if (!missing.isEmpty())
                faults.append(QStringLiteral("%1: %2 has no \"%3\" of \"%4\"")
                                  .arg(drawn.where, face.familyName(), missing, drawn.text));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The comic face of the titles is among them, not a stand-in.
        QVERIFY2(faces.contains(QStringLiteral("Andika")), qPrintable(faces.values().join(u',')));
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
