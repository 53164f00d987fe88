#include "uVisualDesignGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>

void SwapValues(int& a, int& b) { std::swap(a, b); }

void NormalizeRect(TDesignRect& r) {
    if (r.Left > r.Right) SwapValues(r.Left, r.Right);
    if (r.Top > r.Bottom) SwapValues(r.Top, r.Bottom);
}

TDesignRect NormalizedRect(TDesignRect r) {
    NormalizeRect(r);
    return r;
}

bool PointInRect(const QPoint& p, const TDesignRect& r) {
    return p.x() >= r.Left && p.x() <= r.Right && p.y() >= r.Top && p.y() <= r.Bottom;
}

QPoint CenterOfRect(const TDesignRect& rect) {
    const TDesignRect r = NormalizedRect(rect);
    return QPoint(r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2);
}

int KLR_RoundHalfEven(double v) { return int(std::nearbyint(v)); }

int KLR_GridSnap(int value, int gridSize) {
    if (gridSize < 1) return value;
    return KLR_RoundHalfEven(double(value) / gridSize) * gridSize;
}

QPoint KLR_Interpolate(const QPoint& a, const QPoint& b, int i, int n) {
    if (n == 0) return a;
    return QPoint(a.x() + KLR_RoundHalfEven(double(i) * (b.x() - a.x()) / n),
                  a.y() + KLR_RoundHalfEven(double(i) * (b.y() - a.y()) / n));
}

double KLR_DistanceToSegment(const QPoint& p, const QPoint& a, const QPoint& b) {
    const double px = p.x(), py = p.y(), ax = a.x(), ay = a.y();
    const double vx = b.x() - ax, vy = b.y() - ay;
    if (a == b) return std::hypot(px - ax, py - ay);
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

TArrowHead KLR_ArrowHead(const QPoint& tip, const QPoint& from) {
    const double a = std::atan2(double(tip.y() - from.y()), double(tip.x() - from.x())) + std::numbers::pi;
    const double opening = 15.0 * std::numbers::pi / 180.0;
    auto corner = [&](double angle) {
        return QPoint(tip.x() + KLR_RoundHalfEven(10.0 * std::cos(angle)),
                      tip.y() + KLR_RoundHalfEven(10.0 * std::sin(angle)));
    };
    return {tip, corner(a - opening), corner(a + opening)};
}

TStaticLinePath KLR_StaticLinePath(int lineType, const TDesignRect& r) {
    const QPoint lt(r.Left, r.Top), rt(r.Right, r.Top), lb(r.Left, r.Bottom), rb(r.Right, r.Bottom);
    switch (lineType) {
    case 1: return {{lb, lt}, lt, lb, lb, lt};
    case 2: return {{rb, rt, lt}, lt, rt, rb, rt};
    case 3: return {{rb, lb, lt}, lt, lb, rb, lb};
    default: return {{rt, lt}, lt, rt, rt, lt};
    }
}
