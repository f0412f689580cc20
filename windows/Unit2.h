// The window form2x.
#pragma once

#include <QWidget>

class Tform2x : public QWidget
{
    Q_OBJECT
public:
    explicit Tform2x(QWidget *parent = nullptr);
    ~Tform2x() override;
};

extern Tform2x *form2x;
