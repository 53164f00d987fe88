// A progress bar drawn as a colour gradient, horizontal or vertical, with an optional
// percentage text. Colours are 0xBBGGRR values. The gradient spans the whole length, so the end
// colour shows only when the bar is full. A maximum of 0 or below, or a length of 0, shows an
// empty bar and "0%".
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// a * b / c rounded half away from zero, without overflow; -1 when c is 0
qint64 KLR_MulDiv(qint64 a, qint64 b, qint64 c);

class TGradProgress : public QWidget {
    Q_OBJECT
public:
    enum TStyle { gsVertical, gsHorizontal };
    enum TBevelStyleExt { bsLowered, bsRaised, bsNone };
    Q_ENUM(TStyle)
    Q_ENUM(TBevelStyleExt)

    explicit TGradProgress(QWidget* parent = nullptr);

    TStyle Style() const { return m_style; }
    void SetStyle(TStyle v);
    TBevelStyleExt BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TBevelStyleExt v);
    int BevelWidth() const { return m_bevelWidth; }
    // Accepted only within 1..10 and when height - 4 and width - 4 are at least twice the value
    void SetBevelWidth(int v);
    unsigned StartColor() const { return m_startColor; }
    void SetStartColor(unsigned color);
    unsigned EndColor() const { return m_endColor; }
    void SetEndColor(unsigned color);
    unsigned BackColor() const { return m_backColor; }
    void SetBackColor(unsigned color);
    qint64 Position() const { return m_position; }
    // A negative value or the current one changes nothing; above MaxValue becomes MaxValue
    void SetPosition(qint64 v);
    qint64 MaxValue() const { return m_maxValue; }
    // Lowers Position to the new maximum when it is larger (never below 0)
    void SetMaxValue(qint64 v);
    int Step() const { return m_step; }
    void SetStep(int v) { m_step = v; }
    bool ShowPercent() const { return m_showPercent; }
    void SetShowPercent(bool v);
    void Stepit() { SetPosition(m_position + m_step); }

    // The length of the bar in pixels and how much of it is filled
    int BarLength() const;
    int FilledLength() const;
    QString PercentText() const;
    // The off-screen picture of the inner part, as the last paint made it
    QImage RenderBar();
    // Whether the last paint of a vertical bar drew its text rotated
    bool VerticalTextRotated() const { return m_rotated; }

    static QColor ColorOf(unsigned bbggrr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect InnerRect() const;
    void PaintBar(QImage& bitmap);
    void UpdateDeltas();

    TStyle m_style = gsHorizontal;
    TBevelStyleExt m_bevelStyle = bsLowered;
    int m_bevelWidth = 1;
    unsigned m_startColor = 0xFF0000;
    unsigned m_endColor = 0x0000FF;
    unsigned m_backColor;
    qint64 m_position = 0;
    qint64 m_maxValue = 100;
    int m_step = 1;
    bool m_showPercent = true;
    int m_r = 0, m_g = 0, m_b = 0, m_dr = 0, m_dg = 0, m_db = 0;
    bool m_rotated = false;
    QStringList m_fonts;
};
