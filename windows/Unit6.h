// The rules window: what each piece destroys, and how a game is won and lost.
#pragma once

#include <QWidget>

class QCloseEvent;
class QPushButton;
class WindowFrame;

class Trules : public QWidget
{
    Q_OBJECT
public:
    // Closing gives mainWindow back.
    explicit Trules(QWidget *mainWindow);
    ~Trules() override;

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

protected:
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    void Button1Click();
    void FormCloseQuery(bool &CanClose);
    void buildLayout();

    QPushButton *Button1 = nullptr;       // Играть
    WindowFrame *m_windowFrame = nullptr; // a child of the window
};

extern Trules *rules;
