// A label whose caption gets a coloured halo while the mouse is over it (the about box's
// links): the caption is drawn four times in GlowColor, shifted by one pixel to each corner,
// then in place in the font's colour (grey text when disabled). Word breaking always. Main
// thread only.
#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class TTVGlowLabel : public QWidget {
    Q_OBJECT
public:
    explicit TTVGlowLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QColor GlowColor() const { return m_glowColor; }
    void SetGlowColor(const QColor& color);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    // Always "TTVGlowLabel v1.01"; writing puts back that text
    QString Version() const { return QStringLiteral("TTVGlowLabel v1.01"); }
    void SetVersion(const QString&) {}
    bool Hover() const { return m_hover; }
    // The offsets the halo is drawn at (upper left, upper right, lower right, lower left)
    static QList<QPoint> HaloOffsets();

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Flags() const;

    QString m_caption;
    QColor m_glowColor = Qt::yellow;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_transparent = false;
    bool m_hover = false;
};
