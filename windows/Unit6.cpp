/*
 * Builds the rules window from three constant tables of frames, piece pictures and text lines, and
 * hands the main window back when it closes. The constructor sets the window's font and fixed size
 * before buildLayout walks the tables and adds the one button. The button and the window's own
 * close requests meet in closeEvent, which runs FormCloseQuery, and there the owner is returned
 * and the close allowed.
 */
#include "Unit6.h"

#include "enterkey.h"
#include "fonts.h"
#include "handler.h"
#include "picturelabel.h"
#include "tiles.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

Trules *rules = nullptr;

namespace {

struct TilePlace
{
    const char *name;
    Tile tile;
    int left, top;
    const char16_t *spoken; // the texts say "this piece": a screen reader names it
};

// The first five rows are 32 pixels apart, and each top is 4 less than that of its line in Texts:
// 12 beside 16, 44 beside 48. Move a picture and its text together.
constexpr TilePlace Tiles[] = {
    {"up", Tile::Up, 16, 12, u"стрелка вверх"},
    {"rt", Tile::Rt, 16, 44, u"стрелка вправо"},
    {"lt", Tile::Lt, 16, 76, u"стрелка влево"},
    {"dn", Tile::Dn, 16, 108, u"стрелка вниз"},
    {"all", Tile::All, 16, 140, u"стрелки во все стороны"},
    {"ml", Tile::Ml, 16, 196, u"моль"},
};

struct TextPlace
{
    int left, top;
    const char16_t *text;
};

constexpr TextPlace Texts[] = {
    {56, 16, u"Этот зибрунок при нажатии на него уничтожает то, что находится от него сверху"},
    {56, 48, u"Этот зибрунок при нажатии на него уничтожает то, что находится от него справа"},
    {56, 80, u"Этот зибрунок при нажатии на него уничтожает то, что находится от него слева"},
    {56, 112, u"Этот зибрунок при нажатии на него уничтожает то, что находится от него снизу"},
    {56, 144, u"Этот зибрунок при нажатии на него уничтожает все вокруг себя"},
    {48, 200, u"А это - моль. Если Вы с помощью зибрунков уничтожите ее полностью,"},
    {48, 216, u"Вы выиграли, а если зибрунков уже нет, а моль осталась - проиграли."},
    {48, 232, u"За каждую уничтоженную моль Вы получаете 100 очков."},
    {48, 248, u"Если Вам удалось уничтожить ВСЮ моль, то за каждый сэкономленный зибрунок"},
    {48, 264, u"Вы также получаете 100 очков."},
};

struct BevelPlace
{
    const char *name;
    QRect geometry;
};

// The third frame ends at 312 + 57 = 369, the window's fixed height, so a change to either needs
// the other.
const BevelPlace Bevels[] = {
    {"Bevel1", {0, 0, 481, 169}},
    {"Bevel2", {0, 184, 481, 113}},
    {"Bevel3", {0, 312, 481, 57}},
};

} // namespace

Trules::Trules(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    rules = this;
    setObjectName(QStringLiteral("rules"));
    setWindowTitle(QStringLiteral("Правила игры"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_windowFrame = new WindowFrame(this, mainWindow);
    setFont(sansFont(11));
    setFixedSize(481, 369);
    // Comes after setFont because the labels are measured here in the font they inherit; a later
    // font change would leave them at their old size.
    buildLayout();
}

Trules::~Trules()
{
    // A later instance may have taken over the global pointer, so it is cleared only while it
    // still refers to this one.
    if (rules == this)
        rules = nullptr;
}

void Trules::buildLayout()
{
    // Frames come first because later siblings stack above earlier ones; created last, they would
    // cover the button and take its clicks.
    for (const BevelPlace &place : Bevels) {
        auto *bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(place.name));
        bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        bevel->setGeometry(place.geometry);
    }
    for (const TilePlace &place : Tiles) {
        auto *picture = new PictureLabel(this);
        picture->setObjectName(QString::fromLatin1(place.name));
        picture->setPixmap(QPixmap::fromImage(tileImage(place.tile)));
        picture->setGeometry(place.left, place.top, TileSize, TileSize);
        picture->setAccessibleName(QString::fromUtf16(place.spoken));
    }
    // Names follow table order, StaticText1 to StaticText10, so inserting a row renames the labels
    // after it.
    int number = 1;
    for (const TextPlace &place : Texts) {
        auto *label = new QLabel(QString::fromUtf16(place.text), this);
        label->setObjectName(QStringLiteral("StaticText%1").arg(number++));
        label->move(place.left, place.top);
        label->adjustSize(); // every text is a label sized to its text
    }

    Button1 = new QPushButton(QStringLiteral("Играть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Centred across the window: (481 - 97) / 2 = 192.
    Button1->setGeometry(192, 328, 97, 25);
    Button1->setAccessibleDescription(QStringLiteral("Закрыть правила и вернуться к игре"));
    connectHandler(Button1, &QPushButton::clicked, this, &Trules::Button1Click);
    pressWithEnter(Button1);
}

void Trules::Button1Click()
{
    m_windowFrame->returnToOwner();
    // Leads through closeEvent to FormCloseQuery, so returnToOwner runs a second time on this
    // path.
    close();
}

void Trules::FormCloseQuery(bool &CanClose)
{
    // Every close passes here ("Играть", the close box, Alt+F4), so each of
    // them gives the main window back.
    m_windowFrame->returnToOwner();
    CanClose = true;
}

void Trules::closeEvent(QCloseEvent *event)
{
    runEventHandler(event, this, &Trules::FormCloseQuery);
}
