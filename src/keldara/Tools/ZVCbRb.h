// A check box and a radio button that draw themselves from a strip of glyph pictures kept by a
// shared host (TZVCbRbHost): cells unchecked, checked, disabled and grayed, the host's
// transparent colour left out. The caption takes the host's active font colour and style while
// the mouse is over the control, word-wraps, expands tabs and ends in an ellipsis when it does
// not fit. Each control paints through an off-screen picture of its own size. A read-only check
// box reports its clicks but keeps its state; a radio button unchecks the other radio buttons of
// its own parent. Main thread only.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QShortcut;

// The colour and style of a caption font
struct TFontPA {
    QColor Color;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

class TZVCbRbHost : public QObject {
    Q_OBJECT
public:
    // The owner is the form whose controls the host's changes repaint
    explicit TZVCbRbHost(QObject* owner = nullptr);

    const QPixmap& Glyph() const { return m_glyph; }
    // An empty picture loads the default strip ("DEFCHK") again
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    QColor TransparentColor() const { return m_transparent; }
    void SetTransparentColor(const QColor& color);
    const TFontPA& FontActive() const { return m_active; }
    void SetFontActive(const TFontPA& font);
    const TFontPA& FontInactive() const { return m_inactive; }
    void SetFontInactive(const TFontPA& font);

    // Cell n of the strip and the cell's size
    QRect GlyphCell(int n) const;
    QSize CellSize() const;
    // Cell n with the transparent colour left out
    QPixmap CellPicture(int n) const;

private:
    void Changed();

    QPixmap m_glyph;
    int m_numGlyphs = 4;
    int m_margin = 7;
    QColor m_transparent = QColor(0x80, 0x80, 0x00);
    TFontPA m_active{QColor(Qt::blue)};
    TFontPA m_inactive{QColor(Qt::black)};
};

// What both controls share: caption, host, glyph side, tab length, the flags and the painting
class TZVCustomControl : public QWidget {
    Q_OBJECT
public:
    explicit TZVCustomControl(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TZVCbRbHost* Host() const { return m_host; }
    void SetHost(TZVCbRbHost* host);
    // Left: the glyph at the left
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    int Tab() const { return m_tab; }
    void SetTab(int tab);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    bool Hover() const { return m_hover; }
    bool Pressed() const { return m_pressed; }

    // The glyph cell painted now
    virtual int GlyphIndex() const = 0;
    // The caption rectangle and the caption as drawn there, line by line
    QRect CaptionRect() const;
    QStringList CaptionLines() const;
    // The picture the last paint put on the screen
    const QPixmap& Picture() const { return m_picture; }
    // Paints the off-screen picture (paintEvent copies it)
    void PaintPicture();

    // A click from any source: clicked first, then the control's own step
    void Click();

signals:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();

protected:
    virtual void ClickStep() = 0;
    virtual bool UnderlineWhenFocused() const { return false; }
    virtual bool EngravedWhenDisabled() const { return false; }
    virtual bool FocusRectangle() const { return false; }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString Expanded(const QString& text) const;
    QFont CaptionFont() const;

    QString m_caption;
    QPointer<TZVCbRbHost> m_host;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_tab = 2;
    QColor m_color;
    bool m_hover = false;
    bool m_pressed = false;
    QPixmap m_picture;
    QShortcut* m_accelerator = nullptr;
};

enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

class TZVCheckBox : public TZVCustomControl {
    Q_OBJECT
public:
    explicit TZVCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return m_state == cbChecked; }
    // Only while enabled and when it differs
    void SetChecked(bool checked);
    TCheckBoxState State() const { return m_state; }
    // Grayed only with AllowGrayed
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return m_allowGrayed; }
    // Turning it off unchecks
    void SetAllowGrayed(bool allow);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int GlyphIndex() const override;

protected:
    void ClickStep() override;
    bool EngravedWhenDisabled() const override { return true; }
    bool FocusRectangle() const override { return true; }

private:
    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    bool m_readOnly = false;
};

class TZVRadioButton : public TZVCustomControl {
    Q_OBJECT
public:
    explicit TZVRadioButton(QWidget* parent = nullptr);

    bool Checked() const { return m_checked; }
    // Checking unchecks every other TZVRadioButton of the same parent
    void SetChecked(bool checked);

    int GlyphIndex() const override;

protected:
    void ClickStep() override { SetChecked(true); }
    bool UnderlineWhenFocused() const override { return true; }

private:
    bool m_checked = false;
};
