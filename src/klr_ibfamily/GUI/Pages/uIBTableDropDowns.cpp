#include "uIBTableDropDowns.h"

#include "uIBTableGridRules.h"

TIBDropDownRows IBFColumnTypeRows(const QStringList& datatypes, const std::vector<TIBDomainCells>& domains) {
    TIBDropDownRows out;
    const int columns = domains.empty() ? 1 : 7;
    auto row = [&](QStringList cells) {
        while (cells.size() < columns)
            cells << QString();
        out.Rows.push_back(cells);
    };
    for (const QString& t : datatypes)
        row({t});
    if (domains.empty())
        return out;
    out.Headings = {"Datatype/Domain", "Domain Datatype", "Not NULL", "Default", "Characterset", "Collation", "Description"};
    out.Widths = {182, 112, 50, 64, 68, 68, 182};
    out.CheckColumns = {2};
    row({IBTypeSeparator});
    for (const TIBDomainCells& d : domains)
        row({d.Name, d.Type, d.NotNull ? "1" : "0", d.Default, d.CharacterSet, d.Collation, d.Description});
    return out;
}

TIBDropDownRows IBSubtypeRows() {
    TIBDropDownRows out;
    out.Rows = {{"0", "Binary"}, {"1", "Text"}};
    return out;
}
