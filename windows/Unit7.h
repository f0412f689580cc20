// The window aboutbox1.
#pragma once

#include <QWidget>

class Taboutbox1 : public QWidget
{
    Q_OBJECT
public:
    explicit Taboutbox1(QWidget *parent = nullptr);
    ~Taboutbox1() override;
};

extern Taboutbox1 *aboutbox1;
