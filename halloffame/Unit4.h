// The hall of fame: the ten best results of the level in play, and the entry
// of a won game's result under the player's name.
#pragma once

#include "famesession.h"

#include <QPointer>
#include <QWidget>

class NameField;
class QFrame;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class WindowFrame;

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

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

    // The hand-off from a won game: shows the table of its level and offers
    // the entry of its points there, if they reach the table.
    void offerEntry(int level, qint64 points);
    // Shows the table of a level for viewing: no entry is offered.
    void showTable(int level);

    // What the window shows: the table of the last opening, and the entry.
    const FameSession &session() const { return m_session; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Event handlers, named after their control and event.
    void FormCreate(); // the opening step, at creation and at every showing
    void Edit1KeyDown(int key);
    void Button2Click();
    void Button1Click(); // the closing step

    void buildLayout();
    void showDisplayedTable();
    void setEntryControlsEnabled(bool enabled);
    void endOfEntry();
    void offerRetryOrLeave(const QString &message);
    void leaveWithoutSaving();
    void finishClosing();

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

    FameFiles m_tables;
    FameSession m_session; // holds the level whose table the next opening shows
    QPointer<QMessageBox> m_saveFailedBox;
    WindowFrame *m_windowFrame = nullptr; // a child of the window
};

extern Ttopten *topten;
