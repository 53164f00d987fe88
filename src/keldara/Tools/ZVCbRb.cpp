/*
 * Draws and operates check boxes and radio buttons whose pictures come from a shared strip of
 * glyphs. A host object holds the strip, the margin and the two font styles, and repaints the
 * controls below its parent widget whenever one of these changes. The common control turns mouse,
 * Space and accelerator input into Click(), which emits the signal, lets ClickStep() advance the
 * state and asks for a repaint. Painting builds the whole picture in a pixmap first, taking the
 * cell from GlyphIndex() and the text from CaptionLines(). Without a host the control shows just
 * its caption in a dotted frame.
 */
#include "ZVCbRb.h"

#include <QtGui/QBitmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

#include "uResources.h"

namespace {

// Gives a null pixmap when the resource has no path; CellPicture then returns a null picture too.
QPixmap DefaultGlyph() {
    const QString path = KLR_ResourcePath(QStringLiteral("DEFCHK"));
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

// The text cut to the width, ending in an ellipsis in any case
QString Ellipsis(const QFontMetrics& metrics, const QString& text, int width) {
    // elidedText returns a text that fits unchanged, without an ellipsis. The rest of this
    // function handles that case, chopping characters until the ellipsis fits too. If not even one
    // character fits beside it, the ellipsis stands alone.
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    if (elided.endsWith(QChar(0x2026))) return elided;
    QString cut = text;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + QChar(0x2026)) > width) cut.chop(1);
    return cut + QChar(0x2026);
}

}  // namespace

// ---- host -----------------------------------------------------------------------------------

TZVCbRbHost::TZVCbRbHost(QObject* owner) : QObject(owner), m_glyph(DefaultGlyph()) {}

void TZVCbRbHost::Changed() {
    // A parent that is not a widget has no controls to repaint. The search covers all levels below
    // the form, so controls nested in panels are reached as well.
    auto* form = qobject_cast<QWidget*>(parent());
    if (!form) return;
    for (TZVCustomControl* c : form->findChildren<TZVCustomControl*>()) c->update();
}

void TZVCbRbHost::SetGlyph(const QPixmap& glyph) {
    // A null pixmap brings back the default glyph instead of leaving the controls without a
    // picture.
    m_glyph = glyph.isNull() ? DefaultGlyph() : glyph;
    Changed();
}

void TZVCbRbHost::SetNumGlyphs(int count) {
    // At least 1, because CellSize and GlyphCell divide by this number.
    m_numGlyphs = qMax(1, count);
    Changed();
}

void TZVCbRbHost::SetMargin(int margin) {
    m_margin = margin;
    Changed();
}

void TZVCbRbHost::SetTransparentColor(const QColor& color) {
    m_transparent = color;
    Changed();
}

void TZVCbRbHost::SetFontActive(const TFontPA& font) {
    m_active = font;
    Changed();
}

void TZVCbRbHost::SetFontInactive(const TFontPA& font) {
    m_inactive = font;
    Changed();
}

QSize TZVCbRbHost::CellSize() const { return QSize(m_glyph.width() / m_numGlyphs, m_glyph.height()); }

// Cells lie side by side from the left, counted from 0. The corner points of a QRect are
// inclusive, hence the -1: a strip 52 wide with 4 glyphs has cells 13 wide, and cell 1 covers x
// from 13 to 25.
QRect TZVCbRbHost::GlyphCell(int n) const {
    const int w = m_glyph.width() / m_numGlyphs;
    return QRect(QPoint(n * w, 0), QPoint(w * (n + 1) - 1, m_glyph.height() - 1));
}

QPixmap TZVCbRbHost::CellPicture(int n) const {
    if (m_glyph.isNull()) return QPixmap();
    QPixmap cell = m_glyph.copy(GlyphCell(n));
    // Pixels in the transparent colour are masked out, so the control's own background shows
    // through them.
    cell.setMask(cell.createMaskFromColor(m_transparent, Qt::MaskInColor));
    return cell;
}

// ---- the common control ---------------------------------------------------------------------

TZVCustomControl::TZVCustomControl(QWidget* parent) : QWidget(parent), m_color(palette().color(QPalette::Window)) {
    resize(97, 17);
    // Opaque: the control paints its whole picture
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would arrive only while a button is held, and mouseMoveEvent
    // could not notice a pointer that merely passes over.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TZVCustomControl::SetCaption(const QString& caption) {
    m_caption = caption;
    // The shortcut of the former caption has to go first, or its key would keep clicking the
    // control.
    delete m_accelerator;
    m_accelerator = nullptr;
    // "&Open" gives Alt+O; a caption without a marked letter gives an empty sequence and so no
    // shortcut.
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (!mnemonic.isEmpty()) {
        m_accelerator = new QShortcut(mnemonic, this);
        connect(m_accelerator, &QShortcut::activated, this, [this] {
            if (isEnabled()) Click();
        });
    }
    update();
}

void TZVCustomControl::SetHost(TZVCbRbHost* host) {
    m_host = host;
    update();
}

void TZVCustomControl::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void TZVCustomControl::SetTab(int tab) {
    m_tab = tab;
    update();
}

void TZVCustomControl::SetColor(const QColor& color) {
    m_color = color;
    update();
}

// Prepares the caption for drawing in two passes: tabs become blanks up to the next tab stop, then
// the accelerator marks are removed.
QString TZVCustomControl::Expanded(const QString& text) const {
    QString out;
    int column = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // With a tab width of 8, "ab" followed by a tab gets 8 - 2 % 8 = 6 blanks. A width of
            // 0 or less drops the tab and also avoids a division by zero.
            const int n = m_tab > 0 ? m_tab - column % m_tab : 0;
            out += QString(n, QLatin1Char(' '));
            column += n;
        } else {
            out += c;
            column = c == QLatin1Char('\n') ? 0 : column + 1;
        }
    }
    // The caption shows "&x" as an underlined accelerator; here the ampersand is dropped
    QString shown;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // The character after the ampersand is copied unseen, so "&&" comes out as a single "&".
        // An ampersand at the very end has nothing to mark and is kept.
        if (out[i] == QLatin1Char('&') && i + 1 < out.size()) {
            ++i;
            shown += out[i];
            continue;
        }
        shown += out[i];
    }
    return shown;
}

// Family and size stay those of the widget; the host supplies only the style, which depends on
// whether the pointer is over the control. Measuring and painting both call this, so the line
// breaks match the drawn text.
QFont TZVCustomControl::CaptionFont() const {
    QFont f = font();
    if (m_host) {
        const TFontPA& pa = m_hover ? m_host->FontActive() : m_host->FontInactive();
        f.setBold(pa.Bold);
        f.setItalic(pa.Italic);
        f.setUnderline(pa.Underline || (UnderlineWhenFocused() && hasFocus()));
        f.setStrikeOut(pa.StrikeOut);
    }
    return f;
}

// The space beside the glyph. With a width of 97, a cell of 13 and a margin of 4, the caption
// covers x from 17 to 95, or from 1 to 79 when the glyph is on the right.
QRect TZVCustomControl::CaptionRect() const {
    if (!m_host) return rect();
    const int cell = m_host->CellSize().width();
    const int w = width(), h = height();
    if (m_alignment & Qt::AlignRight) return QRect(QPoint(1, 1), QPoint(w - cell - m_host->Margin() - 1, h - 2));
    return QRect(QPoint(cell + m_host->Margin(), 1), QPoint(w - 2, h - 2));
}

// Wraps each paragraph to the caption's width and stops at the first line that would pass its
// height. The first line is taken even if it is too high, so lines.last() is valid whenever the
// limit applies.
QStringList TZVCustomControl::CaptionLines() const {
    const QRect r = CaptionRect();
    const QFont f = CaptionFont();
    const QFontMetrics metrics(f);
    const QString text = Expanded(m_caption);
    QStringList lines;
    int y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, f);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(r.width());
            const QString piece = paragraph.mid(line.textStart(), line.textLength());
            // In a rectangle 15 high with lines of 14, the second line would end at 28, so the
            // first line remains and ends in an ellipsis.
            if (!lines.isEmpty() && y + metrics.height() > r.height()) {
                // No room for this line: the last one shown ends in an ellipsis
                const QString rest = lines.last() + QLatin1Char(' ') + paragraph.mid(line.textStart());
                lines.last() = Ellipsis(metrics, rest, r.width());
                layout.endLayout();
                return lines;
            }
            // A wrapped line keeps the blank it was broken at; trimming removes it before the
            // width is checked and the text drawn.
            lines << piece.trimmed();
            y += metrics.height();
        }
        layout.endLayout();
    }
    // A single word wider than the rectangle is cut with an ellipsis too
    for (QString& l : lines)
        if (metrics.horizontalAdvance(l) > r.width()) l = Ellipsis(metrics, l, r.width());
    return lines;
}

void TZVCustomControl::PaintPicture() {
    // At least one pixel each way, since a painter cannot draw on the null pixmap an empty size
    // would give.
    m_picture = QPixmap(size().expandedTo(QSize(1, 1)));
    // The widget is marked opaque, so Qt does not clear it beforehand; this fill covers everything
    // the glyph and text leave free.
    m_picture.fill(m_color);
    QPainter p(&m_picture);
    if (!m_host) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, Expanded(m_caption));
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        // A one pixel outline is drawn one pixel past the rectangle's width and height, so it is
        // reduced to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    const QSize cell = m_host->CellSize();
    const QPoint at = m_alignment & Qt::AlignRight ? QPoint(width() - 1 - cell.width(), 1) : QPoint(1, 1);
    p.drawPixmap(at, m_host->CellPicture(GlyphIndex()));
    const QFont f = CaptionFont();
    p.setFont(f);
    const QFontMetrics metrics(f);
    const QRect r = CaptionRect();
    const QStringList lines = CaptionLines();
    auto drawLines = [&](const QPoint& offset, const QColor& colour) {
        p.setPen(colour);
        int y = r.top();
        for (const QString& line : lines) {
            p.drawText(QRect(r.left() + offset.x(), y + offset.y(), r.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, line);
            y += metrics.height();
        }
    };
    if (!isEnabled()) {
        if (EngravedWhenDisabled()) {
            // The light copy, shifted by one pixel, must come first so that the dark text lies
            // over it and looks engraved.
            drawLines(QPoint(1, 1), palette().color(QPalette::Light));
            drawLines(QPoint(0, 0), palette().color(QPalette::Dark));
        } else {
            drawLines(QPoint(0, 0), QColor(Qt::gray));
        }
    } else {
        drawLines(QPoint(0, 0), (m_hover ? m_host->FontActive() : m_host->FontInactive()).Color);
    }
    if (FocusRectangle() && hasFocus()) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        // The frame follows the lines really drawn, but is never lower than one line, so an empty
        // caption still shows the focus.
        const int textHeight = qMin(r.height(), int(lines.size()) * metrics.height());
        p.drawRect(QRect(r.left(), r.top(), r.width(), qMax(textHeight, metrics.height())).adjusted(-2, -1, 1, 0));
    }
}

void TZVCustomControl::paintEvent(QPaintEvent*) {
    PaintPicture();
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

// The signal comes before the state step, so a directly connected slot still sees the state from
// before the click.
void TZVCustomControl::Click() {
    emit clicked();
    ClickStep();
    update();
}

void TZVCustomControl::enterEvent(QEnterEvent* event) {
    // A disabled control neither lights up nor announces the pointer, whereas leaveEvent clears
    // the mark and emits its signal in either case.
    if (isEnabled()) {
        m_hover = true;
        update();
        emit mouseEntered();
    }
    QWidget::enterEvent(event);
}

void TZVCustomControl::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    emit mouseLeft();
    QWidget::leaveEvent(event);
}

void TZVCustomControl::mouseMoveEvent(QMouseEvent* event) {
    // Covers a control that was enabled while the pointer was already inside, for which enterEvent
    // set no mark. The mark is set here without emitting mouseEntered().
    if (isEnabled() && rect().contains(event->position().toPoint()) && !m_hover) {
        m_hover = true;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TZVCustomControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        // Remembered so that a release counts as a click only if the press began on this control.
        m_pressed = true;
        update();
    }
}

void TZVCustomControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    // Releasing outside the control cancels the click, as does disabling it in between.
    if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) Click();
}

void TZVCustomControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    emit doubleClicked();
    // Qt delivers the second press of a double click as this event. It does not set m_pressed, so
    // the release that follows does nothing, and the second click has to be carried out here.
    Click();
}

void TZVCustomControl::keyReleaseEvent(QKeyEvent* event) {
    // Acts on release and ignores auto-repeat, so holding Space down gives one click.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        Click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TZVCustomControl::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void TZVCustomControl::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void TZVCustomControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // The hover mark would otherwise survive and show the active font as soon as the control
        // is enabled again.
        if (!isEnabled()) m_hover = false;
        update();
    }
    QWidget::changeEvent(event);
}

// ---- check box ------------------------------------------------------------------------------

TZVCheckBox::TZVCheckBox(QWidget* parent) : TZVCustomControl(parent) { setObjectName(QStringLiteral("ZVCheckBox")); }

void TZVCheckBox::SetChecked(bool checked) {
    // A disabled box ignores this call, whereas SetState below changes it regardless.
    if (!isEnabled() || checked == Checked()) return;
    m_state = checked ? cbChecked : cbUnchecked;
    update();
}

void TZVCheckBox::SetState(TCheckBoxState state) {
    // The grayed state is refused unless it has been allowed, which keeps it out of boxes with two
    // states.
    if (state == cbGrayed && !m_allowGrayed) return;
    if (state == m_state) return;
    m_state = state;
    update();
}

void TZVCheckBox::SetAllowGrayed(bool allow) {
    m_allowGrayed = allow;
    if (!allow) m_state = cbUnchecked;
    update();
}

int TZVCheckBox::GlyphIndex() const {
    // Cell 2 stands for every disabled box, whatever its state; cells 0, 1 and 3 are unchecked,
    // checked and grayed.
    if (!isEnabled()) return 2;
    switch (m_state) {
    case cbChecked: return 1;
    case cbGrayed: return 3;
    default: return 0;
    }
}

void TZVCheckBox::ClickStep() {
    // A read-only box keeps its state, but Click() has already emitted clicked() by then.
    if (m_readOnly) return;
    // Two states simply alternate. With grayed allowed, the order is unchecked, grayed, checked
    // and back to unchecked.
    if (!m_allowGrayed) m_state = m_state == cbChecked ? cbUnchecked : cbChecked;
    else if (m_state == cbUnchecked) m_state = cbGrayed;
    else if (m_state == cbGrayed) m_state = cbChecked;
    else m_state = cbUnchecked;
}

// ---- radio button ---------------------------------------------------------------------------

TZVRadioButton::TZVRadioButton(QWidget* parent) : TZVCustomControl(parent) { setObjectName(QStringLiteral("ZVRadioButton")); }

// Checking one button unchecks the other radio buttons that are direct children of the same
// parent, so the parent forms the group. The nested calls pass false and skip that loop, so they
// go no deeper. Unchecking a button selects no other, which can leave a group without a choice.
void TZVRadioButton::SetChecked(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    if (checked && parentWidget())
        for (TZVRadioButton* other : parentWidget()->findChildren<TZVRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other != this) other->SetChecked(false);
    update();
}

// Uses the same cells as the check box, except for the grayed one.
int TZVRadioButton::GlyphIndex() const {
    if (!isEnabled()) return 2;
    return m_checked ? 1 : 0;
}
