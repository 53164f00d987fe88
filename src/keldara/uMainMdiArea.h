// The main window's MDI area: its background is the window colour (MainBackgroundColor), over
// which the logo picture shows while the tiler is active. Once the main window's TtvTiler is
// attached it paints the viewport (the logo at the bottom right); this area's own painting,
// which repeats the picture, is what shows before that. Main thread only.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QPixmap m_tile;
    bool m_tilerActive = false;
};
