/*
 * Shifts red, green and blue between a QColor and a 0xBBGGRR number.
 */
#include "uKLR_Colors.h"

QColor KLR_ColorFromBGR(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 KLR_ColorToBGR(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
