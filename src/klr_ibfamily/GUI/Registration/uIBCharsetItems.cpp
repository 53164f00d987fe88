#include "uIBCharsetItems.h"

#include <algorithm>

namespace {

constexpr const char* kIB71 = "IB 7.1";
constexpr const char* kFirebird = "Firebird";

// The InterBase sets, then what Firebird 3's rdb$character_sets adds
constexpr const char* kInterBase[] = {
    "ASCII",     "BIG_5",     "CYRL",      "DOS437",  "DOS850",   "DOS852",       "DOS857",  "DOS860",
    "DOS861",    "DOS863",    "DOS865",    "EUCJ_0208", "GB_2312", "ISO8859_1",   "ISO8859_2|IB 7.1",
    "ISO8859_15|IB 7.1", "KOI8-R|IB 7.1", "KSC_5601", "NEXT",    "NONE",  "OCTETS", "SJIS_0208",
    "UNICODE_FSS", "WIN1250", "WIN1251",  "WIN1252", "WIN1253",  "WIN1254"};
constexpr const char* kFirebirdOnly[] = {
    "CP943C",    "DOS737",    "DOS775",    "DOS858",    "DOS862",    "DOS864",    "DOS866",
    "DOS869",    "GB18030",   "GBK",       "ISO8859_3", "ISO8859_4", "ISO8859_5", "ISO8859_6",
    "ISO8859_7", "ISO8859_8", "ISO8859_9", "ISO8859_13", "KOI8R",    "KOI8U",     "TIS620",
    "UTF8",      "WIN1255",   "WIN1256",   "WIN1257",   "WIN1258"};

QStringList Build() {
    QStringList items;
    for (const char* s : kInterBase) items << QString::fromLatin1(s);
    for (const char* s : kFirebirdOnly) items << QString::fromLatin1(s) + QLatin1Char('|') + QLatin1String(kFirebird);
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return IBCharsetName(a).compare(IBCharsetName(b), Qt::CaseInsensitive) < 0;
    });
    return items;
}

}  // namespace

const QStringList& IBCharsetItems() {
    static const QStringList items = Build();
    return items;
}

QString IBCharsetName(const QString& item) {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    return bar < 0 ? item : item.left(bar);
}

QString IBCharsetNote(const QString& item) {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : item.mid(bar + 1);
}

int IBCharsetIndex(const QStringList& items, const QString& name) {
    if (name.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (IBCharsetName(items[i]).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList IBCharsetItemsFor(const TIBCharsetOffer& offer) {
    QStringList out;
    for (const QString& item : IBCharsetItems()) {
        const QString note = IBCharsetNote(item);
        const QString name = IBCharsetName(item);
        if (note == QLatin1String(kFirebird) && !offer.Firebird) continue;
        if (note == QLatin1String(kIB71) && !offer.WithIB71) continue;
        if (offer.Firebird && (name == QLatin1String("ISO8859_15") || name == QLatin1String("KOI8-R"))) continue;
        out << item;
    }
    return out;
}
