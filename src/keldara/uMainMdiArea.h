// The main window's MDI area: its background is the window colour (MainBackgroundColor), over
// which the logo picture shows while the tiler is active. Once the main window's TtvTiler is
// attached it paints the viewport (the logo at the bottom right); this area's own painting,
// which repeats the picture, is what shows before that.
//
// Every window of the area comes in through AddWindow: in a framed sub-window that frees itself
// when it closes, in front and active. While the window in front is maximized the new one opens
// maximized over it (the one behind goes back to its own size, as the area's windows do when
// another comes forward maximized); otherwise it opens at the size it gave itself, inside the
// area. Main thread only.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QMdiArea>

class TMainMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TMainMdiArea(QWidget* parent = nullptr);

    QColor BackgroundColor() const { return m_color; }
    void SetBackgroundColor(const QColor& color);
    // The tiler's picture (empty: nothing is tiled) and whether it is shown
    void SetTilerPicture(const QPixmap& picture);
    QPixmap TilerPicture() const { return m_tile; }
    void SetTilerActive(bool active);
    bool TilerActive() const { return m_tilerActive; }

    // Puts a window into the area (see above) and answers its sub-window; a window already in a
    // sub-window of the area keeps it and comes to the front as it is
    QMdiSubWindow* AddWindow(QWidget* window);
    // Brings a sub-window of the area to the front and makes it active: a minimized one is
    // restored, one brought forward while the front one is maximized opens maximized
    void BringToFront(QMdiSubWindow* sub);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Moves and shrinks a sub-window (not below its minimum) to lie inside the area
    void FitInside(QMdiSubWindow* sub);

    QColor m_color;
    QPixmap m_tile;
    bool m_tilerActive = false;
};
