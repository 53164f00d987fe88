// A box whose lines rise without end (the about box's credits). Each line is drawn once, into
// the bottom band of an off-screen picture one line taller than the box; each tick moves the
// visible part down that picture by one pixel, and when a whole line has risen the picture
// moves up by a line and the next line is drawn below. "<B>", "<I>" and "<U>" anywhere in a
// line, in any letter case, make it bold, italic or underlined; tags are not drawn. Main
// thread only.
#pragma once

#include <functional>

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QTimer;

class TTVScroller : public QWidget {
    Q_OBJECT
public:
    // A line as drawn: its text without tags and its styles
    struct TLineStyle {
        QString Text;
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
    };
    static TLineStyle LineStyle(const QString& line);

    explicit TTVScroller(QWidget* parent = nullptr);

    bool Active() const;
    // On: starts from the first line; off: stops, the picture stays
    void SetActive(bool active);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QColor Color() const { return m_color; }
    // Fills the whole picture with the colour
    void SetColor(const QColor& color);
    void SetScrollFont(const QFont& font);
    const QStringList& Lines() const { return m_lines; }
    // Switches the scroller off, then takes the lines
    void SetLines(const QStringList& lines);
    int ScrollInterval() const;
    void SetScrollInterval(int ms);
    // round(|font height| x 1.25)
    int LineHeight() const;

    // One tick: OnScroll, one pixel on, the next line when a whole one has risen
    void Step();
    int LineIndex() const { return m_lineIndex; }
    int Offset() const { return m_offset; }
    // How many lines were drawn into the picture so far, and the last one's style
    int LinesDrawn() const { return m_linesDrawn; }
    TLineStyle LastDrawn() const { return m_lastDrawn; }
    const QPixmap& Picture() const { return m_picture; }

    std::function<void(TTVScroller*)> OnScroll;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ResizePicture();
    void DrawNextLine();

    QTimer* m_timer;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_color = Qt::white;
    QStringList m_lines;
    QPixmap m_picture;
    int m_lineIndex = 0;
    int m_offset = 0;
    int m_linesDrawn = 0;
    TLineStyle m_lastDrawn;
};
