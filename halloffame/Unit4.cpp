#include "Unit4.h"

#include "enterkey.h"
#include "errorbox.h"
#include "fonts.h"
#include "handler.h"
#include "namefield.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <functional>

Ttopten *topten = nullptr;

namespace {

// The titles' face may be wider than the one the window was laid out for:
// narrow the letters until the text fits its box rather than cut it off.
void fitToWidth(QLabel *label)
{
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text());
    const int available = label->width();
    if (needed > available)
        font.setStretch(std::max(50, 100 * available / needed));
    label->setFont(font);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *makeTitle(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *title = makeLabel(parent, name, text, geometry);
    title->setFont(comicFont(24, true));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    title->setPalette(palette);
    return title;
}

QFrame *makeBevel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setLineWidth(1);
    bevel->setGeometry(geometry);
    return bevel;
}

// A column of the table: shown, never edited, never focused; black on white
// even though it is disabled.
QPlainTextEdit *makeColumn(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *column = new QPlainTextEdit(parent);
    column->setObjectName(QLatin1String(name));
    column->setGeometry(geometry);
    column->setReadOnly(true);
    column->setEnabled(false);
    column->setFocusPolicy(Qt::NoFocus);
    column->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setFont(sansFont(11, true));
    column->document()->setDocumentMargin(1);
    QPalette palette = column->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    column->setPalette(palette);
    return column;
}

QStringList placeNumbers()
{
    QStringList numbers;
    for (int place = 1; place <= FamePlaces; ++place)
        numbers.append(QStringLiteral("%1").arg(place, 2, 10, QLatin1Char('0')));
    return numbers;
}

QString joinedLines(const QStringList &lines)
{
    return lines.join(u'\n');
}

// A message box with no button for Escape ignores the key; this gives it
// one way out that answers none of its buttons. It watches the box, where
// a key its buttons leave alone arrives too.
class EscapePutsAway : public QObject
{
public:
    EscapePutsAway(QObject *box, std::function<void()> putAway)
        : QObject(box), m_putAway(std::move(putAway))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            m_putAway();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_putAway;
};

} // namespace

Ttopten::Ttopten(int level, QWidget *mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      m_session(m_tables, level)
{
    topten = this;
    setObjectName(QStringLiteral("topten"));
    setWindowTitle(QStringLiteral("Зал славы"));
    m_windowFrame = new WindowFrame(this, mainWindow);
    setFont(sansFont(11));
    setFixedSize(412, 393);
    buildLayout();
    runEventHandler(this, &Ttopten::FormCreate);
}

Ttopten::~Ttopten()
{
    if (topten == this)
        topten = nullptr;
}

void Ttopten::buildLayout()
{
    StaticText1 =
        makeTitle(this, "StaticText1", QStringLiteral("Десятка лучших игроков"), {58, 8, 296, 39});
    levno = makeTitle(this, "levno", QString(), {127, 40, 157, 39});
    Bevel1 = makeBevel(this, "Bevel1", {8, 88, 393, 177});
    StaticText6 = makeLabel(this, "StaticText6", QStringLiteral("Место"), {52, 104, 36, 17});
    StaticText3 = makeLabel(this, "StaticText3", QStringLiteral("Имя"), {175, 104, 26, 17});
    StaticText5 = makeLabel(this, "StaticText5", QStringLiteral("Очки"), {314, 104, 29, 17});

    Memo1 = makeColumn(this, "Memo1", {50, 120, 41, 137});
    Memo1->setAccessibleName(QStringLiteral("Место"));
    QTextOption rightAligned = Memo1->document()->defaultTextOption();
    rightAligned.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(rightAligned);
    Memo1->setPlainText(joinedLines(placeNumbers()));
    names = makeColumn(this, "names", {100, 120, 177, 137});
    names->setAccessibleName(QStringLiteral("Имя"));
    points = makeColumn(this, "points", {288, 120, 81, 137});
    points->setAccessibleName(QStringLiteral("Очки"));

    Bevel2 = makeBevel(this, "Bevel2", {8, 280, 393, 113});
    StaticText2 =
        makeLabel(this, "StaticText2", QStringLiteral("Введите Ваше имя"), {166, 304, 99, 17});
    StaticText2->setEnabled(false);

    Edit1 = new NameField(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(121, 328, 177, 21);
    Edit1->setAccessibleName(QStringLiteral("Ваше имя"));
    Edit1->setEnabled(false);
    connectHandler(Edit1, &NameField::keyDown, this, &Ttopten::Edit1KeyDown);

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(120, 360, 81, 25);
    Button1->setAccessibleDescription(QStringLiteral("Закрыть зал славы"));
    connectHandler(Button1, &QPushButton::clicked, this, &Ttopten::Button1Click);

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(221, 360, 81, 25);
    Button2->setAccessibleDescription(QStringLiteral("Записать имя в зал славы"));
    Button2->setEnabled(false);
    connectHandler(Button2, &QPushButton::clicked, this, &Ttopten::Button2Click);

    // No default button: Enter in the name field belongs to the field alone,
    // and on a button it presses only that button.
    for (QPushButton *button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        pressWithEnter(button);
    }
    setTabOrder(Edit1, Button2);
    setTabOrder(Button2, Button1);
}

void Ttopten::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a showing asked for by the game opens the table afresh, not the
    // window system bringing the window back.
    if (!event->spontaneous())
        runEventHandler(this, &Ttopten::FormCreate);
}

void Ttopten::closeEvent(QCloseEvent *event)
{
    // "Закрыть" is the only way out, as it is the one that saves and gives
    // the main window back; it hides the window without asking. Every close
    // request is refused, whatever it comes from: a compositor's title bar
    // or task bar may ask without the desktop's mark on the event.
    event->ignore();
    m_windowFrame->bringToFront();
}

// ---- Opening ---------------------------------------------------------------

void Ttopten::offerEntry(int level, qint64 points)
{
    m_session.offerEntry(level, points);
    m_windowFrame->showWindow();
}

void Ttopten::showTable(int level)
{
    m_session.viewOnly(level);
    m_windowFrame->showWindow();
}

void Ttopten::FormCreate()
{
    const QString digits = QString::number(m_session.level());
    levno->setText(QStringLiteral("( уровень ") + digits + QStringLiteral(" )"));
    // Measuring loads the titles' bold face, which a hidden window does not
    // need yet: the window's creation opens the table unseen.
    if (isVisible()) {
        fitToWidth(StaticText1);
        fitToWidth(levno);
    }
    repaint();
    for (const QString &message : m_session.open())
        showErrorBox(message);
    showDisplayedTable();

    const bool offer = m_session.entryOffered();
    setEntryControlsEnabled(offer);
    // The player types the name straight away, at every opening: the focus
    // must not stay on "Закрыть", where the last opening left it.
    if (offer)
        Edit1->setFocus();
}

void Ttopten::showDisplayedTable()
{
    // All names, then all points.
    QStringList columnLines;
    for (const FameRow &row : m_session.displayedTable())
        columnLines.append(row.name);
    names->setPlainText(joinedLines(columnLines));
    columnLines.clear();
    for (const FameRow &row : m_session.displayedTable())
        columnLines.append(row.pointsText);
    points->setPlainText(joinedLines(columnLines));
}

void Ttopten::setEntryControlsEnabled(bool enabled)
{
    StaticText2->setEnabled(enabled);
    Button2->setEnabled(enabled);
    Edit1->setEnabled(enabled);
}

// ---- Entry -----------------------------------------------------------------

void Ttopten::Edit1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    m_session.submitWithEnter(Edit1->text());
    showDisplayedTable();
    endOfEntry();
}

void Ttopten::Button2Click()
{
    m_session.submitWithOk(Edit1->text());
    showDisplayedTable();
    endOfEntry();
}

void Ttopten::endOfEntry()
{
    StaticText2->setEnabled(false);
    Edit1->clear();
    Edit1->setEnabled(false);
    Edit1->repaint();
    Button2->setEnabled(false);
}

// ---- Closing ---------------------------------------------------------------

void Ttopten::Button1Click()
{
    if (const std::optional<QString> failure = m_session.close()) {
        offerRetryOrLeave(*failure);
        return;
    }
    if (m_saveFailedBox)
        m_saveFailedBox->close();
    finishClosing();
}

void Ttopten::offerRetryOrLeave(const QString &message)
{
    if (m_saveFailedBox) {
        m_saveFailedBox->setText(withFullStop(message));
        m_saveFailedBox->raise();
        m_saveFailedBox->activateWindow();
        return;
    }
    // Not modal, like every box of the game: the table stays readable, and
    // "Закрыть" still retries.
    auto *box = new QMessageBox(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("saveFailedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton *retry = box->addButton(QStringLiteral("Повторить"), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("retryButton"));
    QPushButton *leave =
        box->addButton(QStringLiteral("Выйти без сохранения"), QMessageBox::DestructiveRole);
    leave->setObjectName(QStringLiteral("leaveButton"));
    box->setDefaultButton(retry);
    connectHandler(box, &QMessageBox::buttonClicked, this, [this, box, retry] {
        // The box closes itself once this returns; a retry that fails again
        // opens a box of its own.
        m_saveFailedBox = nullptr;
        if (box->clickedButton() == retry)
            Button1Click();
        else
            leaveWithoutSaving();
    });
    // Escape puts the box away, and with it only the question: the hall of
    // fame stays open with its entry, and "Закрыть" asks again.
    box->installEventFilter(new EscapePutsAway(box, [this, box] {
        m_saveFailedBox = nullptr;
        box->hide();
        box->deleteLater();
    }));
    m_saveFailedBox = box;
    countAmongOpenBoxes(box); // the menu's keys wait for it too
    box->show();
}

void Ttopten::leaveWithoutSaving()
{
    m_session.leave();
    finishClosing();
}

// The last steps of the closing step.
void Ttopten::finishClosing()
{
    hide();
    m_windowFrame->returnToOwner();
}
