#include "Unit7.h"

Taboutbox1 *aboutbox1 = nullptr;

Taboutbox1::Taboutbox1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    aboutbox1 = this;
    setObjectName(QStringLiteral("aboutbox1"));
    setWindowTitle(QStringLiteral("О программе"));
}

Taboutbox1::~Taboutbox1()
{
    if (aboutbox1 == this)
        aboutbox1 = nullptr;
}
