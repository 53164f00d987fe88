/*
 * Draws the whole bar by hand from two pieces of state, the tag and the panel texts. The setters
 * store a value and ask for a repaint only when it really changes; paintEvent then takes each
 * panel's rectangle from PanelRect and the images from RecorderImage and MessageImage.
 */
#include "uMainStatusBar.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/qdrawutil.h>

#include "uModuleManager.h"

namespace {
// PanelRect counts on exactly four entries here: any panel after them gets the remaining width.
constexpr int kWidths[] = {50, 50, 50, 20};
constexpr int kIconSize = 16;
}  // namespace

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(true);
    setMinimumHeight(kIconSize + 6);
    // SetPanelText and paintEvent index m_texts directly, so it must hold PanelCount entries from
    // the start.
    for (int i = 0; i < PanelCount; ++i) m_texts << QString();
}

void TMainStatusBar::SetTag(int tag) {
    if (tag == m_tag) return;
    m_tag = tag;
    update();
}

// With tag 21 (image 5, bit 0 set) and value 2 this gives 20 | 2 = 22: the recorder's mark changes
// and image 5 stays.
void TMainStatusBar::SetRecorderBits(int value) { SetTag((m_tag & ~3) | (value & 3)); }

void TMainStatusBar::SetPanelText(int index, const QString& text) {
    if (index < 0 || index >= PanelCount || m_texts[index] == text) return;
    m_texts[index] = text;
    update();
}

QRect TMainStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < 4; ++i) left += kWidths[i];
    // In a bar 400 wide the last panel starts at 50 + 50 + 50 + 20 = 170 and gets 230; a bar
    // narrower than 170 leaves it width 0, and paintEvent skips it.
    const int width = index < 4 ? kWidths[index] : qMax(0, this->width() - left);
    return QRect(left, 0, width, height());
}

int TMainStatusBar::RecorderImage() const {
    if (m_tag & 1) return 42;
    if (m_tag & 2) return 48;
    return -1;
}

int TMainStatusBar::MessageImage() const {
    const int image = m_tag >> 2;
    return image != 0 ? image : -1;
}

void TMainStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    auto icon = [this](int index) { return m_images && index >= 0 ? m_images->Icon(index) : QIcon(); };
    for (int i = 0; i < PanelCount; ++i) {
        const QRect r = PanelRect(i).adjusted(1, 2, -2, -2);
        if (r.width() <= 0) continue;
        qDrawShadePanel(&p, r, palette(), true, 1);
        // The text starts 2 pixels in from the panel's left edge
        const QRect inner = r.adjusted(2, 1, -2, -1);
        int textLeft = inner.left();
        if (i == 3) {
            const QIcon ic = icon(RecorderImage());
            if (!ic.isNull()) ic.paint(&p, QRect(inner.left(), inner.top() + (inner.height() - kIconSize) / 2, kIconSize, kIconSize));
            continue;
        }
        if (i == 4) {
            const QIcon ic = icon(MessageImage());
            if (MessageImage() >= 0) {
                if (!ic.isNull())
                    ic.paint(&p, QRect(inner.left(), inner.top() + (inner.height() - kIconSize) / 2, kIconSize, kIconSize));
                // The text moves right whenever the tag names an image, even if there is no icon
                // to draw for it.
                textLeft += kIconSize + 2;
            }
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(textLeft, inner.top(), inner.right() - textLeft, inner.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_texts[i]);
    }
}
