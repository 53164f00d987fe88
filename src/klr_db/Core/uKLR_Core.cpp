/*
 * Holds the out-of-line parts of the exceptions and of the GUID type. The two raising functions
 * build a message and throw, so control never returns to their caller. ToString and FromString use
 * the same 38-character braced form, so text written by one can be read by the other.
 */
#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"

const char* Exception::what() const noexcept {
    // Converted on first use and kept, so the returned pointer lasts only until SetMessage clears
    // the cache or the exception is destroyed.
    if (m_utf8.isEmpty()) m_utf8 = m_message.toUtf8();
    return m_utf8.constData();
}

void KLR_RaiseAbstract(const char* className, const char* method) {
    throw EAbstractError(QStringLiteral("Abstract error: %1.%2 is not implemented")
                             .arg(QLatin1String(className), QLatin1String(method)));
}

void KLR_AssertFailed(const char* unit, const char* condition, const QString& message) {
    QString text = message.isEmpty() ? QStringLiteral("Assertion failed: %1").arg(QLatin1String(condition))
                                     : message;
    // Both values go into one arg call, so a "%2" inside the message stays as text.
    throw EAssertionFailed(QStringLiteral("%1 (%2)").arg(text, QLatin1String(unit)));
}

QString TGUID::ToString() const {
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
        .arg(D1, 8, 16, QLatin1Char('0'))
        .arg(D2, 4, 16, QLatin1Char('0'))
        .arg(D3, 4, 16, QLatin1Char('0'))
        .arg(D4[0], 2, 16, QLatin1Char('0'))
        .arg(D4[1], 2, 16, QLatin1Char('0'))
        .arg(D4[2], 2, 16, QLatin1Char('0'))
        .arg(D4[3], 2, 16, QLatin1Char('0'))
        .arg(D4[4], 2, 16, QLatin1Char('0'))
        .arg(D4[5], 2, 16, QLatin1Char('0'))
        .arg(D4[6], 2, 16, QLatin1Char('0'))
        .arg(D4[7], 2, 16, QLatin1Char('0'))
        .toUpper();
}

TGUID TGUID::FromString(const QString& s, bool* ok) {
    TGUID g;
    const QByteArray b = s.trimmed().toLatin1();
    // Failure yields an all-zero GUID, never the partly filled g.
    auto fail = [&]() { if (ok) *ok = false; return TGUID{}; };
    // The length test comes first and guards the fixed indexes after it.
    if (b.size() != 38 || b[0] != '{' || b[37] != '}' || b[9] != '-' || b[14] != '-' || b[19] != '-' || b[24] != '-')
        return fail();
    auto hex = [&](int pos, int n, uint32_t& out) {
        bool good = true;
        out = b.mid(pos, n).toUInt(&good, 16);
        return good;
    };
    uint32_t v = 0;
    if (!hex(1, 8, v)) return fail();
    g.D1 = v;
    if (!hex(10, 4, v)) return fail();
    g.D2 = uint16_t(v);
    if (!hex(15, 4, v)) return fail();
    g.D3 = uint16_t(v);
    for (int i = 0; i < 2; ++i) { if (!hex(20 + 2 * i, 2, v)) return fail(); g.D4[i] = uint8_t(v); }
    // Starts at 25 to step over the dash at 24; i = 5 reads 35 and 36, just before the brace.
    for (int i = 0; i < 6; ++i) { if (!hex(25 + 2 * i, 2, v)) return fail(); g.D4[2 + i] = uint8_t(v); }
    if (ok) *ok = true;
    return g;
}
