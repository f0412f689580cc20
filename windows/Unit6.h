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

protected:
    void closeEvent(QCloseEvent *event) override; // the close query

private:
    void Button1Click();
    void FormCloseQuery(bool &CanClose);
    void buildLayout();

    QPushButton *Button1 = nullptr; // Играть
};

extern Trules *rules;
