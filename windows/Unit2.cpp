#include "Unit2.h"

Tform2x *form2x = nullptr;

Tform2x::Tform2x(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    form2x = this;
    setObjectName(QStringLiteral("form2x"));
    setWindowTitle(QStringLiteral("Выход из программы"));
}

Tform2x::~Tform2x()
{
    if (form2x == this)
        form2x = nullptr;
}
