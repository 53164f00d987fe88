/*
 * Draws 16 by 16 pixel pictures in code and loads them into an image list in index order. The
 * helpers hand a painting routine to Drawn, which sets up a transparent pixmap and returns it as
 * an icon. FillMainImages assigns the results to fixed positions of a local list, then appends
 * that list to the caller's from front to back. A position in the local list is therefore the
 * image index, and a later assignment to the same position replaces the earlier one.
 */
#include "uMainImages.h"

#include <functional>

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include "uImageConst.h"
#include "uModuleManager.h"

namespace {

// Calls draw before it returns and does not keep it. One unit of the painter's coordinates is one
// pixel, which is why many shapes start at a half: a one-pixel outline centred on 1.5 fills the
// pixel from 1 to 2 exactly, while one centred on 2 would blur over two pixels.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared, and before the painter opens, since a
    // pixmap cannot be filled while it is being painted on.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pm);
}

QIcon Dot(const QColor& fill, const QColor& rim) {
    return Drawn([=](QPainter& p) {
        p.setPen(QPen(rim, 1.2));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}

QIcon Badge(const QColor& fill, const QString& letter) {
    return Drawn([=](QPainter& p) {
        // The rim is the fill with its brightness divided by 1.4, so a red part of 200 becomes
        // roughly 143 and callers pass one colour only. The fill has to be dark enough for the
        // white letter to stand out.
        p.setPen(fill.darker(140));
        p.setBrush(fill);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f = p.font();
        f.setBold(true);
        // Set in pixels, not points, so the letter keeps its proportion to the circle whatever the
        // screen's resolution.
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
    });
}

QIcon Server(const QColor& fill, const QString& letter) {
    return Drawn([=](QPainter& p) {
        p.setPen(fill.darker(160));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
        QFont f = p.font();
        f.setBold(true);
        // One pixel smaller than in a badge, because the server marks run to two letters, such as
        // "MS" or "FB".
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
    });
}

QIcon Window() {
    return Drawn([](QPainter& p) {
        p.setPen(QColor(40, 60, 110));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 3), QColor(60, 100, 180));
    });
}

// A database: a cylinder in the colour, with an optional mark
QIcon Database(const QColor& fill, const QString& mark = QString()) {
    return Drawn([=](QPainter& p) {
        p.setPen(fill.darker(170));
        p.setBrush(fill);
        // The order builds the cylinder: the flat body first, then the bottom ellipse over its
        // lower edge at 12.5, rounding it down to 14, and last the lighter lid, which hides the
        // body's straight top edge at 4.
        p.drawRect(QRectF(3.5, 4, 9, 8.5));
        p.drawEllipse(QRectF(3.5, 10, 9, 4));
        p.setBrush(fill.lighter(130));
        p.drawEllipse(QRectF(3.5, 2, 9, 4));
        if (!mark.isEmpty()) {
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(10);
            p.setFont(f);
            p.setPen(QColor(20, 120, 30));
            p.drawText(QRectF(7, 5, 10, 11), Qt::AlignCenter, mark);
        }
    });
}

// A server box, with an optional mark at its lower right
QIcon ServerBox(const QString& mark = QString(), const QColor& markColor = Qt::black) {
    return Drawn([=](QPainter& p) {
        p.setPen(QColor(60, 70, 90));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 1.5, 1.5);
        p.setPen(QColor(90, 100, 120));
        for (qreal y : {4.5, 7.0, 9.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
        // The lamp has no outline. That leaves the painter without a pen, and text is drawn with
        // the pen, so the mark below must set its own first.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 180, 60));
        p.drawEllipse(QRectF(5, 11.5, 2, 2));
        if (!mark.isEmpty()) {
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(12);
            p.setFont(f);
            p.setPen(markColor);
            p.drawText(QRectF(7, 6, 10, 11), Qt::AlignCenter, mark);
        }
    });
}

// Several servers: the root of the Enterprise Manager
QIcon ServerGroup() {
    return Drawn([](QPainter& p) {
        for (int i = 0; i < 2; ++i) {
            // The first box covers x 1.5 to 8.5 and the second 7.5 to 14.5. The second is painted
            // later, lighter and one pixel higher (top at 2.5 against 3.5), so it overlaps the
            // first and appears in front.
            const qreal x = 1.5 + i * 6;
            p.setPen(QColor(60, 70, 90));
            p.setBrush(i ? QColor(200, 205, 215) : QColor(170, 178, 192));
            p.drawRoundedRect(QRectF(x, 2.5 + (1 - i) * 1.0, 7, 11), 1.2, 1.2);
            p.setPen(QColor(90, 100, 120));
            p.drawLine(QPointF(x + 1.5, 5.5), QPointF(x + 5.5, 5.5));
            p.drawLine(QPointF(x + 1.5, 8), QPointF(x + 5.5, 8));
        }
    });
}

// A printer: a sheet fed into the body
QIcon Printer() {
    return Drawn([](QPainter& p) {
        p.setPen(QColor(70, 70, 80));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 175, 185));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
        p.setPen(QColor(40, 180, 60));
        p.drawPoint(QPointF(12.5, 8));
    });
}

// A folder, with a small mark of what it holds
// A small table: a header row in the colour and three rows below
QIcon Grid(const QColor& header) {
    return Drawn([=](QPainter& p) {
        // Drawn turns smoothing on; it is off here so that whole-number coordinates give crisp
        // single-pixel lines. An unsmoothed outline of width 13 from x 1 covers pixels 1 to 14, so
        // the header fill of 12 from x 2 ends at 13, just inside the frame.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(header.darker(150));
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 11);
        p.fillRect(2, 3, 12, 3, header);
        p.drawLine(1, 9, 14, 9);
        p.drawLine(6, 6, 6, 13);
    });
}

// The mark colour applies to the letters alone; the folder keeps its yellow, so folders differ by
// their text. Without a letter the colour has no effect.
QIcon Folder(const QColor& mark, const QString& letter = QString()) {
    return Drawn([=](QPainter& p) {
        p.setPen(QColor(150, 110, 30));
        p.setBrush(QColor(240, 200, 90));
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1.2, 1.2);
        p.drawRect(QRectF(1.5, 3, 5, 2));
        if (!letter.isEmpty()) {
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(8);
            p.setFont(f);
            p.setPen(mark);
            p.drawText(QRectF(2, 5, 12, 9), Qt::AlignCenter, letter);
        }
    });
}

}  // namespace

// The list is cut to length 0 first, so indices start at 0 again. Each index used below must stay
// under KLR_MAIN_IMAGE_COUNT, because indexing does not grow the local list; raising the count
// also moves the entries that modules append.
void FillMainImages(TImageList& images) {
    images.Truncate(0);
    QList<QIcon> icons(KLR_MAIN_IMAGE_COUNT);
    icons[42] = Dot(QColor(220, 30, 30), QColor(120, 0, 0));
    icons[48] = Dot(QColor(110, 30, 30), QColor(60, 0, 0));
    icons[49] = Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(20, 140, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
    icons[51] = Badge(QColor(40, 100, 200), QStringLiteral("i"));
    icons[52] = Badge(QColor(200, 30, 30), QStringLiteral("!"));
    // The print command and a line that reports an error
    icons[44] = Printer();
    icons[179] = Badge(QColor(200, 30, 30), QStringLiteral("x"));
    icons[135] = Window();
    // The Enterprise Manager's commands and tree
    icons[35] = Database(QColor(240, 200, 60), QStringLiteral("+"));
    icons[192] = ServerBox(QStringLiteral("-"), QColor(200, 30, 30));
    icons[193] = ServerBox(QStringLiteral("+"), QColor(20, 130, 40));
    icons[194] = ServerGroup();
    icons[195] = ServerBox();
    icons[196] = Database(QColor(60, 170, 80));
    icons[197] = Database(QColor(165, 170, 180));
    // The folders of a server node and their children
    icons[3] = Folder(QColor(40, 90, 170), QStringLiteral("DB"));
    icons[46] = Folder(QColor(20, 120, 40), QStringLiteral("B"));
    icons[47] = Folder(QColor(170, 90, 20), QStringLiteral("R"));
    icons[198] = Folder(QColor(90, 40, 140), QStringLiteral("U"));
    icons[210] = Folder(QColor(120, 30, 30), QStringLiteral("A"));
    icons[199] = Window();
    icons[226] = Badge(QColor(40, 100, 200), QStringLiteral("C"));
    // a server's security folder, its roles and linked servers, and the locks by process and by
    // object of its activity
    icons[209] = Folder(QColor(160, 30, 50), QStringLiteral("S"));
    icons[227] = Badge(QColor(170, 60, 110), QStringLiteral("R"));
    icons[240] = Badge(QColor(30, 100, 140), QStringLiteral("L"));
    icons[224] = Badge(QColor(200, 120, 20), QStringLiteral("P"));
    icons[223] = Badge(QColor(200, 120, 20), QStringLiteral("O"));
    // a server's properties and status (the MySQL server's administration)
    icons[225] = Badge(QColor(40, 100, 200), QStringLiteral("S"));
    icons[208] = Badge(QColor(20, 120, 40), QStringLiteral("P"));
    icons[159] = Database(QColor(60, 170, 80), QStringLiteral(">"));
    // A user attached to a database (the server connections window)
    icons[37] = Badge(QColor(90, 40, 140), QStringLiteral("U"));
    // The states of a schema compare: only in the source, different, only in the destination
    icons[242] = Badge(QColor(20, 130, 40), QStringLiteral("+"));
    icons[243] = Badge(QColor(210, 150, 0), QStringLiteral("~"));
    icons[244] = Badge(QColor(130, 0, 0), QStringLiteral("-"));
    // The schema compare and migration commands
    icons[241] = Badge(QColor(210, 150, 0), QStringLiteral("="));
    icons[220] = Badge(QColor(30, 100, 140), QStringLiteral(">"));
    // The rows carry no image index: GetServertypeImage gives it in the loop further down, so the
    // numbering is not repeated here. A server type without a row gets no picture from this table.
    const struct {
        TKLR_SchemaType Type;
        QColor Color;
        const char* Letter;
    } servers[] = {
        {stODBC, QColor(90, 90, 90), "O"},       {stInterBase, QColor(190, 60, 40), "IB"},
        {stADO, QColor(70, 110, 160), "A"},      {stFirebird, QColor(220, 110, 20), "FB"},
        {stMSSQL, QColor(160, 30, 50), "MS"},    {stMimerSQL, QColor(40, 130, 120), "Mi"},
        {stMySQL, QColor(30, 100, 140), "My"},   {stOracle, QColor(200, 20, 20), "Or"},
        {stNexusDB, QColor(60, 60, 150), "Nx"},
    };
    // The database objects of the navigator, the editors and the tools
    icons[1] = Grid(QColor(40, 90, 170));
    icons[33] = Grid(QColor(20, 130, 70));
    icons[261] = Grid(QColor(150, 110, 30));
    icons[5] = Badge(QColor(220, 140, 20), QStringLiteral("I"));
    icons[45] = Badge(QColor(130, 40, 160), QStringLiteral("T"));
    // Letters repeat across the list, so colour tells these apart: "T" is purple at 45 and grey
    // here, as "Q" is green at 173 and grey at 174.
    icons[145] = Badge(QColor(165, 170, 180), QStringLiteral("T"));
    icons[39] = Badge(QColor(20, 110, 60), QStringLiteral("P"));
    icons[11] = Badge(QColor(20, 110, 110), QStringLiteral("F"));
    icons[41] = Badge(QColor(170, 60, 110), QStringLiteral("G"));
    icons[100] = Badge(QColor(90, 90, 160), QStringLiteral("D"));
    icons[58] = Badge(QColor(150, 80, 30), QStringLiteral("R"));
    icons[216] = Badge(QColor(100, 100, 100), QStringLiteral("U"));
    icons[97] = Dot(QColor(120, 160, 220), QColor(40, 80, 140));
    icons[98] = Dot(QColor(240, 200, 60), QColor(150, 110, 0));
    icons[99] = Dot(QColor(200, 200, 200), QColor(110, 110, 110));
    icons[107] = Badge(QColor(60, 140, 60), QStringLiteral("C"));
    icons[108] = Badge(QColor(40, 100, 200), QStringLiteral("F"));
    icons[109] = Badge(QColor(200, 160, 20), QStringLiteral("K"));
    icons[143] = Badge(QColor(120, 120, 200), QStringLiteral("U"));
    icons[129] = Dot(QColor(240, 150, 60), QColor(150, 80, 0));
    icons[130] = Dot(QColor(90, 180, 90), QColor(30, 100, 30));
    icons[180] = Dot(QColor(200, 120, 200), QColor(110, 40, 110));
    // The test data generator: its command and a column set up or not yet
    icons[64] = Badge(QColor(30, 140, 150), QStringLiteral("G"));
    icons[136] = Dot(QColor(60, 180, 80), QColor(20, 100, 40));
    icons[137] = Dot(QColor(230, 190, 40), QColor(140, 100, 0));
    // A database's administration and activity: the navigator's folders and the monitoring windows
    icons[163] = Badge(QColor(30, 120, 160), QStringLiteral("T"));
    icons[166] = Folder(QColor(200, 120, 20), QStringLiteral("A"));
    icons[167] = Badge(QColor(120, 90, 40), QStringLiteral("S"));
    icons[168] = Folder(QColor(40, 90, 170), QStringLiteral("M"));
    icons[169] = Badge(QColor(90, 40, 140), QStringLiteral("C"));
    icons[170] = Badge(QColor(20, 130, 40), QStringLiteral("R"));
    icons[171] = Dot(QColor(220, 30, 30), QColor(120, 0, 0));
    icons[172] = Badge(QColor(200, 120, 20), QStringLiteral("P"));
    icons[173] = Badge(QColor(20, 140, 40), QStringLiteral("Q"));
    icons[174] = Badge(QColor(165, 170, 180), QStringLiteral("Q"));
    icons[175] = Window();
    icons[176] = Badge(QColor(40, 100, 200), QStringLiteral("M"));
    // The index returned must lie in 0 to 279. The loop replaces whatever an earlier line put
    // there, while the folders assigned after it would in turn replace a server picture.
    for (const auto& s : servers) icons[GetServertypeImage(s.Type)] = Server(s.Color, QLatin1String(s.Letter));
    // The database search: its kinds' folders and a matching source line
    icons[72] = Folder(QColor(20, 110, 60), QStringLiteral("P"));
    icons[75] = Folder(QColor(20, 110, 110), QStringLiteral("F"));
    icons[255] = Folder(QColor(40, 100, 200), QStringLiteral("M"));
    icons[86] = Folder(QColor(130, 40, 160), QStringLiteral("T"));
    icons[70] = Folder(QColor(20, 130, 70), QStringLiteral("V"));
    icons[73] = Folder(QColor(40, 90, 170), QStringLiteral("T"));
    icons[84] = Folder(QColor(90, 90, 160), QStringLiteral("D"));
    icons[74] = Folder(QColor(200, 30, 30), QStringLiteral("E"));
    icons[80] = Folder(QColor(60, 140, 60), QStringLiteral("C"));
    icons[71] = Folder(QColor(220, 140, 20), QStringLiteral("I"));
    icons[82] = Folder(QColor(170, 60, 110), QStringLiteral("G"));
    icons[81] = Folder(QColor(100, 100, 100), QStringLiteral("B"));
    icons[96] = Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        for (int y : {4, 7, 10, 13}) p.drawLine(QPointF(3, y), QPointF(y == 13 ? 9 : 13, y));
    });
    // Empty icons are added as well: leaving one out would shift every later picture down, so that
    // icons[45], say, would be found at 44.
    for (const QIcon& icon : icons) images.Add(icon);
}
