// The check that comes before a dBASE, Excel or Lotus export, whose text is Windows-1252 only:
// with the option "CHECK_CODE_PAGE" set to "1" those writers write no file; they read every row
// and note the columns (names included) that hold characters the code page cannot hold. At the
// end the option "CODE_PAGE_LOSSES" holds one line per such column (its name, how many values,
// the first of them), or nothing when every text fits, so that the wizard can say so before the
// real export writes "?" in their place.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QString>

class TExportData;

class TEximCodePageCheck {
public:
    static constexpr const char* kOption = "CHECK_CODE_PAGE";
    static constexpr const char* kResult = "CODE_PAGE_LOSSES";

    // Whether the export asks for the check only
    static bool Requested(const TExportData& data);
    // Whether Windows-1252 holds every character of the text
    static bool Holds(QStringView text);

    // The relation whose columns follow (the multi-relation mode), put before their names
    void SetRelation(const QString& relation) { m_relation = relation; }
    void ColumnName(const QString& column);
    void Value(const QString& column, const QString& text);
    // Into the export's option kResult
    void Finish(TExportData& data) const;
    // "NAME: 2 values, the first \"東京\"", one line per column
    QString Report() const;

private:
    struct TColumn {
        QString Name;
        int64_t Count = 0;
        QString First;
        bool NameLost = false;
    };
    TColumn& Column(const QString& column);
    QString m_relation;
    std::vector<TColumn> m_columns;
};
