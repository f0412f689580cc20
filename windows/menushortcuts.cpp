#include "menushortcuts.h"

#include "errorbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool inWindow(QObject *watched, const QWidget *window)
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == window;
}

} // namespace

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
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (event->type() != QEvent::KeyPress && !shortcutOverride)
        return QObject::eventFilter(watched, event);
    // An error box, or the box of a failed save: any message box of the game.
    const bool boxOpen = openBoxCount() > 0;
    if (boxOpen && inWindow(watched, m_mainWindow)) {
        // Taken here, so neither the menu bar's own keys nor the board see it.
        event->accept();
        return true;
    }
    if (shortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const QKeySequence key(
        QKeyCombination(press->modifiers() & ~Qt::KeypadModifier, Qt::Key(press->key())));
    for (const Binding &binding : m_bindings) {
        if (binding.key != key)
            continue;
        // A disabled main window takes no input at all, nor does any while a
        // box is open: the key goes on to the window that has the focus, as
        // any other key would.
        if (!m_mainWindow->isEnabled() || boxOpen)
            return false;
        if (binding.item->isEnabled())
            binding.item->trigger();
        return true; // a disabled item swallows its key
    }
    return QObject::eventFilter(watched, event);
}
