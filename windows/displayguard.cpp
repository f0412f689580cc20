// The only fatal message Qt gives while the application is being built is
// that no platform plugin could connect; no test of our own has to guess,
// in Qt's place, which platform would be tried or how.
#include "displayguard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void holdOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt's own warnings ("could not connect to display :0", the list of
        // plugins) would only repeat this in more lines.
        std::fputs("zibrunki: No display could be opened, so the game cannot show its windows.\n",
                   stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.category ? context.category : "", text});
}

} // namespace

DisplayGuard::DisplayGuard()
{
    previousHandler = qInstallMessageHandler(holdOrFail);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        if (previousHandler)
            previousHandler(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(held.text));
    }
    heldMessages.clear();
}
