#include "namefield.h"

#include "famename.h"

#include <QKeyEvent>

QValidator::State FameNameValidator::validate(QString &input, int &) const
{
    return fameFileCanHold(input) ? Acceptable : Invalid;
}

NameField::NameField(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(FameNameMaxLength);
    setValidator(new FameNameValidator(this));
}

void NameField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    emit keyDown(key);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NameField::focusInEvent(QFocusEvent *event)
{
    // QLineEdit selects all of its text when tabbed into; here a key pressed
    // after tabbing in should add to the name, not replace it.
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (!hadSelection)
        deselect();
}
