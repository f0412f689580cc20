// The about window: who made the game, and a word of welcome.
#pragma once

#include <QWidget>

class QCloseEvent;
class QPushButton;

class Taboutbox1 : public QWidget
{
    Q_OBJECT
public:
    explicit Taboutbox1(QWidget *parent = nullptr);
    ~Taboutbox1() override;

    QPushButton *Button1 = nullptr; // Играть

    void Button1Click();
    void FormCloseQuery(bool &CanClose);

protected:
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    void buildLayout();
};

extern Taboutbox1 *aboutbox1;
