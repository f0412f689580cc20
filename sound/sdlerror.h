// SDL's text for its last error, as a channel's failure shows it.
#pragma once

#include <QString>

// "Unknown error code" when SDL gives none.
QString sdlError();
