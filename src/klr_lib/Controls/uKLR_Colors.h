// Colours as the program stores them: 0xBBGGRR values (red in the low byte), the form settings,
// templates and schemes keep. One pair of conversions for every unit that paints with them.
// Only the low 24 bits count; the alpha of a QColor is dropped. Pure functions, any thread.
#pragma once

#include <QtGui/QColor>

// The QColor of a 0xBBGGRR value (bits above 24 are ignored)
QColor KLR_ColorFromBGR(quint32 bgr);
// The 0xBBGGRR value of a colour
quint32 KLR_ColorToBGR(const QColor& c);
