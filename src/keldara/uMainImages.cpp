#include "uMainImages.h"

#include <functional>

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include "uImageConst.h"
#include "uModuleManager.h"

namespace {

QIcon Drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(16, 16);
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
        p.setPen(fill.darker(140));
        p.setBrush(fill);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f = p.font();
        f.setBold(true);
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

}  // namespace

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
    icons[135] = Window();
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
    for (const auto& s : servers) icons[GetServertypeImage(s.Type)] = Server(s.Color, QLatin1String(s.Letter));
    for (const QIcon& icon : icons) images.Add(icon);
}
