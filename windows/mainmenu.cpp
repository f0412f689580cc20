// The main window's menu bar: its menus and items under the names of the
// design, the radio group of the levels, the shortcut keys, and each item
// wired to its handler in Unit1.cpp.
#include "Unit1.h"

#include "handler.h"
#include "menushortcuts.h"

#include <QActionGroup>
#include <QMenuBar>

// Builds one clickable item: the menu creates and owns the action, so the returned pointer is only
// borrowed. The name is copied into a QString, which lets a caller pass a temporary buffer.
QAction *TForm1::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    addAction(item); // keeps its shortcut alive while the menu is closed
    return item;
}

// Goes in a fixed order: the items are created first, then the shortcuts are bound and the
// handlers connected, because both of those use the item pointers filled in here.
void TForm1::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    // The menus stay in local variables since the menu bar owns them through its widget tree;
    // items used again later are kept in members.
    QMenu *Main1 = MainMenu1->addMenu(QStringLiteral("Игра"));
    Main1->setObjectName(QStringLiteral("Main1"));
    N1 = addItem(Main1, "N1", QStringLiteral("Новая"));
    separator(Main1, "N3");
    N4 = addItem(Main1, "N4", QStringLiteral("Зал славы"));
    separator(Main1, "N17");
    N2 = addItem(Main1, "N2", QStringLiteral("Выход"));

    QMenu *opts = MainMenu1->addMenu(QStringLiteral("Опции"));
    opts->setObjectName(QStringLiteral("opts"));
    QMenu *N6 = opts->addMenu(QStringLiteral("Музыка"));
    N6->setObjectName(QStringLiteral("N6"));
    N9 = addItem(N6, "N9", QStringLiteral("Выключить"));
    QMenu *N5 = opts->addMenu(QStringLiteral("Уровень сложности"));
    N5->setObjectName(QStringLiteral("N5"));
    levelGroup = new QActionGroup(this);
    levelGroup->setExclusive(true);
    // Both ends of the range are included, and levelItems is indexed by the level number itself,
    // not by its position in the menu.
    for (int k = MinLevel; k <= MaxLevel; ++k) {
        // For k = 3 the item is named N03 and its caption is "&3", so the 3 key picks it while the
        // menu is open.
        const QByteArray name = "N0" + QByteArray::number(k);
        QAction *item = addItem(N5, name.constData(), QStringLiteral("&%1").arg(k));
        item->setCheckable(true);
        levelGroup->addAction(item);
        // The level is captured by value, so each item keeps its own number after the loop has
        // moved on.
        connectHandler(item, &QAction::triggered, this, [this, k] { levelItemClick(k); });
        levelItems[k] = item;
    }
    // setChecked emits toggled but not triggered, so the lowest level is marked without running
    // levelItemClick.
    levelItems[MinLevel]->setChecked(true);
    N5001 = addItem(opts, "N5001", QStringLiteral("Шаг назад"));
    showCanStepBack();

    QMenu *N12 = MainMenu1->addMenu(QStringLiteral("Кризис"));
    N12->setObjectName(QStringLiteral("N12"));
    N13 = addItem(N12, "N13", QStringLiteral("Начать заново"));
    QMenu *N14 = N12->addMenu(QStringLiteral("Сдаться"));
    N14->setObjectName(QStringLiteral("N14"));
    N15 = addItem(N14, "N15", QStringLiteral("Закончить игру"));
    N16 = addItem(N14, "N16", QStringLiteral("Все-таки продолжить"));
    separator(N14, "N18");
    N19 = addItem(N14, "N19", QStringLiteral("Совсем выйти"));

    QMenu *N7 = MainMenu1->addMenu(QStringLiteral("Справка"));
    N7->setObjectName(QStringLiteral("N7"));
    N8 = addItem(N7, "N8", QStringLiteral("Правила игры"));
    separator(N7, "N10");
    N11 = addItem(N7, "N11", QStringLiteral("О программе"));

    // Application-wide, also while this window hides behind the game-over one.
    auto *shortcuts = new MenuShortcuts(this);
    // bind appends a tab and the key text to the caption and later triggers the item itself, so
    // key and mouse reach the same handler connected below.
    shortcuts->bind(Qt::Key_F2, N1, QStringLiteral("F2"));
    shortcuts->bind(Qt::Key_F1, N8, QStringLiteral("F1"));
    shortcuts->bind(QKeySequence(Qt::ALT | Qt::Key_Backspace), N5001, QStringLiteral("Alt+BkSp"));

    // N1 and N13 share one handler, as N2 and N19 do further down, so a change to either handler
    // affects two menu items.
    connectHandler(N1, &QAction::triggered, this, &TForm1::N1Click);
    connectHandler(N13, &QAction::triggered, this, &TForm1::N1Click);
    connectHandler(N4, &QAction::triggered, this, &TForm1::N4Click);
    connectHandler(N2, &QAction::triggered, this, &TForm1::N2Click);
    connectHandler(N19, &QAction::triggered, this, &TForm1::N2Click);
    connectHandler(N9, &QAction::triggered, this, &TForm1::N9Click);
    connectHandler(N5001, &QAction::triggered, this, &TForm1::N5001Click);
    connectHandler(N15, &QAction::triggered, this, &TForm1::N15Click);
    connectHandler(N8, &QAction::triggered, this, &TForm1::N8Click);
    connectHandler(N11, &QAction::triggered, this, &TForm1::N11Click);
}
