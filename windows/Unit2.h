// The exit confirmation form2x, the one way out of the program: "Да" ends the
// process at once, "Нет" goes back to whichever window asked.
#pragma once

#include <QDialog>

class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class TForm1;
class Tgover;
class WindowFrame;

// A dialog for its Enter and Esc keys, but never modal: it is shown with
// show(), and the event loop goes on serving every window meanwhile.
class Tform2x : public QDialog
{
    Q_OBJECT
public:
    // The main window is the one "Нет" gives back and "Да" silences.
    explicit Tform2x(TForm1 &mainWindow);
    ~Tform2x() override;

    // The game-over window, built after this one, whose sound "Да" stops
    // too; none again before it goes.
    void setGameOverWindow(Tgover *gameOver);

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

    void reject() override; // Esc answers "Нет"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // "Да": closes the sound channels and ends the process with exit code 0.
    [[noreturn]] void OKBtnxClick();
    // "Нет": hides the confirmation and enables the main window.
    void CancelBtnxClick();

    QFrame *Bevel1x = nullptr;
    QLabel *Image1x = nullptr;
    QLabel *StaticText1x = nullptr;
    QPushButton *OKBtnx = nullptr;
    QPushButton *CancelBtnx = nullptr;
    WindowFrame *m_windowFrame = nullptr; // a child of the window
    TForm1 &m_mainWindow;
    Tgover *m_gameOver = nullptr;
};

extern Tform2x *form2x;
