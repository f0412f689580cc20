#include "fontconfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace {

// Set while the held configuration is the current one: the families it holds.
QStringList heldFamilies;

// Family names as fontconfig compares them: without case or blanks.
QString comparable(const QString &family)
{
    QString name = family.toCaseFolded();
    name.remove(u' ');
    return name;
}

bool containsFamily(const QStringList &families, const QString &family)
{
    const QString wanted = comparable(family);
    return std::any_of(families.begin(), families.end(),
                       [&](const QString &held) { return comparable(held) == wanted; });
}

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter
{
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

Pattern familyPattern(const QString &family)
{
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    return pattern;
}

// The families a request for this one becomes under the configuration's
// rules, in the order fontconfig prefers them.
QStringList preferredFamilies(FcConfig *config, const QString &family)
{
    Pattern pattern = familyPattern(family);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    QStringList families;
    FcChar8 *name = nullptr;
    for (int index = 0; FcPatternGetString(pattern.get(), FC_FAMILY, index, &name) == FcResultMatch;
         ++index)
        families << QString::fromUtf8(reinterpret_cast<const char *>(name));
    return families;
}

// Whether the configuration holds a face of the family that writes the
// language (any language when none is given).
bool holdsFamily(FcConfig *config, const QString &family, const FcChar8 *language = nullptr)
{
    Pattern pattern = familyPattern(family);
    if (language)
        FcPatternAddString(pattern.get(), FC_LANG, language);
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *fonts = FcFontList(config, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    const bool held = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    return held;
}

// The player's first language, as fontconfig reads it from the locale.
QByteArray firstLanguage()
{
    FcStrSet *languages = FcGetDefaultLangs();
    FcStrList *list = FcStrListCreate(languages);
    const FcChar8 *first = list ? FcStrListNext(list) : nullptr;
    QByteArray language = first ? QByteArray(reinterpret_cast<const char *>(first)) : "en";
    if (list)
        FcStrListDone(list);
    FcStrSetDestroy(languages);
    return language;
}

QString selectFonts(const QStringList &families)
{
    QString rules = QStringLiteral("<fontconfig><selectfont><acceptfont>");
    for (const QString &family : families)
        rules += QStringLiteral("<pattern><patelt name=\"family\"><string>%1</string></patelt>"
                                "</pattern>")
                     .arg(family.toHtmlEscaped());
    return rules + QStringLiteral("</acceptfont><rejectfont><pattern/></rejectfont></selectfont>"
                                  "</fontconfig>");
}

} // namespace

bool holdOnlyFonts(const QStringList &families)
{
    if (!qEnvironmentVariableIsEmpty(AllFontsVariable) || families.isEmpty())
        return false;
    // The system's configuration with the player's, as fontconfig would load
    // it for Qt: every rule, font folder and cache, no font read yet.
    Config config(FcInitLoadConfig());
    if (!config)
        return false;

    // Fontconfig ranks a face that writes the player's language above one
    // merely earlier in the preferences, and takes the earliest of those.
    // So once a family of the game's own that writes the language stands in
    // sans-serif's preferences, the desktop's face is that one or one before
    // it: holding those keeps menus and boxes in the face they had.
    const QByteArray language = firstLanguage();
    const auto *languageName = reinterpret_cast<const FcChar8 *>(language.constData());
    QStringList held = families;
    QString lastPreferred; // the game's own family that ends the preferences taken
    for (const QString &preferred : preferredFamilies(config.get(), QStringLiteral("sans-serif"))) {
        if (!containsFamily(held, preferred))
            held << preferred;
        if (containsFamily(families, preferred)) {
            lastPreferred = preferred;
            break;
        }
    }
    if (lastPreferred.isEmpty())
        return false;

    const QByteArray rules = selectFonts(held).toUtf8();
    if (!FcConfigParseAndLoadFromMemory(
            config.get(), reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue) ||
        !FcConfigBuildFonts(config.get()))
        return false;
    const bool allThere = std::all_of(families.begin(), families.end(), [&](const QString &family) {
        return holdsFamily(config.get(), family);
    });
    // The last family taken from the preferences must write the language,
    // or the desktop's face could lie beyond it.
    if (!allThere || !holdsFamily(config.get(), lastPreferred, languageName))
        return false;
    if (!FcConfigSetCurrent(config.get()))
        return false;
    heldFamilies = held;
    return true; // the current configuration keeps its own reference
}

bool keepThemeFonts(const QList<QFont> &themeFonts)
{
    if (heldFamilies.isEmpty())
        return false;
    const bool allHeld = std::all_of(themeFonts.begin(), themeFonts.end(), [](const QFont &font) {
        // Qt's name for the generic face resolves as sans-serif does.
        return containsFamily(heldFamilies, font.family()) ||
               comparable(font.family()) == comparable(QStringLiteral("Sans Serif"));
    });
    if (allHeld)
        return true;
    // The next request for a font loads the normal configuration afresh.
    FcConfigSetCurrent(nullptr);
    heldFamilies.clear();
    return false;
}
