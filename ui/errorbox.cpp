#include "errorbox.h"

#include <QEvent>
#include <QMessageBox>

namespace {

int openBoxes = 0;

// Keeps openBoxes as its box is shown, hidden and destroyed. A minimised
// box still waits for the player and stays visible to Qt, so it still counts.
class OpenBoxCounter : public QObject
{
public:
    explicit OpenBoxCounter(QMessageBox *box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        setCounted(box->isVisible());
    }
    ~OpenBoxCounter() override { setCounted(false); }
    OpenBoxCounter(const OpenBoxCounter &) = delete;
    OpenBoxCounter &operator=(const OpenBoxCounter &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A box the game hides is no longer visible by the time it hears of it.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            setCounted(m_box->isVisible());
        return QObject::eventFilter(watched, event);
    }

private:
    void setCounted(bool counted)
    {
        if (counted != m_counted)
            openBoxes += counted ? 1 : -1;
        m_counted = counted;
    }

    QMessageBox *m_box;
    bool m_counted = false;
};

} // namespace

QString applicationTitle()
{
    return QStringLiteral("Зибрунки");
}

QString withFullStop(const QString &message)
{
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

void showErrorBox(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    countAmongOpenBoxes(box);
    box->show();
}

void countAmongOpenBoxes(QMessageBox *box)
{
    new OpenBoxCounter(box);
}

int openBoxCount()
{
    return openBoxes;
}
