// Row sources and a recording resolver for the data-set tests
#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uKLR_DataSet.h"
#include "uKLR_DataSetResolver.h"

#include <ostream>

// Readable failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dstest {

// Serves fixed rows; can fail at a given row
class ListSource : public KRowSource {
public:
    // failAt is a zero-based row index. The default -1 never equals m_pos, so such a source does
    // not fail.
    ListSource(QList<KFieldDef> defs, QList<QVariantList> rows, int failAt = -1)
        : m_defs(std::move(defs)), m_rows(std::move(rows)), m_failAt(failAt) {}
    QList<KFieldDef> FieldDefs() override { return m_defs; }
    // The end is tested before the failure, so a failAt at or past the last row has no effect. The
    // throw leaves m_pos where it was, so a repeated call fails at the same row: with failAt 3,
    // three rows are served and every later call throws.
    bool FetchRow(KRowBuilder& b) override {
        if (m_pos >= m_rows.size()) return false;
        if (m_pos == m_failAt) throw Exception(QStringLiteral("connection lost"));
        const QVariantList& r = m_rows[m_pos++];
        for (int i = 0; i < r.size(); ++i) b.SetValue(i, r[i]);
        return true;
    }
    int Served() const { return m_pos; }

private:
    QList<KFieldDef> m_defs;
    QList<QVariantList> m_rows;
    int m_failAt;
    int m_pos = 0;
};

// ID (integer, key), NAME (string), NOTE (memo) with rows 1..n named "row<i>"
inline QList<KFieldDef> PeopleDefs() {
    KFieldDef id(QStringLiteral("ID"), ftInteger, 0, true);
    // InKey makes an update identify its row by ID alone, as in "key[ID=2]".
    id.InKey = true;
    return {id, KFieldDef(QStringLiteral("NAME"), ftString, 40), KFieldDef(QStringLiteral("NOTE"), ftMemo)};
}
inline std::unique_ptr<ListSource> People(int n, int failAt = -1) {
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) rows.append({i, QStringLiteral("row%1").arg(i), QVariant()});
    return std::make_unique<ListSource>(PeopleDefs(), rows, failAt);
}

// An invalid variant prints as NULL and an empty string as nothing, so "NAME=NULL" and "NAME="
// stay distinct in the log.
inline QString Describe(const QList<KColumnValue>& cols) {
    QStringList parts;
    for (const KColumnValue& c : cols)
        parts << c.Name + QLatin1Char('=') + (c.Value.isValid() ? c.Value.toString() : QStringLiteral("NULL"));
    return parts.join(QLatin1Char(','));
}

// Records every change in a log shared with the hooks; fails on request
class RecordingResolver : public KResolver {
public:
    explicit RecordingResolver(QStringList& log) : m_log(log) {}
    void ApplyUpdate(KDataSet& ds, const KRowUpdate& u) override {
        static const char* kinds[] = {"modify", "insert", "delete"};
        // Kind is used as an index, so the order of the names must match the values of the update
        // kinds.
        m_log << QStringLiteral("%1 key[%2] values[%3]")
                     .arg(QLatin1String(kinds[u.Kind]), Describe(u.Key), Describe(u.Values));
        updates.append(u);
        // The log entry and the update are stored before the throw, so a refused attempt counts in
        // updates as well; onApply is skipped for it.
        if (fail) throw Exception(QStringLiteral("lock conflict on no wait transaction"));
        if (onApply) onApply(ds, u);
    }
    QList<KRowUpdate> updates;
    std::function<void(KDataSet&, const KRowUpdate&)> onApply;
    bool fail = false;

private:
    QStringList& m_log;
};

// The hooks hold the log by reference, so it has to outlive their last call.
inline void AttachHooks(KDataSet& ds, QStringList& log) {
    ds.BeforePost = [&log](KDataSet&) { log << QStringLiteral("BeforePost"); };
    ds.BeforeDelete = [&log](KDataSet&) { log << QStringLiteral("BeforeDelete"); };
    ds.BeforeScroll = [&log](KDataSet&) { log << QStringLiteral("BeforeScroll"); };
    ds.AfterScroll = [&log](KDataSet&) { log << QStringLiteral("AfterScroll"); };
}

}  // namespace dstest
