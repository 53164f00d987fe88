/*
 * Draws the run's random numbers and converts between date-times, their text forms and a count of
 * days held as a double. The date and time formatters go through KDaysToDateTime, while KNow and
 * the parsing of full date-times go through KDateTimeToDays. The parse functions write their
 * result only on success, so a caller's value survives a bad text.
 */
#include "UTFillConstants.h"

#include <cmath>
#include <limits>

#include <QtCore/QLocale>

namespace {

const QDate kEpoch(1899, 12, 30);

}  // namespace

QString KFillRandomChars() {
    QString s;
    s.reserve(89);
    for (char c = 33; c <= 95; ++c) s += QLatin1Char(c);
    for (char c = 'a'; c <= 'z'; ++c) s += QLatin1Char(c);
    return s;
}

int32_t TFillRandom::R(int64_t n) {
    if (n < 1) return 0;
    std::uniform_int_distribution<int64_t> d(0, n - 1);
    return int32_t(d(m_gen));
}

double TFillRandom::R() {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double v = d(m_gen);
    // Some library implementations can round up to 1.0; the largest double below it keeps the
    // upper bound exclusive.
    return v >= 1.0 ? std::nextafter(1.0, 0.0) : v;
}

double KDateTimeToDays(const QDateTime& dt) {
    const qint64 day = kEpoch.daysTo(dt.date());
    return double(day) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime KDaysToDateTime(double days) {
    if (!std::isfinite(days)) days = 0;
    // Rounding down keeps the time of day positive before the epoch: -0.25 becomes day -1 and 0.75
    // of a day, 18:00 on 29 December 1899.
    const double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    qint64 d = qint64(whole);
    // Rounding can reach a full day, as with 0.999999999 (86399999.9 ms), which then becomes 00:00
    // of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++d;
    }
    return QDateTime(kEpoch.addDays(d), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double KToday() { return double(kEpoch.daysTo(QDate::currentDate())); }
double KTimeNow() { return double(QTime::currentTime().msecsSinceStartOfDay()) / 86400000.0; }
double KNow() { return KDateTimeToDays(QDateTime::currentDateTime()); }

QString KFormatDate(double days) { return KDaysToDateTime(days).toString(QStringLiteral("yyyy-MM-dd")); }
QString KFormatTime(double days) { return KDaysToDateTime(days).toString(QStringLiteral("HH:mm:ss")); }
QString KFormatDateTime(double days) { return KDaysToDateTime(days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString KFormatDuration(double days) {
    if (!std::isfinite(days) || days < 0) days = 0;
    // The small addend keeps a product that lands just below a whole second from losing it; 1.5
    // days give 129600 seconds, shown as 36:00:00.
    const qint64 secs = qint64(std::floor(days * 86400.0 + 1e-6));
    return QStringLiteral("%1:%2:%3")
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

bool KParseDateTime(const QString& text, char kind, double& days) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (kind != 'T') {
        for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss.zzz",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid()) {
                days = KDateTimeToDays(dt);
                return true;
            }
        }
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            days = double(kEpoch.daysTo(d));
            return true;
        }
    }
    // For 'X' a text that is a time alone ends up here and gives only the fraction: 12:00 is 0.5,
    // noon on the epoch day.
    if (kind != 'D') {
        for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
            const QTime tm = QTime::fromString(t, QLatin1String(f));
            if (tm.isValid()) {
                days = double(tm.msecsSinceStartOfDay()) / 86400000.0;
                return true;
            }
        }
    }
    return false;
}

QString KFloatToText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

bool KTextToFloat(const QString& text, double& v) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) v = d;
    return ok && std::isfinite(d);
}
