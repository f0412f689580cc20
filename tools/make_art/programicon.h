// The program icon: a red diamond with a black outline on a green square,
// a yellow square inside the diamond and a blue spot at its centre.
#pragma once

#include <QImage>

QImage programIcon(); // 32 x 32, drawn in the sixteen classic colours
