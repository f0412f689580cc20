// The rules window: what each piece destroys, and how a game is won and lost.
#pragma once

#include <QWidget>

class QCloseEvent;
class QPushButton;

class Trules : public QWidget
{
    Q_OBJECT
public:
    explicit Trules(QWidget *parent = nullptr);
    ~Trules() override;

    QPushButton *Button1 = nullptr; // Играть

    void Button1Click();
    void FormCloseQuery(bool &CanClose);

protected:
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    void buildLayout();
};

extern Trules *rules;
