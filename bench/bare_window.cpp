// The lightest Qt 6 Widgets program: one window with one label. The
// side-by-side measurement runs it as the floor that Qt itself sets.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Qt 6"));
    label.setWindowTitle(QStringLiteral("bare"));
    label.resize(485, 376);
    label.show();
    return app.exec();
}
