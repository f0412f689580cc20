// The window rules.
#pragma once

#include <QWidget>

class Trules : public QWidget
{
    Q_OBJECT
public:
    explicit Trules(QWidget *parent = nullptr);
    ~Trules() override;
};

extern Trules *rules;
