// The design box under load: one shape dragged live across 1,000 static pictures and 1,000 arrow
// lines. Prints the time per mouse move (the move handling, a full repaint of the buffer and the
// copy to the screen), beside one bare QPainter pass that draws the same pictures and lines into
// a QImage. Runs offscreen.
#include <QtCore/QElapsedTimer>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "uModuleManager.h"
#include "uVisualDesignBox.h"

namespace {

constexpr int kItems = 1000;
constexpr int kMoves = 200;

QPoint PictureAt(int i) { return QPoint((i % 40) * 50 + 10, (i / 40) * 50 + 10); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QPixmap pm(32, 32);
    pm.fill(QColor(0x2e, 0x7d, 0x32));
    TImageList images;
    images.Add(QIcon(pm));

    TVisualDesignBox box;
    box.resize(2020, 1280);
    box.show();
    for (int i = 0; i < kItems; ++i) {
        const QPoint p = PictureAt(i);
        auto* pic = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(&box, p.x(), p.y());
        pic->SetClientRect({p.x(), p.y(), p.x() + 32, p.y() + 32});
        pic->Images = &images;
        pic->ImageIndex = 0;
        pic->Caption = QStringLiteral("TABLE_%1").arg(i);
        box.AddItem(pic);
        auto* arrow = TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(&box, p.x() + 35, p.y() + 16);
        arrow->SetClientRect({p.x() + 47, p.y() + 16, p.x() + 35, p.y() + 26});
        arrow->EndArrow = true;
        arrow->LineType = i % 2 ? sltStraightHorizontal : sltHorizontalArcUp;
        box.AddItem(arrow);
    }
    auto* shape = TShapeVisualDesignItem::Create(&box, 20, 620, stRoundRect);
    shape->SetClientRect({20, 620, 140, 680});
    box.AddItem(shape);
    box.ChangeSelectedItem(nullptr);
    QCoreApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, QPointF(p), QPointF(box.mapToGlobal(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
    };
    QPoint at(80, 650);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kMoves; ++i) {
        at += QPoint(9, i % 2 ? 1 : -1);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        box.repaint();  // the copy to the screen, at once
    }
    const double perMove = double(t.nsecsElapsed()) / 1e6 / kMoves;
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);

    // The anchor: the same pictures, captions and lines drawn by a bare painter
    QImage image(box.size(), QImage::Format_RGB32);
    const QPixmap icon = images.Icon(0).pixmap(32, 32);
    t.restart();
    constexpr int kPasses = 20;
    for (int pass = 0; pass < kPasses; ++pass) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (int i = kItems - 1; i >= 0; --i) {
            const QPoint q = PictureAt(i);
            p.drawPixmap(q, icon);
            p.drawText(QRect(q.x() - 16, q.y() + 34, 64, 12), Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("TABLE_%1").arg(i));
            p.drawLine(q.x() + 47, q.y() + 16, q.x() + 35, q.y() + 16);
            const QPoint tri[3] = {{q.x() + 35, q.y() + 16}, {q.x() + 45, q.y() + 13}, {q.x() + 45, q.y() + 19}};
            p.setBrush(Qt::black);
            p.drawPolygon(tri, 3);
        }
    }
    const double bare = double(t.nsecsElapsed()) / 1e6 / kPasses;
    std::printf("bench_designbox (%s build), %d pictures + %d arrow lines, %d live moves\n", KLR_BENCH_BUILD_TYPE,
                kItems, kItems, kMoves);
    std::printf("  design box, per mouse move (move + repaint + copy): %8.2f ms  (aim: <= 16 ms)\n", perMove);
    std::printf("  bare QPainter pass into a QImage:                   %8.2f ms\n", bare);
    std::printf("  ratio: %.2f\n", perMove / bare);
    return 0;
}
