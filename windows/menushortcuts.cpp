#include "menushortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

MenuShortcuts::MenuShortcuts(QWidget *mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void MenuShortcuts::bind(const QKeySequence &key, QAction *item, const QString &keyText)
{
    item->setText(item->text() + u'\t' + keyText);
    m_bindings.push_back({key, item});
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const QKeySequence key(
        QKeyCombination(press->modifiers() & ~Qt::KeypadModifier, Qt::Key(press->key())));
    for (const Binding &binding : m_bindings) {
        if (binding.key != key)
            continue;
        // A disabled main window takes no input at all: the key goes on to
        // the window that has the focus, as any other key would.
        if (!m_mainWindow->isEnabled())
            return false;
        if (binding.item->isEnabled())
            binding.item->trigger();
        return true; // a disabled item swallows its key
    }
    return QObject::eventFilter(watched, event);
}
