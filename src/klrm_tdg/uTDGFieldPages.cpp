#include "uTDGFieldPages.h"

#include <algorithm>
#include <cmath>

#include "UTFillObject.h"
#include "uKLR_Exceptions.h"

namespace {

// One class's row: its page control, its entries, the fill type of each page (entry k shows
// page k - 1) and the fill types that select an entry beyond the page's own
struct TClassRow {
    const char* PageControl;
    std::vector<const char*> Entries;  // entry 0 is "[nothing]"
    std::vector<int> PageFillTypes;    // by page; -1: the text page "random" (by its radio buttons)
};

const TClassRow& Row(TFillFieldClass c) {
    static const TClassRow rows[FILL_FIELD_CLASS_COUNT] = {
        {"pcText",
         {"[nothing]", "Fixed Value", "Random Values", "Custom Values", "Referential Link", "Values From List"},
         {1, -1, 2, 4, 3}},
        {"pcInteger",
         {"[nothing]", "Fixed Value", "Random Values", "Link to Sequence", "Increasing Values", "Referential Link",
          "Values From List"},
         {1, 2, 5, 21, 4, 3}},
        {"pcFloat",
         {"[nothing]", "Fixed Value", "Random Values", "Link to Sequence", "Increasing Values", "Referential Link"},
         {1, 2, 5, 21, 4}},
        {"pcTimestamp", {"[nothing]", "Fixed Value", "Random Values", "Increasing Values"}, {1, 2, 21}},
        {"pcBLOB", {"[nothing]", "Single File", "Files from Directory", "Files from List"}, {1, 2, 3}},
        {"pcGUID", {"[nothing]", "Random GUID", "Referential Link"}, {22, 4}},
        {"pcBoolean", {"[nothing]", "Fixed Value", "Random Values"}, {1, 2}},
    };
    return rows[int(c)];
}

bool HasRow(TFillFieldClass c) { return c != TFillFieldClass::Unsupported; }

}  // namespace

TFillFieldClass KFillFieldClassOf(const TCustomFillField* f) {
    if (dynamic_cast<const TTextFillField*>(f)) return TFillFieldClass::Text;
    if (dynamic_cast<const TIntegerFillField*>(f)) return TFillFieldClass::Integer;
    if (dynamic_cast<const TFloatFillField*>(f)) return TFillFieldClass::Float;
    if (dynamic_cast<const TDateFillField*>(f)) return TFillFieldClass::Date;
    if (dynamic_cast<const TBlobFillField*>(f)) return TFillFieldClass::Blob;
    if (dynamic_cast<const TGUIDFillField*>(f)) return TFillFieldClass::GUID;
    if (dynamic_cast<const TBoolBitFillField*>(f)) return TFillFieldClass::BoolBit;
    return TFillFieldClass::Unsupported;
}

const char* KFillFieldPageControl(TFillFieldClass c) { return HasRow(c) ? Row(c).PageControl : ""; }

int KFillFieldPageCount(TFillFieldClass c) { return HasRow(c) ? int(Row(c).PageFillTypes.size()) : 0; }

QStringList KFillWithEntries(TFillFieldClass c, const QString& sequenceName) {
    QStringList out;
    if (!HasRow(c)) return out;
    for (const char* e : Row(c).Entries) {
        const QString text = QString::fromLatin1(e);
        if (text == QLatin1String("Link to Sequence") && !sequenceName.isEmpty()) out << QStringLiteral("Link to ") + sequenceName;
        else out << text;
    }
    return out;
}

int KFillWithEntryOf(TFillFieldClass c, int fillType) {
    if (!HasRow(c)) return -1;
    if (fillType == 0) return 0;
    if (c == TFillFieldClass::Text) {
        switch (fillType) {
        case 1: return 1;
        case 2: return 3;
        case 4: return 4;
        case 3: return 5;
        case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 18: case 19: case 20: case 22: return 2;
        default: return -1;
        }
    }
    const std::vector<int>& pages = Row(c).PageFillTypes;
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p] == fillType) return int(p) + 1;
    return -1;
}

int KFillWithPageOf(TFillFieldClass c, int entry) {
    if (c == TFillFieldClass::Text) {
        if (entry < 0 || entry > 5) throw Exception(QStringLiteral("Unhandled itemindex value: %1").arg(entry));
        return entry - 1;
    }
    if (!HasRow(c) || entry < 1 || entry > KFillFieldPageCount(c)) return -1;
    return entry - 1;
}

const std::array<TTextRandomChoice, TEXT_RANDOM_CHOICE_COUNT>& KTextRandomChoices() {
    static const std::array<TTextRandomChoice, TEXT_RANDOM_CHOICE_COUNT> choices = {{
        {"rbTextRandomValues", "Random values", 18},
        {"rbTextRandomURLs", "Random URLs", 12},
        {"rbTextRandomEmails", "Random E-mail addresses", 11},
        {"rbTextRandomPhones", "Random phone numbers (1-XXX-XXX-XXXX)", 10},
        {"rbTextRandomAddresses", "Random addresses (street + number)", 7},
        {"rbTextRandomCities", "Random cities", 8},
        {"rbTextRandomCountries", "Random countries", 9},
        {"rbTextRandomFirstNames", "Random first names", 5},
        {"rbTextRandomLastNames", "Random last names", 6},
        {"rbTextRandomFullNames", "Random full names (first && last name)", 19},
        {"rbTextMasked", "Masked values:", 20},
        {"rbTextRandomGUID", "Random GUID", 22},
    }};
    return choices;
}

int KTextRandomFillType(const std::array<bool, TEXT_RANDOM_CHOICE_COUNT>& checked) {
    for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i)
        if (checked[size_t(i)]) return KTextRandomChoices()[size_t(i)].FillType;
    return 0;
}

int KTextRandomChoiceOf(int fillType) {
    for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i)
        if (KTextRandomChoices()[size_t(i)].FillType == fillType) return i;
    return -1;
}

int KFillTypeOfPage(TFillFieldClass c, int page, int textRandomType) {
    if (!HasRow(c) || page < 0 || page >= KFillFieldPageCount(c)) return 0;
    const int t = Row(c).PageFillTypes[size_t(page)];
    return t < 0 ? textRandomType : t;
}

void SetFieldFillType(TCustomFillField* field, int page, int textRandomType) {
    if (field) field->FillType = KFillTypeOfPage(KFillFieldClassOf(field), page, textRandomType);
}

bool KApplyFillTypeDefaults(TCustomFillField* field) {
    auto apply = [](auto* f, auto top) {
        bool changed = false;
        if (f->FillType == 21 && f->StaticValue == 0) {
            f->StaticValue = 1;
            changed = true;
        }
        if (f->FillType == 2 && f->RangeFrom == f->RangeTo) {
            f->RangeFrom = 0;
            f->RangeTo = top;
            changed = true;
        }
        return changed;
    };
    if (auto* i = dynamic_cast<TIntegerFillField*>(field)) {
        int32_t top = i->DataTypeName == QLatin1String("SmallInt") ? 32767 : 2147483647;
        if (i->Precision > 0 && i->Precision < 10 && i->Scale == 0) top = std::min(top, int32_t(std::pow(10.0, i->Precision)) - 1);
        return apply(i, top);
    }
    if (auto* d = dynamic_cast<TFloatFillField*>(field)) {
        const double top = d->Precision > d->Scale ? std::pow(10.0, d->Precision - d->Scale) - std::pow(10.0, -d->Scale) : 1000000.0;
        return apply(d, top);
    }
    return false;
}

QString KBlobFolder(const QString& typed) {
    QString s = typed.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
    return s;
}

QString KEstimatedTimeLeft(double days) {
    qint64 seconds = days > 0 && std::isfinite(days) ? qint64(std::llround(days * 86400.0)) : 0;
    const qint64 h = seconds / 3600;
    seconds %= 3600;
    return QStringLiteral("Est. time left: %1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString KRowsPerSecondText(int rowsPerSec) { return QStringLiteral("%1/s").arg(rowsPerSec); }

QString KErrorsText(int errors) { return QStringLiteral("Errors: %1").arg(errors); }

bool KIsLocalConnection(const QString& protocol) { return protocol == QLatin1String("0"); }

bool KThreadedRunOffered(TKLR_ConnectionType type, bool local) {
    return !(local && (type == ctInterBase || type == ctFirebird));
}

bool KDisableBoxesOffered(TKLR_ConnectionType type) { return type == ctInterBase || type == ctFirebird; }
