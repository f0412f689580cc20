/*
 * Turns Return or keypad Enter on a button into a click, through an event filter that consumes
 * that key press and lets other events pass.
 */
#include "enterkey.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The cast holds because pressWithEnter installs the filter on push buttons only.
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
};

} // namespace

void pressWithEnter(QPushButton *button)
{
    // The button is the filter's parent and deletes it.
    button->installEventFilter(new EnterPresses(button));
}
