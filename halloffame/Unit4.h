// The hall of fame: the ten best results of the level in play, and the entry
// of a won game's result under the player's name.
#pragma once

#include "famerow.h"
#include "famestore.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <optional>

class NameField;
class QFrame;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;

class Ttopten : public QWidget
{
    Q_OBJECT
public:
    // Builds the window hidden and runs the opening step for the level of
    // the game in play, which it is given; a missing or damaged fame file is
    // reported, never fatal. The main window is the one that closing
    // enables again.
    Ttopten(int level, QWidget *mainWindow);
    ~Ttopten() override;

    // The hand-off from a won game: shows the table of its level and offers
    // the entry of its points there, if they reach the table.
    void offerEntry(int level, int points);
    // Shows the table of a level for viewing: no entry is offered.
    void showTable(int level);

    // The hand-off's own names. Only the two calls above and this window's
    // handlers write them; the window alone decides whether an entry waits.
    QString fameLevel = QStringLiteral("0");  // the won game's level, in decimal digits
    QString famePoints = QStringLiteral("0"); // its final score, bonus included
    // The same score, which the qualification compares with the table.
    QString korobka = QStringLiteral("0");
    bool fameEntryPending = false; // a won game waits for its entry
    QString playerName;            // the name of the entry being submitted

    // The level's file as built at the last opening, and its table as loaded
    // then; the ranking compares against that table.
    QString fameFile;
    FameTable fameTable;
    // What the columns show and the closing step writes; the level of each
    // place is held here and never shown.
    FameTable displayedTable;

    // Controls.
    QLabel *StaticText1 = nullptr;
    QLabel *levno = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *StaticText6 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLabel *StaticText5 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *names = nullptr;
    QPlainTextEdit *points = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *StaticText2 = nullptr;
    NameField *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Event handlers, named after their control and event.
    void FormCreate(); // the opening step, at creation and at every showing
    void Edit1KeyDown(int key);
    void Button2Click();
    void Button1Click(); // the closing step

    void RankEntry();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void showDisplayedTable();
    void qualification();
    void setEntryControlsEnabled(bool enabled);
    void endOfEntry();
    void offerRetryOrLeave(const QString &message);
    void finishClosing();

    QWidget *m_mainWindow;
    int m_level; // the level whose table the next opening shows
    QPointer<QMessageBox> m_saveFailedBox;
    // What this opening read and made, so closing can tell whether another
    // copy of the game saved the file meanwhile.
    QString m_levelDigits;
    FameOpening m_opening;
    std::optional<FameRow> m_entry;
};

extern Ttopten *topten;
