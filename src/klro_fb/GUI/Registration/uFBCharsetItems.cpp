/*
 * Turns a constant table of character-set names into the one string list that the register and
 * create wizards share.
 */
#include "uFBCharsetItems.h"

namespace {

// In the order the wizards show them; the "Fb 3.0" sets are those of Firebird 3's
// rdb$character_sets that older versions lack
constexpr const char* kItems[] = {
    "ASCII",         "BIG_5",         "CP943C|Fb 3.0", "CYRL",          "DOS437",        "DOS737|Fb 1.5", "DOS775|Fb 1.5",
    "DOS850",        "DOS852",        "DOS857",        "DOS858|Fb 1.5", "DOS860",        "DOS861",        "DOS862|Fb 1.5",
    "DOS863",        "DOS864|Fb 1.5", "DOS865",        "DOS866|Fb 1.5", "DOS869|Fb 1.5", "EUCJ_0208",     "GB_2312",
    "GB18030|Fb 3.0", "GBK|Fb 3.0",   "ISO8859_1",     "ISO8859_2",     "ISO8859_3|Fb 1.5", "ISO8859_4|Fb 1.5",
    "ISO8859_5|Fb 1.5", "ISO8859_6|Fb 1.5", "ISO8859_7|Fb 1.5", "ISO8859_8|Fb 1.5", "ISO8859_9|Fb 1.5",
    "ISO8859_13|Fb 1.5", "KOI8R|Fb 2.0", "KOI8U|Fb 2.0",  "KSC_5601",      "NEXT",          "NONE",          "OCTETS",
    "SJIS_0208",     "TIS620|Fb 3.0", "UNICODE_FSS",   "UTF8|Fb 2.0",   "WIN1250",       "WIN1251",       "WIN1252",
    "WIN1253",       "WIN1254",       "WIN1255|Fb 1.5", "WIN1256|Fb 1.5", "WIN1257|Fb 1.5", "WIN1258|Fb 3.0"};

}  // namespace

// The list is const because both wizards read the same object: an item added here for one of them
// would show in the other as well.
const QStringList& FBCharsetItems() {
    // The lambda runs once, on the first call, and later calls return the finished list.
    static const QStringList items = [] {
        QStringList out;
        // An entry goes in whole, its note included: "UTF8|Fb 2.0" stays one item with the bar in
        // it, while "WIN1250" has no bar and so no note.
        for (const char* item : kItems) out << QString::fromLatin1(item);
        return out;
    }();
    return items;
}
