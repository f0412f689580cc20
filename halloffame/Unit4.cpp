#include "Unit4.h"

#include <QPlainTextEdit>

Ttopten *topten = nullptr;

Ttopten::Ttopten(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    topten = this;
    setObjectName(QStringLiteral("topten"));
    setWindowTitle(QStringLiteral("Зал славы"));
    korobka = new QPlainTextEdit(this);
    korobka->setObjectName(QStringLiteral("korobka"));
    korobka->hide();
}

Ttopten::~Ttopten()
{
    if (topten == this)
        topten = nullptr;
}

void Ttopten::setKorobkaScore(const QString &scoreText)
{
    QStringList lines = korobka->toPlainText().split(u'\n');
    lines[0] = scoreText;
    korobka->setPlainText(lines.join(u'\n'));
}
