// The menu bar's shortcut keys, application-wide: they act from whichever of
// the game's windows has the focus, also while the main window is hidden
// behind the game-over window, and never while the main window is disabled
// or a message box waits for the player.
#pragma once

#include <QKeySequence>
#include <QObject>

#include <vector>

class QAction;
class QWidget;

// Qt's own shortcuts cannot do this: an application shortcut of the main
// window's menu stops working while that window is hidden, and a disabled
// item passes its key on instead of swallowing it. So the keys are watched
// on their way to any widget of the application. The same watch keeps every
// key from the main window (its board, its menu bar) while a message box is
// open: the boxes do not block the event loop, and a window manager may
// leave the focus on the main window behind them.
class MenuShortcuts : public QObject
{
    Q_OBJECT
public:
    // Watches every key press of the application on behalf of mainWindow,
    // which owns the object.
    explicit MenuShortcuts(QWidget *mainWindow);

    // The key runs item; keyText is shown beside the item's caption.
    void bind(const QKeySequence &key, QAction *item, const QString &keyText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QKeySequence key;
        QAction *item;
    };

    QWidget *m_mainWindow;
    std::vector<Binding> m_bindings;
};
