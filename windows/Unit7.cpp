#include "Unit7.h"

#include "enterkey.h"
#include "fonts.h"
#include "handler.h"
#include "picturelabel.h"
#include "pictures.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <utility>

Taboutbox1 *aboutbox1 = nullptr;

namespace {

const QColor Maroon(128, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QPoint at,
                 const QFont &font, const QColor &colour = QColor())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    label->move(at);
    return label;
}

void addBevel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(geometry);
}

// The pictures are decoded when the window is first opened.
void addPicture(QWidget *parent, const char *name, std::function<QPixmap()> source,
                const QRect &geometry, const QString &spoken)
{
    auto *picture = new PictureLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPictureSource(std::move(source));
    picture->setGeometry(geometry);
    picture->setAccessibleName(spoken);
}

} // namespace

Taboutbox1::Taboutbox1(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    aboutbox1 = this;
    setObjectName(QStringLiteral("aboutbox1"));
    setWindowTitle(QStringLiteral("О программе"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_windowFrame = new WindowFrame(this, mainWindow);
    setFont(sansFont(11));
    setFixedSize(618, 360);
    buildLayout();
}

void Taboutbox1::showEvent(QShowEvent *event)
{
    // Every text is a label sized to its text. Measuring them loads two font
    // faces the other windows may never need, so that waits for the first
    // showing; nothing sees the labels before.
    if (!m_sizedToText.empty()) {
        for (QLabel *label : std::exchange(m_sizedToText, {}))
            label->adjustSize();
        StaticText7->resize(StaticText7->width(), 27);
    }
    QWidget::showEvent(event);
}

Taboutbox1::~Taboutbox1()
{
    if (aboutbox1 == this)
        aboutbox1 = nullptr;
}

void Taboutbox1::buildLayout()
{
    const QFont base = sansFont(11);

    addBevel(this, "Bevel2", {4, 8, 225, 257});
    addPicture(this, "Image1", aboutPicture, {41, 24, 150, 199},
               QStringLiteral("Моль в свете лампы над углом игрового поля"));
    // Our own lines keep the place and size of their boxes; the text sits
    // centred under the picture and flush right under the welcome.
    QLabel *credit = addLabel(this, "StaticText9", QStringLiteral("Студия Зибрунки"), {6, 232},
                              serifFont(15), Maroon);
    credit->setAlignment(Qt::AlignCenter);
    credit->setGeometry(6, 232, 221, 21);

    addBevel(this, "Bevel1", {236, 8, 377, 257});
    // These are sized to their texts when first shown; the title keeps a
    // height of its own.
    StaticText7 =
        addLabel(this, "StaticText7", QStringLiteral("ЗИБРУНКИ"), {241, 24}, comicFont(16), Navy);
    m_sizedToText = {
        StaticText7,
        addLabel(this, "StaticText1", QStringLiteral("Приветствует Вас !"), {319, 56},
                 comicFont(21), Blue),
        addLabel(this, "StaticText2",
                 QStringLiteral("В жизни Вы наверняка прибили не одну моль, так вот, ну ее,"),
                 {248, 104}, base),
        addLabel(this, "StaticText3",
                 QStringLiteral("реальную, пошлепайте лучше виртуальную. Кстати, это развивает"),
                 {248, 128}, base),
        addLabel(this, "StaticText4",
                 QStringLiteral("логическое мышление. К Вашим услугам музыкальное сопровожде-"),
                 {248, 152}, base),
        addLabel(this, "StaticText5",
                 QStringLiteral("ние (\"Зеленые рукава\"), шаг назад, зал славы и многое другое."),
                 {248, 176}, base),
        addLabel(this, "Label1", QStringLiteral("Играйте на здоровье !"), {248, 200}, base),
    };
    QLabel *author =
        addLabel(this, "StaticText8", QStringLiteral("Автор: Студия Зибрунки"), {396, 224}, base);
    author->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    author->setGeometry(396, 224, 202, 17);
    QLabel *date = addLabel(this, "StaticText6", QStringLiteral("Декабрь 2026"), {478, 240}, base);
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    date->setGeometry(478, 240, 120, 17);

    addBevel(this, "Bevel3", {4, 284, 609, 73});
    addPicture(this, "Image2", programIconPicture, {24, 304, 33, 33},
               QStringLiteral("Значок программы"));
    Button1 = new QPushButton(QStringLiteral("Играть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(279, 308, 59, 25);
    Button1->setAccessibleDescription(QStringLiteral("Закрыть окно и вернуться к игре"));
    connectHandler(Button1, &QPushButton::clicked, this, &Taboutbox1::Button1Click);
    pressWithEnter(Button1);
    addPicture(this, "ProgramIcon", programIconPicture, {560, 304, 33, 33},
               QStringLiteral("Значок программы"));
}

void Taboutbox1::Button1Click()
{
    close();
}

void Taboutbox1::FormCloseQuery(bool &CanClose)
{
    // Every close passes here ("Играть", the close box, Alt+F4). Of all the
    // ways back, only this one brings the main window to the front.
    m_windowFrame->returnToOwner(WindowFrame::WayBack::EnableOwnerAndBringToFront);
    CanClose = true;
}

void Taboutbox1::closeEvent(QCloseEvent *event)
{
    runEventHandler(event, this, &Taboutbox1::FormCloseQuery);
}
