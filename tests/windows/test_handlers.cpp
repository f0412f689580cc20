// Every kind of handler a window has - a control's click, a menu item, a
// timer's tick, the window's showing, its close query and its painting -
// reports an error it throws in the error box, from inside the handler, and
// the window goes on: the next event runs the handler again. The game's own
// application object catches nothing, so an error that escaped a handler
// would end this test.
#include "application.h"
#include "errorbox.h"
#include "handler.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <stdexcept>
#include <utility>

namespace {

enum class Kind
{
    Control,
    MenuItem,
    Timer,
    Show,
    Close,
    Paint
};

// A window with one handler of every kind, wired as the game's windows wire
// theirs. A handler told to fail throws once, when it next runs.
class HandlerWindow : public QWidget
{
public:
    HandlerWindow()
    {
        resize(200, 100);
        button = new QPushButton(QStringLiteral("Играть"), this);
        connectHandler(button, &QPushButton::clicked, this, &HandlerWindow::Button1Click);
        menu = new QMenu(this);
        item = menu->addAction(QStringLiteral("Новая"));
        connectHandler(item, &QAction::triggered, this, &HandlerWindow::N1Click);
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(0);
        connectHandler(timer, &QTimer::timeout, this, &HandlerWindow::Timer1Timer);
    }

    void failNext(Kind kind) { m_failing[kind] = true; }
    int runs(Kind kind) const
    {
        const auto found = m_runs.find(kind);
        return found == m_runs.end() ? 0 : found->second;
    }

    QPushButton *button;
    QMenu *menu;
    QAction *item;
    QTimer *timer;

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        runEventHandler(this, &HandlerWindow::FormShow);
    }
    void closeEvent(QCloseEvent *event) override
    {
        runEventHandler(event, this, &HandlerWindow::FormCloseQuery);
    }
    void paintEvent(QPaintEvent *) override { runEventHandler(this, &HandlerWindow::FormPaint); }

private:
    void run(Kind kind, const char *failure)
    {
        ++m_runs[kind];
        if (std::exchange(m_failing[kind], false))
            throw std::runtime_error(failure);
    }
    void Button1Click() { run(Kind::Control, "Cannot open file snd/Tear.wav"); }
    void N1Click() { run(Kind::MenuItem, "Cannot open file snd/music.mid"); }
    void Timer1Timer() { run(Kind::Timer, "Cannot play snd/amba.wav"); }
    void FormShow() { run(Kind::Show, "Cannot open file fame/fame0"); }
    void FormCloseQuery(bool &CanClose)
    {
        run(Kind::Close, "Cannot close the window");
        CanClose = true;
    }
    void FormPaint() { run(Kind::Paint, "Cannot draw the board"); }

    std::map<Kind, int> m_runs;
    std::map<Kind, bool> m_failing;
};

// Sends the event that runs the handler of this kind.
void runOnce(HandlerWindow &window, Kind kind)
{
    switch (kind) {
    case Kind::Control:
        QTest::mouseClick(window.button, Qt::LeftButton);
        break;
    case Kind::MenuItem:
        window.item->trigger();
        break;
    case Kind::Timer:
        window.timer->start();
        break;
    case Kind::Show:
        window.hide();
        window.show();
        break;
    case Kind::Close:
        window.close();
        break;
    case Kind::Paint:
        window.update();
        break;
    }
}

QStringList errorBoxTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String("errorBox"))
            texts.append(box->text());
    }
    return texts;
}

void closeErrorBoxes()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("errorBox"))
            widget->close();
}

} // namespace

class TestHandlers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { closeErrorBoxes(); }

    void reportsAndGoesOn_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a control") << Kind::Control
                                   << QStringLiteral("Cannot open file snd/Tear.wav.");
        QTest::newRow("a menu item") << Kind::MenuItem
                                     << QStringLiteral("Cannot open file snd/music.mid.");
        QTest::newRow("a timer") << Kind::Timer << QStringLiteral("Cannot play snd/amba.wav.");
        QTest::newRow("the showing") << Kind::Show << QStringLiteral("Cannot open file fame/fame0.");
        QTest::newRow("the close query") << Kind::Close
                                         << QStringLiteral("Cannot close the window.");
        QTest::newRow("the painting") << Kind::Paint << QStringLiteral("Cannot draw the board.");
    }
    void reportsAndGoesOn()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, shown);
        HandlerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int before = window.runs(kind);

        window.failNext(kind);
        runOnce(window, kind);
        QTRY_COMPARE(errorBoxTexts(), QStringList{shown});
        QCOMPARE(openBoxCount(), 1);
        QCOMPARE(window.runs(kind), before + 1);
        // A close the query never agreed to leaves the window open.
        QVERIFY(window.isVisible());

        // The box goes, and the same event runs the handler again.
        closeErrorBoxes();
        QTRY_COMPARE(openBoxCount(), 0);
        runOnce(window, kind);
        QTRY_VERIFY(window.runs(kind) > before + 1);
        QVERIFY(errorBoxTexts().isEmpty());
        QCOMPARE(window.isVisible(), kind != Kind::Close);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestHandlers test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_handlers.moc"
