// The name field of the hall of fame: it takes only what a fame file can
// hold, reports every key to its window, and never selects its text when it
// takes the focus.
#pragma once

#include <QLineEdit>
#include <QValidator>

// Refuses any change that would put into the field a character that
// Windows-1251 lacks, or a line break, tab or other control character; so a
// pasted text of several lines is refused as a whole.
class FameNameValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

class NameField : public QLineEdit
{
    Q_OBJECT
public:
    explicit NameField(QWidget *parent = nullptr);

signals:
    // Every key pressed in the field; Enter goes no further than this.
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
