// Paints a picture on the background of its form: on an MDI form (a window whose client area is
// a QMdiArea) on the MDI area's viewport, otherwise on the form itself, by one of eleven modes
// (tiled, stretched, centred, or at an edge or corner). The tiler watches the window it paints
// through an event filter, which stands in for the replaced window procedure: resizes and
// scrolls repaint the whole window, and each paint draws the background first. The platform's
// hit-test rule (the MDI area letting clicks through) has no counterpart in Qt and is not kept.
// Main thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QBrush>
#include <QtGui/QPixmap>

#include "uKLR_Exceptions.h"

class QPainter;
class QWidget;

KLR_EXCEPTION_CLASS(ETilerError, Exception);

enum TTileMode {
    tmTile,
    tmStretch,
    tmCenter,
    tmLeftVCenter,
    tmLeftVTop,
    tmLeftVBottom,
    tmRightVCenter,
    tmRightVTop,
    tmRightVBottom,
    tmCenterVTop,
    tmCenterVBottom
};

class TtvTiler : public QObject {
    Q_OBJECT
public:
    // The owner is the form the tiler paints on
    explicit TtvTiler(QObject* owner);
    ~TtvTiler() override;

    // Where the picture goes in an area of the given size: the first tile for tmTile, the whole
    // area for tmStretch, else the picture at its own size in its place
    static QRect Placement(TTileMode mode, const QSize& area, const QSize& picture);

    bool AutomaticAttach = true;
    bool Active() const { return m_active; }
    // Stored (only with an owner); while attached the background is drawn again
    void SetActive(bool active);
    TTileMode TileMode() const { return m_mode; }
    void SetTileMode(TTileMode mode);
    const QPixmap& Bitmap() const { return m_bitmap; }
    void SetBitmap(const QPixmap& bitmap);

    // Hooks the form's window (its MDI area's viewport on an MDI form); raises ETilerError when
    // the owner is no form or has no window. Attaching twice does nothing.
    void Attach();
    void Detach();
    bool Attached() const { return !m_hooked.isNull(); }
    QWidget* HookedWindow() const { return m_hooked; }

    // Draws the background by the mode (or only the form's colour) into the area
    void Draw(QPainter& painter, const QRect& area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QBrush FormBrush() const;

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_hooked;
    bool m_active = false;
    TTileMode m_mode = tmTile;
    QPixmap m_bitmap;
};
