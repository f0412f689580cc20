/*
 * Turns SDL's last error into text that is never empty.
 */
#include "sdlerror.h"

#include <SDL_error.h>

QString sdlError()
{
    const QString text = QString::fromUtf8(SDL_GetError());
    return text.isEmpty() ? QStringLiteral("Unknown error code") : text;
}
