// The about window: who made the game, and a word of welcome.
#pragma once

#include <QWidget>

#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class WindowFrame;

class Taboutbox1 : public QWidget
{
    Q_OBJECT
public:
    // Closing gives mainWindow back.
    explicit Taboutbox1(QWidget *mainWindow);
    ~Taboutbox1() override;

    // How the window stands on the desktop; whoever shows it or brings it
    // back goes through its frame.
    WindowFrame &windowFrame() const { return *m_windowFrame; }

protected:
    void closeEvent(QCloseEvent *event) override; // the close query
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();
    void FormCloseQuery(bool &CanClose);
    void buildLayout();

    QPushButton *Button1 = nullptr; // Играть
    QLabel *StaticText7 = nullptr;  // the title
    std::vector<QLabel *> m_sizedToText;
    WindowFrame *m_windowFrame = nullptr; // a child of the window
};

extern Taboutbox1 *aboutbox1;
