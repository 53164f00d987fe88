/*
 * Reads an XML report template into a TReportTemplate and formats the dates and numbers that
 * reports show. Loading reads the file and hands its bytes to Parser, whose Parse takes the page
 * settings from the REPORT element and then the bands; Blocks descends through nested regions and
 * subreports, and Item reads the single items of a row. Attributes are checked while they are
 * read, and the first error found raises EReportTemplateError, so no half-read template is
 * returned. The two format functions stand apart from the parser and keep no state.
 */
#include "uReportTemplate.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include "tvXMLParser.h"

namespace {

class Parser {
public:
    explicit Parser(const QString& fileName) : m_file(fileName) {}

    // Raises the one exception type the parser uses for invalid content. File name and reason go
    // into a single arg call, so a percent sign followed by a digit in the file name is not taken
    // for a place marker.
    [[noreturn]] void Fail(const QString& why) const {
        throw EReportTemplateError(QStringLiteral("The report template \"%1\" is not valid: %2").arg(m_file, why));
    }

    // The methods below take an empty result as "not given" and use their default. Where an
    // attribute that is present but empty has to be told from a missing one, Has is used.
    QString Attr(const TtvXMLNode* node, const char* name) const {
        return TtvXMLAttribute::GetAsString(node->AttributeByName(QLatin1String(name)));
    }
    bool Has(const TtvXMLNode* node, const char* name) const { return node->AttributeByName(QLatin1String(name)); }

    // Reads millimetres and returns layout units, accepting 0 to 10000 mm. For example "5" gives 5
    // * 720 / 25.4 = 141.7, rounded to 142. The fallback is used for an empty value only; a
    // malformed one raises.
    int Length(const TtvXMLNode* node, const char* name, double fallbackMM = 0) const {
        const QString v = Attr(node, name).trimmed();
        if (v.isEmpty()) return KLR_ReportUnitsFromMM(fallbackMM);
        bool ok = false;
        const double mm = v.toDouble(&ok);
        if (!ok || mm < 0 || mm > 10000)
            Fail(QStringLiteral("%1 %2=\"%3\" is not a length in millimetres").arg(node->TagName(), QLatin1String(name), v));
        return KLR_ReportUnitsFromMM(mm);
    }

    bool Flag(const TtvXMLNode* node, const char* name) const {
        return TtvXMLAttribute::GetAsBoolean(node->AttributeByName(QLatin1String(name)));
    }

    // Reads the same attributes for each kind of item and checks afterwards what the kind
    // requires. An attribute that has no meaning for the kind is stored without an error.
    TRptItem Item(const TtvXMLNode* node) const {
        static const std::pair<const char*, TRptItemKind> kinds[] = {
            {"LABEL", TRptItemKind::Label},   {"FIELD", TRptItemKind::Field},     {"MEMO", TRptItemKind::Memo},
            {"CHECK", TRptItemKind::Check},   {"SYSVAR", TRptItemKind::SysVar},   {"COUNTER", TRptItemKind::Counter},
            {"SHAPE", TRptItemKind::Shape},   {"LINE", TRptItemKind::Line}};
        TRptItem item;
        bool known = false;
        for (const auto& [tag, kind] : kinds)
            if (node->TagName().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0) {
                item.Kind = kind;
                known = true;
            }
        if (!known) Fail(QStringLiteral("unknown item %1").arg(node->TagName()));
        item.Left = Length(node, "LEFT");
        item.Top = Length(node, "TOP");
        item.Width = Length(node, "WIDTH");
        item.Height = Length(node, "HEIGHT");
        item.Text = Attr(node, "TEXT");
        item.Field = Attr(node, "FIELD");
        item.Pipeline = Attr(node, "PIPELINE");
        item.VarKind = Attr(node, "KIND");
        item.Format = Attr(node, "FORMAT");
        item.Show = Attr(node, "SHOW");
        item.Bold = Flag(node, "BOLD");
        // A memo wraps whether or not WRAP is given.
        item.Wrap = Flag(node, "WRAP") || item.Kind == TRptItemKind::Memo;
        item.Mono = Attr(node, "FONT").compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0;
        const QString size = Attr(node, "SIZE");
        // Without SIZE the item keeps the default of its type. Sizes are held in tenths of a
        // point, rounded: "8.25" gives 83.
        if (!size.isEmpty()) {
            bool ok = false;
            const double pt = size.toDouble(&ok);
            if (!ok || pt < 1 || pt > 200) Fail(QStringLiteral("%1 SIZE=\"%2\" is not a font size").arg(node->TagName(), size));
            item.FontSize10 = int(pt * 10 + 0.5);
        }
        const QString align = Attr(node, "ALIGN");
        if (align.isEmpty() || align.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0) item.Align = TReportAlign::Left;
        else if (align.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0) item.Align = TReportAlign::Center;
        else if (align.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0) item.Align = TReportAlign::Right;
        else Fail(QStringLiteral("%1 ALIGN=\"%2\" is not Left, Center or Right").arg(node->TagName(), align));
        const QString color = Attr(node, "COLOR");
        if (!color.isEmpty()) {
            bool ok = false;
            // Without a leading '#', ok stays false and the check below raises. "#FF8000" gives
            // 0xFF8000.
            const uint rgb = color.startsWith(QLatin1Char('#')) ? color.mid(1).toUInt(&ok, 16) : 0;
            if (!ok || rgb > 0xFFFFFF) Fail(QStringLiteral("%1 COLOR=\"%2\" is not #RRGGBB").arg(node->TagName(), color));
            item.Color = rgb;
        }
        // These three kinds show the value of a field, so a missing name is reported when the
        // template is loaded and not when a report is prepared.
        if ((item.Kind == TRptItemKind::Field || item.Kind == TRptItemKind::Memo || item.Kind == TRptItemKind::Check) &&
            item.Field.isEmpty())
            Fail(QStringLiteral("%1 without FIELD").arg(node->TagName()));
        // A SYSVAR is one of the page variables or PrintDateTime. The page variable names come
        // from KLR_IsPageVariable, so a name added there is accepted here as well.
        if (item.Kind == TRptItemKind::SysVar && !KLR_IsPageVariable(item.VarKind) &&
            item.VarKind.compare(QLatin1String("PrintDateTime"), Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("SYSVAR KIND=\"%1\" is not a known variable").arg(item.VarKind));
        if (!item.Show.isEmpty() && item.Show.compare(QLatin1String("Even"), Qt::CaseInsensitive) != 0 &&
            item.Show.compare(QLatin1String("Odd"), Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("%1 SHOW=\"%2\" is not Even or Odd").arg(node->TagName(), item.Show));
        return item;
    }

    // Reads the children of any element that holds blocks: a page band, a REGION, or the TITLE or
    // DETAIL of a SUBREPORT. It calls itself for the nested ones, so regions and subreports can be
    // nested in each other, while a ROW holds items only.
    std::vector<TRptBlock> Blocks(const TtvXMLNode* band) const {
        std::vector<TRptBlock> blocks;
        for (int i = 0; i < band->GetNodeCount(); ++i) {
            const TtvXMLNode* node = band->GetNode(i);
            const QString tag = node->TagName().toUpper();
            TRptBlock block;
            block.Name = Attr(node, "NAME");
            // Several names can be given, separated by semicolons, with spaces around them: "A; B"
            // gives "A" and "B". Empty parts are dropped, so a block without the attribute gets an
            // empty list.
            block.HideParams = Attr(node, "HIDE_PARAM").split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (QString& p : block.HideParams) p = p.trimmed();
            if (tag == QLatin1String("ROW")) {
                block.Kind = TRptBlockKind::Row;
                // A row without HEIGHT is 5 mm high, which is 142 units.
                block.Height = Length(node, "HEIGHT", 5);
                for (int j = 0; j < node->GetNodeCount(); ++j) block.Items.push_back(Item(node->GetNode(j)));
            } else if (tag == QLatin1String("REGION")) {
                block.Kind = TRptBlockKind::Region;
                block.HideIfEmpty = Attr(node, "HIDE_IF_EMPTY");
                block.Blocks = Blocks(node);
            } else if (tag == QLatin1String("SUBREPORT")) {
                block.Kind = TRptBlockKind::SubReport;
                block.Pipeline = Attr(node, "PIPELINE");
                if (block.Pipeline.isEmpty()) Fail(QStringLiteral("SUBREPORT %1 without PIPELINE").arg(block.Name));
                // Only TITLE and DETAIL are allowed here. Each assigns its whole list, so a second
                // DETAIL replaces the first instead of adding to it.
                for (int j = 0; j < node->GetNodeCount(); ++j) {
                    const TtvXMLNode* part = node->GetNode(j);
                    if (part->TagName().compare(QLatin1String("TITLE"), Qt::CaseInsensitive) == 0) block.Title = Blocks(part);
                    else if (part->TagName().compare(QLatin1String("DETAIL"), Qt::CaseInsensitive) == 0) block.Blocks = Blocks(part);
                    else Fail(QStringLiteral("unknown part %1 of SUBREPORT %2").arg(part->TagName(), block.Name));
                }
            } else {
                Fail(QStringLiteral("unknown block %1").arg(node->TagName()));
            }
            blocks.push_back(std::move(block));
        }
        return blocks;
    }

    TReportTemplate Parse(const QByteArray& bytes) const {
        TtvXMLFile xml;
        // XML errors are turned into EReportTemplateError, so callers get the template's file name
        // with the reason and need to catch one type only.
        try {
            xml.LoadFromBytes(bytes);
        } catch (const EtvXMLError& e) {
            Fail(e.Message());
        }
        const TtvXMLNode* root = xml.NodeByTagname(QStringLiteral("REPORT"));
        if (!root) Fail(QStringLiteral("no REPORT element"));
        TReportTemplate t;
        t.FileName = m_file;
        t.Name = Attr(root, "NAME");
        t.Pipeline = Attr(root, "PIPELINE");
        if (t.Pipeline.isEmpty()) Fail(QStringLiteral("REPORT without PIPELINE"));
        const QString paper = Attr(root, "PAPER");
        if (paper.isEmpty() || paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
            // The multiplication comes first: 720 * 85 / 10 is 6120 units, or 8.5 inches, while 85
            // / 10 on its own would be cut to 8 in integer arithmetic.
            t.PageWidth = KLR_REPORT_UNITS_PER_INCH * 85 / 10;
            t.PageHeight = KLR_REPORT_UNITS_PER_INCH * 11;
        } else if (paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
            t.PageWidth = KLR_ReportUnitsFromMM(210);
            t.PageHeight = KLR_ReportUnitsFromMM(297);
        } else if (paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
            // A missing PAGE_WIDTH or PAGE_HEIGHT gives 0 here and is caught by the check for room
            // on the page below.
            t.PageWidth = Length(root, "PAGE_WIDTH");
            t.PageHeight = Length(root, "PAGE_HEIGHT");
        } else {
            Fail(QStringLiteral("PAPER=\"%1\" is not Letter, A4 or Custom").arg(paper));
        }
        // A side's own attribute goes before MARGIN, and MARGIN before the default of 6.35 mm (180
        // units, a quarter inch). MARGIN="10" with MARGIN_TOP="20" gives 567 units at the top and
        // 283 on the other sides.
        const double margin = Has(root, "MARGIN") ? Attr(root, "MARGIN").toDouble() : 6.35;
        t.MarginLeft = Length(root, "MARGIN_LEFT", margin);
        t.MarginTop = Length(root, "MARGIN_TOP", margin);
        t.MarginRight = Length(root, "MARGIN_RIGHT", margin);
        t.MarginBottom = Length(root, "MARGIN_BOTTOM", margin);
        if (Has(root, "MARGIN")) {
            const int m = Length(root, "MARGIN");
            if (!Has(root, "MARGIN_LEFT")) t.MarginLeft = m;
            if (!Has(root, "MARGIN_TOP")) t.MarginTop = m;
            if (!Has(root, "MARGIN_RIGHT")) t.MarginRight = m;
            if (!Has(root, "MARGIN_BOTTOM")) t.MarginBottom = m;
        }
        // At least 10 mm (283 units) must remain between the margins in both directions. The
        // widths are signed, so margins larger than the page give a negative rest and fail as
        // well.
        if (t.PageWidth - t.MarginLeft - t.MarginRight < KLR_ReportUnitsFromMM(10) ||
            t.PageHeight - t.MarginTop - t.MarginBottom < KLR_ReportUnitsFromMM(10))
            Fail(QStringLiteral("the margins leave no room on the page"));
        // The bands may come in any order. Parameters add up in file order, duplicates included,
        // while a repeated HEADER, FOOTER or DETAIL replaces the earlier one.
        for (int i = 0; i < root->GetNodeCount(); ++i) {
            const TtvXMLNode* node = root->GetNode(i);
            const QString tag = node->TagName().toUpper();
            if (tag == QLatin1String("PARAMETER")) t.Parameters.emplace_back(Attr(node, "NAME"), Attr(node, "VALUE"));
            else if (tag == QLatin1String("HEADER")) t.Header = Blocks(node);
            else if (tag == QLatin1String("FOOTER")) t.Footer = Blocks(node);
            else if (tag == QLatin1String("DETAIL")) t.Detail = Blocks(node);
            else Fail(QStringLiteral("unknown band %1").arg(node->TagName()));
        }
        return t;
    }

private:
    QString m_file;
};

// Adds the names used by blocks and their items, going down through titles and nested blocks.
// Names that differ only in case count as one, and the spelling met first is kept.
void CollectPipelines(const std::vector<TRptBlock>& blocks, QStringList& names) {
    for (const TRptBlock& b : blocks) {
        if (!b.Pipeline.isEmpty() && !names.contains(b.Pipeline, Qt::CaseInsensitive)) names << b.Pipeline;
        for (const TRptItem& i : b.Items)
            if (!i.Pipeline.isEmpty() && !names.contains(i.Pipeline, Qt::CaseInsensitive)) names << i.Pipeline;
        CollectPipelines(b.Title, names);
        CollectPipelines(b.Blocks, names);
    }
}

}  // namespace

QStringList TReportTemplate::PipelineNames() const {
    // The report's own pipeline comes first, and being in the list already it is not added again
    // when a block or item names it.
    QStringList names{Pipeline};
    CollectPipelines(Header, names);
    CollectPipelines(Footer, names);
    CollectPipelines(Detail, names);
    return names;
}

TReportTemplate KLR_ParseReportTemplate(const QByteArray& bytes, const QString& fileName) {
    return Parser(fileName).Parse(bytes);
}

TReportTemplate KLR_LoadReportTemplate(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) throw EReportTemplateError(QStringLiteral("The report template \"%1\" does not exist.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EReportTemplateError(QStringLiteral("The report template \"%1\" cannot be read: %2").arg(fileName, file.errorString()));
    return KLR_ParseReportTemplate(file.readAll(), fileName);
}

QString KLR_FormatReportDateTime(const QString& format, const QDateTime& when) {
    // Delphi-style letters to Qt's: m is the month, n the minute
    QString qt;
    // Each pass handles one run of the same letter, regardless of case, so "dd/mm/yyyy hh:nn"
    // becomes "dd/MM/yyyy hh:mm" for Qt.
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c.toLower()) ++run;
        // Letters that are not date or time fields are put in quotes, as Qt would read some of
        // them, such as t or z, as fields of its own: "ddThh" becomes "dd'T'hh".
        const QChar l = c.toLower();
        if (l == QLatin1Char('m')) qt += QString(qMin(run, 4), QLatin1Char('M'));
        else if (l == QLatin1Char('n')) qt += QStringLiteral("mm");
        else if (l == QLatin1Char('y')) qt += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else if (l == QLatin1Char('d') || l == QLatin1Char('h') || l == QLatin1Char('s')) qt += QString(run, l);
        else if (c.isLetter()) qt += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
        else qt += QString(run, c);
        i += run;
    }
    // The C locale gives English month and day names whatever the user's settings are.
    return QLocale::c().toString(when, qt);
}

// Puts the value in place of the first run of '#' and '0' and copies the other characters. With 7,
// the format "'No. '000" gives "No. 007".
QString KLR_FormatReportNumber(const QString& format, int value) {
    if (format.isEmpty()) return QString::number(value);
    QString out;
    bool digitsDone = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is copied without its quotes, so '#' and '0' can be used in it as plain
            // characters. If the closing quote is missing, the rest of the format is the literal
            // and the loop ends.
            const int end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            // The number of zeros in the run is the minimum width: "#00" gives 07 for 7 and 123
            // for 123, as longer values are not cut. Once the value is written, further '#' and
            // '0' characters outside quotes add nothing.
            if (!digitsDone) {
                int zeros = 0;
                for (int j = i; j < format.size() && (format[j] == QLatin1Char('#') || format[j] == QLatin1Char('0')); ++j)
                    if (format[j] == QLatin1Char('0')) ++zeros;
                out += QStringLiteral("%1").arg(value, zeros, 10, QLatin1Char('0'));
                digitsDone = true;
            }
        } else {
            out += c;
        }
    }
    return out;
}
