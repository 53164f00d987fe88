// Puts a plan-like diagram on a design box and saves what the screen shows as a PNG in the folder
// given as the first argument. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klr_designbox_gallery /tmp/gallery
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <cstdio>

#include "KGuardedApplication.h"
#include "uModuleManager.h"
#include "uVisualDesignBox.h"

namespace {

// Keeps the window alive without app.exec(): showing, painting and pop-ups are carried out by
// event processing, so each screenshot waits here first. The single-shot timer turns inactive only
// when its time-out is delivered, and processEvents in the loop does that.
void Settle(int ms = 400) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QIcon Picture(const QColor& color, const QString& letter) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(150));
    // Set in by one pixel, so the smoothed outline is not cut off at the edge of the 32 by 32
    // pixmap.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, letter);
    return QIcon(pm);
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the first pixmap or widget is made; Qt refuses both without an application
    // object.
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    // Declared before the scroll area because the nodes keep a pointer to it: locals go in reverse
    // order, so the list outlives the box. The order of the Add calls matters too, since nodes
    // pick a picture by its index.
    TImageList images;
    images.Add(Picture(QColor(0x2e, 0x7d, 0x32), "I"));   // 0 index access
    images.Add(Picture(QColor(0x15, 0x65, 0xc0), "O"));   // 1 ordered
    images.Add(Picture(QColor(0xc6, 0x28, 0x28), "N"));   // 2 natural
    images.Add(Picture(QColor(0x6a, 0x1b, 0x9a), "J"));   // 3 join
    images.Add(Picture(QColor(0xef, 0x6c, 0x00), "S"));   // 4 sort
    images.Add(Picture(Qt::gray, "-"));                   // 5
    images.Add(Picture(QColor(0x00, 0x83, 0x8f), "M"));   // 6 merge
    images.Add(Picture(QColor(0x37, 0x47, 0x4f), "P"));   // 7 statement
    images.Add(Picture(QColor(0x55, 0x8b, 0x2f), "E"));   // 8 expression

    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Design box"));
    area.resize(760, 420);
    // No delete is needed: setWidget below hands the box to the scroll area.
    auto* box = new TVisualDesignBox;
    box->GridXSize = box->GridYSize = 4;
    area.setWidget(box);
    box->resize(740, 400);

    // Turns a column and row into a 32 by 32 cell, columns 70 pixels apart and rows 50. Level 3,
    // row 1 gives 3 * 70 + 10 = 220 and 1 * 50 + 10 = 60, so the rectangle is (220, 60, 252, 92).
    // A caption colour of 0xFFFFFFFF means "keep the item's own".
    auto node = [&](int level, int row, int image, const QString& caption, quint32 captionColor,
                    const QStringList& hint) {
        auto* item = TCustomVisualDesignItem::Create<TSGraphicVisualDesignItem>(box, level * 70 + 10, row * 50 + 10);
        item->SetClientRect({level * 70 + 10, row * 50 + 10, level * 70 + 42, row * 50 + 42});
        item->Images = &images;
        item->ImageIndex = image;
        item->Caption = caption;
        if (captionColor != 0xFFFFFFFF) item->CaptionColor = captionColor;
        *item->GetHintText() = hint;
        box->AddItem(item);
        return item;
    };
    auto arrow = [&](const TDesignRect& r, TStaticLineType type, bool end, bool start = false) {
        auto* a = TCustomVisualDesignItem::Create<TSArrowLineVisualDesignItem>(box, r.Left, r.Top);
        a->SetClientRect(r);
        a->LineType = type;
        a->EndArrow = end;
        a->StartArrow = start;
        box->AddItem(a);
    };
    // PLAN JOIN (A NATURAL, B INDEX (X)), drawn as the plan view lays it out
    node(0, 0, 7, QString(), 0xFFFFFFFF, {"/BPlan Expression:", "PLAN JOIN (A NATURAL, B INDEX (X))"});
    // Fits the gap between two cells: column 0 ends at 42 and column 1 begins at 80, so the line
    // spans 45 to 75. Its y of 26 is the middle of row 0 (10 to 42).
    arrow({75, 26, 45, 36}, sltStraightHorizontal, true);
    node(1, 0, 8, QString(), 0xFFFFFFFF, {"/BPlan Expression:", "JOIN (A NATURAL, B INDEX (X))"});
    arrow({145, 26, 115, 36}, sltStraightHorizontal, true);
    node(2, 0, 3, QString(), 0xFFFFFFFF, {"/HJoin", "", "/BDescription:", "Combines two separate table reads into a single result set."});
    arrow({215, 26, 185, 36}, sltStraightHorizontal, true);
    auto* a = node(3, 0, 2, QStringLiteral("CUSTOMER_ADDRESSES"), 0x0000FF,
                   {"/HCUSTOMER_ADDRESSES <b>Ærø</b>", "Access type: Natural", "", "/BDescription:",
                    "Rows are read from the table in the order in which they are stored on disk."});
    // Branches off the previous arrow at x 201 and ends at y 76, the middle of row 1 (60 to 92).
    arrow({201, 26, 212, 76}, sltHorizontalArcUp, true);
    node(3, 1, 0, QStringLiteral("ORDERS"), 0xFFFFFFFF, {"/HORDERS", "Access type: Indexed"});
    // The other two line types, with both heads
    arrow({320, 30, 330, 110}, sltStraightVertical, true, true);
    arrow({360, 30, 420, 110}, sltVerticalArcLeft, true, true);

    // Movable shapes with a linked line and a selected text box
    auto* s1 = TShapeVisualDesignItem::Create(box, 460, 40, stRoundRect);
    s1->SetClientRect({460, 40, 580, 110});
    box->AddItem(s1);
    auto* s2 = TShapeVisualDesignItem::Create(box, 560, 220, stRectangle);
    s2->SetClientRect({560, 220, 700, 300});
    box->AddItem(s2);
    auto* line = TCustomVisualDesignItem::Create<TLinkedLineVisualDesignItem>(box, 520, 75);
    // Both shapes are attached before the rectangle is set, as the points of the line are worked
    // out from them. The rectangle runs from the centre of the first shape, (520, 75), to that of
    // the second, (630, 260).
    line->SetAttachedToStart(s1);
    line->SetAttachedToEnd(s2);
    line->SetClientRect({520, 75, 630, 260});
    box->AddItem(line);
    auto* text = TCustomVisualDesignItem::Create<TTextVisualDesignItem>(box, 300, 200);
    text->SetClientRect({300, 200, 460, 280});
    text->Text = QStringLiteral("A text box, word-wrapped inside its border.");
    box->AddItem(text);
    box->ChangeSelectedItem(text);

    area.move(20, 20);
    area.show();
    Settle();
    auto save = [](const QString& file) {
        // Window 0 is the whole screen, so a hint shows up too, although it is a window of its
        // own. The area of 820 by 480 covers the 760 by 420 window placed at (20, 20).
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 820, 480);
        const bool saved = shot.save(file);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
        return saved;
    };
    bool ok = save(dir + QStringLiteral("/designbox.png"));
    // The hint over the natural table, as the tool-tip timer would ask for it
    const QPoint over(a->ClientRect.Left + 16, a->ClientRect.Top + 16);
    QHelpEvent tip(QEvent::ToolTip, over, box->mapToGlobal(over));
    // sendEvent delivers at once, so the event may live on the stack; the wait after it gives the
    // hint time to appear.
    QApplication::sendEvent(box, &tip);
    Settle();
    // save stands left of && so that the second picture is written even if the first one failed.
    ok = save(dir + QStringLiteral("/designbox-hint.png")) && ok;
    return ok ? 0 : 1;
}
